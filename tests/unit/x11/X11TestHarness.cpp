#include "X11TestHarness.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>

std::mutex sHostLock;
std::string sFontFile;
int sFontCalls = 0;
status_t (*sBeepHook)() = NULL;

static status_t
RecordFontFile(const char* path)
{
	std::lock_guard<std::mutex> guard(sHostLock);
	// A null path is stored as empty; the counter still shows that a call came.
	sFontFile = path != NULL ? path : "";
	sFontCalls++;
	return B_OK;
}

static void
RecordBeepHook(status_t (*hook)())
{
	std::lock_guard<std::mutex> guard(sHostLock);
	sBeepHook = hook;
}

const DisplayModuleHost kRecordingHost = {
	kDisplayModuleHostVersion,
	RecordFontFile,
	RecordBeepHook,
	NULL,
};


DisplayBackend* X11BackendTest::sBackend = NULL;
int X11BackendTest::sWindows = 0;
std::unique_ptr<TestFolder> X11BackendTest::sCacheHome;


std::string
ModulePath()
{
	const char* forced = getenv("MOSSGATE_DISPLAY_MODULE");
	// A forced path is returned unchecked, so a bad one fails only at dlopen.
	if (forced != NULL && forced[0] != '\0')
		return forced;
	std::string folder = Folder(Executable());
	for (const char* relative : { "/../" kDisplayModuleName,
			"/" kDisplayModuleName }) {
		std::string path = folder + relative;
		if (access(path.c_str(), R_OK) == 0)
			return path;
	}
	return std::string();
}


std::string
SourceFolder()
{
	std::string file = __FILE__;
	return file.substr(0, file.rfind("/tests/unit/x11/"));
}


std::string
Field(const std::string& text, const std::string& label)
{
	size_t start = text.find(label);
	if (start == std::string::npos)
		return std::string();
	start += label.size();
	size_t end = text.find('\n', start);
	// On a last line without a newline, end is npos and substr stops at the text's end.
	std::string value = text.substr(start, end - start);
	size_t first = value.find_first_not_of(" \t");
	return first == std::string::npos ? std::string() : value.substr(first);
}


// The session names its server; a probe may have been pointed elsewhere.
bool
OnSessionDisplay()
{
	const char* display = getenv("DISPLAY");
	const char* session = getenv("MOSSGATE_TEST_DISPLAY");
	return display != NULL && session != NULL && display[0] != '\0'
		&& strcmp(display, session) == 0;
}


std::string
ReportValue(const std::string& report, const std::string& key)
{
	size_t start = report.find(" " + key + "=");
	if (start == std::string::npos)
		return "?";
	start += key.size() + 2;
	size_t end = report.find_first_of(" \n", start);
	return report.substr(start, end - start);
}


uint32
PatternPixel(int32 x, int32 y, int32 width, int32 height)
{
	bool right = x >= width / 2;
	bool bottom = y >= height / 2;
	if (!right && !bottom)
		return 0xffff0000;
	if (right && !bottom)
		return 0xff00ff00;
	if (!right && bottom)
		return 0xff0000ff;
	// Both products wrap at 256: in a 140 by 90 picture, (100, 60) gives 300 & 0xff = 0x2c twice
	// and 160 = 0xa0, so 0xff2c2ca0.
	return 0xff000000 | (uint32)((x * 3) & 0xff) << 16
		| (uint32)((y * 5) & 0xff) << 8 | (uint32)((x + y) & 0xff);
}


bool
Eventually(const std::function<bool()>& condition, int milliseconds)
{
	auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::milliseconds(milliseconds);
	while (!condition()) {
		if (std::chrono::steady_clock::now() > deadline)
			return condition();
		usleep(10000);
	}
	return true;
}


void
EventLog::WindowMoved(BPoint leftTop)
{
	Event event(Event::kMoved, leftTop);
	_Add(event);
}


void
EventLog::WindowResized(float width, float height)
{
	Event event(Event::kResized, BPoint());
	event.width = width;
	event.height = height;
	_Add(event);
}


