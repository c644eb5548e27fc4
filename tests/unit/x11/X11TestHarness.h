#ifndef X11_TEST_HARNESS_H
#define X11_TEST_HARNESS_H

// What the X11 module's tests share: the module loaded with a host that
// records what it is asked, a listener that logs the events a window
// gets, xwd captures, and a fixture that opens windows on the test
// session's X server.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <DisplayBackend.h>
#include <InterfaceDefs.h>

#include "CaseName.h"
#include "TestFolder.h"
#include "TestShell.h"

// What the module asked of the kit, recorded instead of done, so that
// other tests in this process keep the kit as it was.
extern std::mutex sHostLock;
extern std::string sFontFile;
extern int sFontCalls;
extern status_t (*sBeepHook)();
extern const DisplayModuleHost kRecordingHost;

// The module the build made, or the one MOSSGATE_DISPLAY_MODULE names.
std::string ModulePath();
// The source tree this file is in.
std::string SourceFolder();
// The value after label on its line of text, blanks before it dropped.
std::string Field(const std::string& text, const std::string& label);
// Whether DISPLAY is the test session's own server.
bool OnSessionDisplay();
// The test picture: red, green and blue quarters and a ramp in the
// fourth, as 0xAARRGGBB.
uint32 PatternPixel(int32 x, int32 y, int32 width, int32 height);

// Whether condition holds within milliseconds.
template<typename Condition>
bool
Eventually(Condition condition, int milliseconds = 5000)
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


// A window to open: the frame and, where a test needs them, the rest of
// what the kit hands the module.
struct WindowSetup {
	BRect frame;
	uint32 flags = 0;
	window_type type = B_TITLED_WINDOW;
	bool popup = false;
	float minWidth = 0;
	float maxWidth = 32768;
	float minHeight = 0;
	float maxHeight = 32768;
	// Null: a title of its own, unique on the server.
	const char* title = NULL;
	// False for a window that may not be exposed, as one off the screen.
	bool waitForExposure = true;
};


struct Event {
	enum Kind {
		kMoved, kResized, kClose, kActivated, kExpose, kMouseDown, kMouseUp,
		kMouseMoved, kKeyDown, kKeyUp,
	};

	Event(Kind eventKind = kClose, BPoint point = BPoint())
		: kind(eventKind), where(point) {}

	Kind kind;
	BPoint where;
	float width = 0;
	float height = 0;
	bool active = false;
	std::string bytes;
	int32 key = 0;
	int32 rawChar = 0;
	uint32 modifiers = 0;
	uint32 buttons = 0;
	int32 clicks = 0;
};

class EventLog : public BackendWindowListener {
public:
	virtual void WindowMoved(BPoint leftTop)
	{
		Event event(Event::kMoved, leftTop);
		_Add(event);
	}

	virtual void WindowResized(float width, float height)
	{
		Event event(Event::kResized, BPoint());
		event.width = width;
		event.height = height;
		_Add(event);
	}

	virtual void CloseRequested()
	{
		_Add(Event(Event::kClose));
	}

	virtual void Activated(bool active)
	{
		Event event(Event::kActivated, BPoint());
		event.active = active;
		_Add(event);
	}

	virtual void ExposeRequested(BRect area)
	{
		Event event(Event::kExpose, area.LeftTop());
		event.width = area.Width();
		event.height = area.Height();
		_Add(event);
	}

	virtual void MouseDown(BPoint where, uint32 buttons, uint32 modifiers,
		int32 clicks)
	{
		Event event(Event::kMouseDown, where);
		event.buttons = buttons;
		event.modifiers = modifiers;
		event.clicks = clicks;
		_Add(event);
	}

	virtual void MouseUp(BPoint where, uint32 buttons, uint32 modifiers)
	{
		Event event(Event::kMouseUp, where);
		event.buttons = buttons;
		event.modifiers = modifiers;
		_Add(event);
	}

	virtual void MouseMoved(BPoint where, uint32 buttons, uint32 modifiers)
	{
		Event event(Event::kMouseMoved, where);
		event.buttons = buttons;
		event.modifiers = modifiers;
		_Add(event);
	}

	virtual void KeyDown(const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers)
	{
		_AddKey(Event::kKeyDown, bytes, numBytes, key, rawChar, modifiers);
	}

	virtual void KeyUp(const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers)
	{
		_AddKey(Event::kKeyUp, bytes, numBytes, key, rawChar, modifiers);
	}

	// Where the next event will go; waits start looking from there.
	size_t Mark()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fEvents.size();
	}

	bool WaitFor(size_t from, const std::function<bool(const Event&)>& match,
		Event* found = NULL, int milliseconds = 5000)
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

	bool WaitFor(size_t from, Event::Kind kind, Event* found = NULL,
		int milliseconds = 5000)
	{
		return WaitFor(from, [kind](const Event& event) {
			return event.kind == kind; }, found, milliseconds);
	}

	std::vector<Event> Since(size_t from)
	{
		std::lock_guard<std::mutex> guard(fLock);
		return std::vector<Event>(fEvents.begin() + from, fEvents.end());
	}

private:
	void _Add(const Event& event)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fEvents.push_back(event);
		fChanged.notify_all();
	}

	void _AddKey(Event::Kind kind, const char* bytes, int32 numBytes,
		int32 key, int32 rawChar, uint32 modifiers)
	{
		Event event = { kind, BPoint() };
		event.bytes.assign(bytes, numBytes);
		event.key = key;
		event.rawChar = rawChar;
		event.modifiers = modifiers;
		_Add(event);
	}

	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<Event> fEvents;
};


