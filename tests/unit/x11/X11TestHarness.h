#ifndef X11_TEST_HARNESS_H
#define X11_TEST_HARNESS_H

// What the X11 module's tests share: the module loaded with a host that
// records what it is asked, a listener that logs the events a window
// gets, xwd captures, and a fixture that opens windows on the test
// session's X server.
#include <gtest/gtest.h>

#include <condition_variable>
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
#include "XwdCapture.h"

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
// The value of " key=" in a probe's report, up to the next blank or the
// end of its line; "?" when the report has none.
std::string ReportValue(const std::string& report, const std::string& key);
// Whether DISPLAY is the test session's own server.
bool OnSessionDisplay();
// The test picture: red, green and blue quarters and a ramp in the
// fourth, as 0xAARRGGBB.
uint32 PatternPixel(int32 x, int32 y, int32 width, int32 height);
// Whether condition holds within milliseconds.
bool Eventually(const std::function<bool()>& condition,
	int milliseconds = 5000);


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

// Keeps every event a window gets, in order, for tests to wait for.
class EventLog : public BackendWindowListener {
public:
	virtual void WindowMoved(BPoint leftTop);
	virtual void WindowResized(float width, float height);
	virtual void CloseRequested();
	virtual void Activated(bool active);
	virtual void ExposeRequested(BRect area);
	virtual void MouseDown(BPoint where, uint32 buttons, uint32 modifiers,
		int32 clicks);
	virtual void MouseUp(BPoint where, uint32 buttons, uint32 modifiers);
	virtual void MouseMoved(BPoint where, uint32 buttons, uint32 modifiers);
	virtual void KeyDown(const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers);
	virtual void KeyUp(const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers);

	// Where the next event will go; waits start looking from there.
	size_t Mark();
	// Whether an event that match accepts arrives, from the one at from
	// on, within milliseconds; found gets it.
	bool WaitFor(size_t from, const std::function<bool(const Event&)>& match,
		Event* found = NULL, int milliseconds = 5000);
	bool WaitFor(size_t from, Event::Kind kind, Event* found = NULL,
		int milliseconds = 5000);
	std::vector<Event> Since(size_t from);

private:
	void _Add(const Event& event);
	void _AddKey(Event::Kind kind, const char* bytes, int32 numBytes,
		int32 key, int32 rawChar, uint32 modifiers);

	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<Event> fEvents;
};


class X11BackendTest : public testing::Test {
protected:
	static void SetUpTestSuite();
	static void TearDownTestSuite();
	virtual void SetUp();

	// The listener outlives the window: members go in reverse order.
	struct Opened {
		std::unique_ptr<EventLog> log;
		std::unique_ptr<BackendWindow> window;
		std::string title;
		unsigned long id = 0;
	};

	// A shown window, found on the server by its unique title.
	Opened Open(const WindowSetup& setup);
	static unsigned long FindWindow(const std::string& title);
	static std::string Id(unsigned long id);
	// Takes the window's picture until it shows what check wants.
	static bool CaptureUntil(const Opened& opened,
		const std::function<bool(const XwdCapture&)>& check,
		const char* name);
	// True when the capture's width x height pixels at its left top are
	// what expected gives (RGB); else mismatch names the first that is not.
	static bool ShowsPixels(const XwdCapture& capture, int32 width,
		int32 height, const std::function<uint32(int32, int32)>& expected,
		std::string* mismatch);
	// True once the window's latest activation says it is active.
	static bool Focus(Opened& opened);

	// The test log never answers an exposure: a window shows only what
	// was handed over before it was shown.
	void ExpectFirstContentAtMap();

	std::function<void(BackendWindow*)> fBeforeShow;

	static DisplayBackend* sBackend;
	static int sWindows;
	static std::unique_ptr<TestFolder> sCacheHome;
};

#endif