void
EventLog::CloseRequested()
{
	_Add(Event(Event::kClose));
}


void
EventLog::Activated(bool active)
{
	Event event(Event::kActivated, BPoint());
	event.active = active;
	_Add(event);
}


void
EventLog::ExposeRequested(BRect area)
{
	Event event(Event::kExpose, area.LeftTop());
	event.width = area.Width();
	event.height = area.Height();
	_Add(event);
}


void
EventLog::MouseDown(BPoint where, uint32 buttons, uint32 modifiers,
	int32 clicks)
{
	Event event(Event::kMouseDown, where);
	event.buttons = buttons;
	event.modifiers = modifiers;
	event.clicks = clicks;
	_Add(event);
}


void
EventLog::MouseUp(BPoint where, uint32 buttons, uint32 modifiers)
{
	Event event(Event::kMouseUp, where);
	event.buttons = buttons;
	event.modifiers = modifiers;
	_Add(event);
}


void
EventLog::MouseMoved(BPoint where, uint32 buttons, uint32 modifiers)
{
	Event event(Event::kMouseMoved, where);
	event.buttons = buttons;
	event.modifiers = modifiers;
	_Add(event);
}


void
EventLog::KeyDown(const char* bytes, int32 numBytes, int32 key,
	int32 rawChar, uint32 modifiers)
{
	_AddKey(Event::kKeyDown, bytes, numBytes, key, rawChar, modifiers);
}


void
EventLog::KeyUp(const char* bytes, int32 numBytes, int32 key,
	int32 rawChar, uint32 modifiers)
{
	_AddKey(Event::kKeyUp, bytes, numBytes, key, rawChar, modifiers);
}


size_t
EventLog::Mark()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fEvents.size();
}


bool
EventLog::WaitFor(size_t from, const std::function<bool(const Event&)>& match,
	Event* found, int milliseconds)
{
	std::unique_lock<std::mutex> lock(fLock);
	auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::milliseconds(milliseconds);
	for (size_t index = from;; index++) {
		if (!fChanged.wait_until(lock, deadline,
				[&]() { return fEvents.size() > index; }))
			return false;
		if (match(fEvents[index])) {
			if (found != NULL)
				*found = fEvents[index];
			return true;
		}
	}
}


bool
EventLog::WaitFor(size_t from, Event::Kind kind, Event* found,
	int milliseconds)
{
	return WaitFor(from, [kind](const Event& event) {
		return event.kind == kind; }, found, milliseconds);
}


std::vector<Event>
EventLog::Since(size_t from)
{
	std::lock_guard<std::mutex> guard(fLock);
	return std::vector<Event>(fEvents.begin() + from, fEvents.end());
}


void
EventLog::_Add(const Event& event)
{
	std::lock_guard<std::mutex> guard(fLock);
	fEvents.push_back(event);
	fChanged.notify_all();
}


void
EventLog::_AddKey(Event::Kind kind, const char* bytes, int32 numBytes,
	int32 key, int32 rawChar, uint32 modifiers)
{
	Event event = { kind, BPoint() };
	event.bytes.assign(bytes, numBytes);
	event.key = key;
	event.rawChar = rawChar;
	event.modifiers = modifiers;
	_Add(event);
}


void
X11BackendTest::SetUpTestSuite()
{
	const char* display = getenv("DISPLAY");
	if (display == NULL || display[0] == '\0')
		return;
	// An empty font cache of its own, so the module asks fontconfig.
	sCacheHome.reset(new TestFolder);
	setenv("XDG_CACHE_HOME", sCacheHome->Path().c_str(), 1);
	std::string path = ModulePath();
	if (path.empty())
		return;
	void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (module == NULL)
		return;
	display_module_entry entry
		= (display_module_entry)dlsym(module, kDisplayModuleEntry);
	if (entry != NULL)
		sBackend = entry(kDisplayBackendVersion, &kRecordingHost);
}


void
X11BackendTest::TearDownTestSuite()
{
	sCacheHome.reset();
}


