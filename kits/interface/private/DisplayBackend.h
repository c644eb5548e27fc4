#ifndef _DISPLAY_BACKEND_H
#define _DISPLAY_BACKEND_H

#include <InterfaceDefs.h>
#include <Rect.h>

// Kit-private: what the interface kit needs from a display. The kit
// itself never touches one; a backend module, loaded with dlopen() the
// first time a window is shown, provides these classes. Until then, and
// when there is no display at all, the null backend answers
// B_NO_DISPLAY and windows only keep their state.
//
// Threads: a backend calls a window's listener from a thread of its
// own; the listener only posts messages to the window, so it needs no
// lock. The kit calls a backend window from the window's own thread, or
// from the thread that holds the window's lock.

// Scale. A backend speaks its display's pixels in every call: frames,
// size limits, the screen frame, exposed areas, pointer positions and
// the pixels it is handed. It tells, through Scale(), how many of them
// the desktop wants for one unit of 1/96 inch, read once when it opens.
// The kit lays out and stores everything in units: display_backend()
// hands it a ScaledDisplay (ScaledDisplay.h) over any backend whose scale
// is not 1, which turns frames, limits and the screen into pixels on the
// way out and positions, sizes and areas back into units on the way in,
// while each window's Canvas draws at the scale, so that what the kit
// presents is already in the display's pixels. A backend never scales
// anything itself.
//
// Frames are in screen coordinates with both edges included, as
// BWindow::Frame() gives them: a frame of (0, 0, 99, 49) is a client
// area of 100 by 50 pixels. They are passed as the program stored them
// and may hold any float, NaN and infinities included: a backend clamps
// them (pixel_coordinate() and Canvas::SideFor() do) before it hands
// them to its display.
struct BackendWindowConfig {
	const char* title;
	BRect frame;
	window_type type;
	uint32 flags;
	float minWidth;
	float maxWidth;
	float minHeight;
	float maxHeight;
	// A popup, such as an open menu: no border, not placed by the window
	// manager, and while it is shown it has the pointer and the keyboard
	// to itself. Every mouse event then comes to the newest shown popup
	// in its own coordinates, so a click elsewhere arrives as a MouseDown
	// outside its bounds. The type and flags do not matter for a popup.
	bool popup = false;
};

// Events of one backend window, in window coordinates of its client
// area; modifiers and buttons use the kit's constants, bytes are UTF-8.
class BackendWindowListener {
public:
	virtual ~BackendWindowListener() {}

	virtual void WindowMoved(BPoint leftTop) = 0;
	// The client area's new width and height, as Bounds() counts them.
	virtual void WindowResized(float width, float height) = 0;
	virtual void CloseRequested() = 0;
	virtual void Activated(bool active) = 0;
	// Part of the window must be presented again.
	virtual void ExposeRequested(BRect area) = 0;
	// Once, when the window first shows on the screen: its first pixels
	// are there, or the exposure that asks for them was reported just
	// before. What the first paint did not need may follow.
	virtual void Shown() {}

	virtual void MouseDown(BPoint where, uint32 buttons, uint32 modifiers,
		int32 clicks) = 0;
	virtual void MouseUp(BPoint where, uint32 buttons, uint32 modifiers) = 0;
	virtual void MouseMoved(BPoint where, uint32 buttons,
		uint32 modifiers) = 0;
	// key is the backend's raw key code, except that the function keys F1
	// to F12 (bytes B_FUNCTION_KEY) give B_F1_KEY to B_F12_KEY; rawChar is
	// the byte the key gives without modifiers (used to match shortcuts).
	virtual void KeyDown(const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers) = 0;
	virtual void KeyUp(const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers) = 0;
};

// Deleting a backend window unmaps it; once the destructor has returned
// its listener is never called again.
class BackendWindow {
public:
	virtual ~BackendWindow() {}

	virtual void SetTitle(const char* title) = 0;
	virtual void SetFrame(BRect frame) = 0;
	virtual void SetSizeLimits(float minWidth, float maxWidth,
		float minHeight, float maxHeight) = 0;
	virtual void Show() = 0;
	virtual void Hide() = 0;
	virtual void Activate() = 0;
	// Puts the part (left, top, right, bottom, edges included) of a
	// canvas of width x height pixels on the screen. Each pixel is a
	// 32-bit 0xAARRGGBB value, rows are stride pixels apart. The pixels
	// are only valid during the call.
	virtual void Present(const uint32* pixels, int32 width, int32 height,
		int32 stride, int32 left, int32 top, int32 right,
		int32 bottom) = 0;
	// The pictures a desktop shows for the window (title bar, task bar,
	// window switcher), replacing any given before: count square icons,
	// each size x size 0xAARRGGBB pixels, not premultiplied, row by row.
	// The pixels are only valid during the call. A backend that has no
	// use for them ignores them.
	struct Icon {
		int32 size;
		const uint32* pixels;
	};
	virtual void SetIcons(const Icon* icons, int32 count)
	{
		(void)icons;
		(void)count;
	}
};