// An xwd dump of a window, read without any other tool.
class Capture {
public:
	bool Read(const std::string& path)
	{
		std::ifstream file(path, std::ios::binary);
		std::string data((std::istreambuf_iterator<char>(file)),
			std::istreambuf_iterator<char>());
		if (data.size() < 100)
			return false;
		auto field = [&](int index) {
			const uint8* bytes = (const uint8*)data.data() + index * 4;
			return (uint32)bytes[0] << 24 | (uint32)bytes[1] << 16
				| (uint32)bytes[2] << 8 | bytes[3];
		};
		uint32 headerSize = field(0);
		uint32 format = field(2);
		fWidth = (int32)field(4);
		fHeight = (int32)field(5);
		fByteOrder = field(7);
		fBitsPerPixel = field(11);
		fBytesPerLine = field(12);
		fMasks[0] = field(14);
		fMasks[1] = field(15);
		fMasks[2] = field(16);
		uint32 colors = field(19);
		fOffset = headerSize + colors * 12;
		fData = data;
		return format == 2 && fBitsPerPixel == 32
			&& fOffset + (size_t)fBytesPerLine * fHeight <= data.size();
	}

	int32 Width() const { return fWidth; }
	int32 Height() const { return fHeight; }

	// As 0x00RRGGBB.
	uint32 Pixel(int32 x, int32 y) const
	{
		const uint8* bytes = (const uint8*)fData.data() + fOffset
			+ (size_t)y * fBytesPerLine + (size_t)x * 4;
		uint32 value = fByteOrder == 0
			? (uint32)bytes[3] << 24 | bytes[2] << 16 | bytes[1] << 8 | bytes[0]
			: (uint32)bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
		uint32 color = 0;
		for (int channel = 0; channel < 3; channel++) {
			uint32 mask = fMasks[channel];
			uint32 part = (value & mask) >> __builtin_ctz(mask);
			color |= (part & 0xff) << (16 - channel * 8);
		}
		return color;
	}

private:
	std::string fData;
	size_t fOffset = 0;
	int32 fWidth = 0;
	int32 fHeight = 0;
	uint32 fByteOrder = 0;
	uint32 fBitsPerPixel = 0;
	uint32 fBytesPerLine = 0;
	uint32 fMasks[3] = { 0, 0, 0 };
};


class X11BackendTest : public testing::Test {
protected:
	static void SetUpTestSuite()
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

	static void TearDownTestSuite()
	{
		sCacheHome.reset();
	}

	virtual void SetUp()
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

	// The listener outlives the window: members go in reverse order.
	struct Opened {
		std::unique_ptr<EventLog> log;
		std::unique_ptr<BackendWindow> window;
		std::string title;
		unsigned long id = 0;
	};

	// A shown window, found on the server by its unique title.
	Opened Open(const WindowSetup& setup)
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

	static unsigned long FindWindow(const std::string& title)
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

	static std::string Id(unsigned long id)
	{
		return std::to_string(id);
	}

	// Takes the window's picture until it shows what check wants.
	static bool CaptureUntil(const Opened& opened,
		const std::function<bool(const Capture&)>& check, const char* name)
	{
		std::string path = "/tmp/x11test-" + std::to_string(getpid())
			+ ".xwd";
		bool good = Eventually([&]() {
			Shell("xwd -silent -id " + Id(opened.id) + " -out " + path);
			Capture capture;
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

	// True when the capture's width x height pixels at its left top are
	// what expected gives (RGB); else mismatch names the first that is not.
	static bool ShowsPixels(const Capture& capture, int32 width,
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

	// True once the window's latest activation says it is active.
	static bool Focus(Opened& opened)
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

	// The test log never answers an exposure: a window shows only what
	// was handed over before it was shown.
	void ExpectFirstContentAtMap()
	{
		const int32 width = 140;
		const int32 height = 90;
		std::vector<uint32> pixels((size_t)width * height);
		for (int32 y = 0; y < height; y++) {
			for (int32 x = 0; x < width; x++)
				pixels[(size_t)y * width + x] = PatternPixel(x, y, width, height);
		}
		fBeforeShow = [&](BackendWindow* window) {
			window->Present(pixels.data(), width, height, width, 0, 0,
				width - 1, height - 1);
		};
		Opened opened = Open({ .frame = BRect(60, 70, 60 + width - 1,
			70 + height - 1) });
		fBeforeShow = nullptr;
		ASSERT_NE(opened.id, 0ul);
		std::string mismatch;
		EXPECT_TRUE(CaptureUntil(opened, [&](const Capture& capture) {
			return ShowsPixels(capture, width, height, [&](int32 x, int32 y) {
				return PatternPixel(x, y, width, height); }, &mismatch);
		}, "first-content")) << mismatch << Shell("xwininfo -id " + Id(opened.id)) << Shell("xprop -id " + Id(opened.id)) << Shell("pgrep -a openbox; xprop -root");

		// Exposures after the first one are the kit's to answer again.
		size_t mark = opened.log->Mark();
		opened.window->Hide();
		opened.window->Show();
		EXPECT_TRUE(opened.log->WaitFor(mark, Event::kExpose));
	}

	std::function<void(BackendWindow*)> fBeforeShow;

	static DisplayBackend* sBackend;
	static int sWindows;
	static std::unique_ptr<TestFolder> sCacheHome;
};

#endif