void
X11BackendTest::SetUp()
{
	const char* display = getenv("DISPLAY");
	if (display == NULL || display[0] == '\0')
		GTEST_SKIP() << "no display";
	ASSERT_FALSE(ModulePath().empty()) << "the module was not built";
	ASSERT_NE(sBackend, (DisplayBackend*)NULL) << dlerror();
	ASSERT_EQ(sBackend->InitCheck(), B_OK);
	for (const char* tool : { "xdotool", "xprop", "xwd", "xwininfo" })
		ASSERT_TRUE(HaveTool(tool)) << tool;
}


X11BackendTest::Opened
X11BackendTest::Open(const WindowSetup& setup)
{
	Opened opened;
	opened.title = setup.title != NULL ? setup.title : "x11 test "
		+ std::to_string(getpid()) + "." + std::to_string(++sWindows);
	opened.log.reset(new EventLog);
	BackendWindowConfig config = { opened.title.c_str(), setup.frame,
		setup.type, setup.flags, setup.minWidth, setup.maxWidth,
		setup.minHeight, setup.maxHeight };
	config.popup = setup.popup;
	opened.window.reset(sBackend->CreateWindow(config, opened.log.get()));
	if (opened.window == NULL)
		return opened;
	// A window painted before it shows needs no exposure answered.
	bool painted = (bool)fBeforeShow;
	if (painted)
		fBeforeShow(opened.window.get());
	size_t mark = opened.log->Mark();
	opened.window->Show();
	if (setup.waitForExposure && !painted)
		opened.log->WaitFor(mark, Event::kExpose);
	opened.id = FindWindow(opened.title);
	return opened;
}


unsigned long
X11BackendTest::FindWindow(const std::string& title)
{
	unsigned long id = 0;
	Eventually([&]() {
		std::string found = Shell("xdotool search --name "
			+ Quoted("^" + title + "$") + " 2>/dev/null");
		id = strtoul(found.c_str(), NULL, 10);
		return id != 0;
	});
	return id;
}


std::string
X11BackendTest::Id(unsigned long id)
{
	return std::to_string(id);
}


bool
X11BackendTest::CaptureUntil(const Opened& opened,
	const std::function<bool(const XwdCapture&)>& check, const char* name)
{
	std::string path = "/tmp/x11test-" + std::to_string(getpid())
		+ ".xwd";
	bool good = Eventually([&]() {
		Shell("xwd -silent -id " + Id(opened.id) + " -out " + path);
		XwdCapture capture;
		return capture.Read(path) && check(capture);
	}, 3000);
	// For a person to look at: MOSSGATE_X11_SHOTS names a folder.
	const char* shots = getenv("MOSSGATE_X11_SHOTS");
	if (shots != NULL && access("/usr/bin/convert", X_OK) == 0) {
		std::string test = Identifier(testing::UnitTest::GetInstance()
			->current_test_info()->name(), '-');
		Shell("/usr/bin/convert xwd:" + path + " " + Quoted(std::string(shots)
			+ "/" + name + "-" + test + ".png"));
	}
	unlink(path.c_str());
	return good;
}


bool
X11BackendTest::ShowsPixels(const XwdCapture& capture, int32 width,
	int32 height, const std::function<uint32(int32, int32)>& expected,
	std::string* mismatch)
{
	for (int32 y = 0; y < height; y++) {
		for (int32 x = 0; x < width; x++) {
			uint32 want = expected(x, y) & 0xffffff;
			if (capture.Pixel(x, y) != want) {
				char text[96];
				snprintf(text, sizeof(text), "(%d, %d) is %06x, not %06x",
					x, y, capture.Pixel(x, y), want);
				*mismatch = text;
				return false;
			}
		}
	}
	return true;
}


bool
X11BackendTest::Focus(Opened& opened)
{
	opened.window->Activate();
	return Eventually([&]() {
		bool active = false;
		for (const Event& event : opened.log->Since(0)) {
			if (event.kind == Event::kActivated)
				active = event.active;
		}
		return active;
	});
}