class DisplayBackend {
public:
	virtual ~DisplayBackend() {}

	// B_OK when a display is there, B_NO_DISPLAY otherwise.
	virtual status_t InitCheck() const = 0;
	// Display pixels per unit, a multiple of 0.25 from 1 to 4; it never
	// changes while the process runs.
	virtual float Scale() const { return 1.0f; }
	// The whole screen, in the coordinates of window frames; it may be
	// asked from any thread, and asks the display nothing (the null
	// backend answers a screen of its own).
	virtual BRect ScreenFrame() const = 0;
	virtual void Beep() = 0;
	// A new hidden window, or null. The listener outlives the window.
	virtual BackendWindow* CreateWindow(const BackendWindowConfig& config,
		BackendWindowListener* listener) = 0;

	// The desktop's clipboard, as UTF-8 text. Set takes a copy; a length
	// below 0 means up to the terminating 0. Get waits at most a second
	// for the clipboard's owner, and hands back a malloc()ed, 0-terminated
	// copy that the caller frees; B_ENTRY_NOT_FOUND when the clipboard is
	// empty. Without a display the clipboard lives in the process.
	virtual status_t SetClipboardText(const char* text, int32 length)
	{
		(void)text;
		(void)length;
		return B_UNSUPPORTED;
	}
	virtual status_t GetClipboardText(char** text, int32* length)
	{
		(void)text;
		(void)length;
		return B_UNSUPPORTED;
	}
};

static const int32 kDisplayBackendVersion = 3;

// What a module may call in the kit. The loader hands it to the module's
// kDisplayModuleEntry, so the module needs no kit symbol of its own and
// the process keeps a single copy of the kit's state.
struct DisplayModuleHost {
	int32 version;
	// Makes path the plain font's file, see FontEngine.h.
	status_t (*setPlainFontFile)(const char* path);
	// Makes hook ring for beep(), see Beep.h.
	void (*setBeepHook)(status_t (*hook)());
	// Version 2: the connection to the display is gone for good. Called
	// once, from any thread; the kit quits the application as its Quit
	// item would, with exit status 1, and the module, which from now on
	// makes no request, must not block the windows' threads.
	void (*displayLost)();
};

// A module exports this function under kDisplayModuleEntry; it returns
// null when it cannot reach its display.
typedef DisplayBackend* (*display_module_entry)(int32 interfaceVersion,
	const DisplayModuleHost* host);
#define kDisplayModuleEntry "mossgate_display_module"
static const int32 kDisplayModuleHostVersion = 2;
// The module's file name. Only when $DISPLAY is set, and only at the
// first display_backend() call, the loader looks for it, in order, in
// $MOSSGATE_DISPLAY_MODULE (a full path, the only place tried when set),
// <executable's folder>/../lib/mossgate/, <executable's
// folder>/../<library folder>/mossgate/, the executable's folder, and
// <configured library folder>/mossgate/, each only where no other user
// can write (CompanionFinder).
#define kDisplayModuleName "libmossgate-x11.so"

// A module may export this as well, a void function without arguments,
// called from a thread of its own: once the display holds the program up
// (a server that stopped answering), it drops the connection, so that
// every call waiting on the display returns, and the windows go on as on
// a lost display without the kit being told. A quit signal calls it when
// the program has not ended a moment later: the quit needs nothing of
// the display.
#define kDisplayModuleAbandon "mossgate_display_abandon"

// Called by the thread that watches the quit signals: the open alerts
// close, and the display is given up if it holds the quit up.
void display_quit_signalled();

// The process's backend, chosen on first use; never null.
DisplayBackend* display_backend();

// When display_backend() is the null backend: why, for the user.
const char* display_failure_reason();

// The backend that stands in when there is no display.
DisplayBackend* null_display_backend();

// For tests and for the module loader: makes backend the process's
// backend (null restores the automatic choice); the caller keeps it.
void set_display_backend(DisplayBackend* backend);

#endif
