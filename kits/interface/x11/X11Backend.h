#ifndef _X11_BACKEND_H
#define _X11_BACKEND_H

#include <X11/Xlib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <DisplayBackend.h>

#include "X11Atoms.h"
#include "X11Keyboard.h"

class X11Clipboard;
class X11Window;

// A monotonic clock for the trace, in milliseconds.
double trace_milliseconds();

// The process's one connection to the X server. Every Xlib call happens
// with fLock held; a thread of the backend's own reads the events and
// hands them to the windows, which call their listeners with the lock
// still held, so a window cannot go away during a call.
class X11Backend : public DisplayBackend {
public:
	// Opens the display the first time; null when there is none.
	static X11Backend* Open();
	// Gives the connection up at once, from any thread, without a lock.
	static void Abandon();
	// Takes the lock unless Xlib failed for good inside a call.
	bool _Acquire();
	static X11Backend* Current();

	virtual status_t InitCheck() const;
	virtual float Scale() const;
	virtual BRect ScreenFrame() const;
	virtual void Beep();
	virtual BackendWindow* CreateWindow(const BackendWindowConfig& config,
		BackendWindowListener* listener);
	virtual status_t SetClipboardText(const char* text, int32 length);
	virtual status_t GetClipboardText(char** text, int32* length);

	// Holds the lock; letting it go flushes the requests and wakes the
	// event thread when Xlib read events in the meantime.
	// Once Xlib has failed for good inside a call, as when it met bytes
	// it could not take for X and aborted, the thread it failed in holds
	// the lock for ever: a Locker then gives up waiting, holds nothing,
	// and the display counts as lost, so the caller makes no request.
	class Locker {
	public:
		Locker(X11Backend* backend);
		~Locker();

	private:
		X11Backend* fBackend;
		bool fOwned;
	};

	// The rest is for the windows, with the lock held.
	Display* XDisplay() const { return fDisplay; }
	Window Root() const { return fRoot; }
	Visual* XVisual() const { return fVisual; }
	int Depth() const { return fDepth; }
	Colormap XColormap() const { return fColormap; }
	GC CopyGC() const { return fGC; }
	XIM InputMethod() const { return fInputMethod; }
	const X11Atoms& Atoms() const { return fAtoms; }
	// The key map is read when an event first needs it, or after the
	// first paint.
	const X11Keyboard& Keyboard();
	const std::string& ResourceName() const { return fResourceName; }
	Time LastEventTime() const { return fLastEventTime; }

	void RemoveWindow(X11Window* window);
	bool HasWindowManager();
	// The process's focused window that is not a popup, or None.
	Window ActiveWindow() const;
	void SetActive(X11Window* window, bool active);
	void PopupShown(X11Window* window);
	void PopupHidden(X11Window* window);
	void Wake();
	// A window of the process showed its first pixels; what the first
	// paint did not need may start now.
	void Painted();

	// Without the lock: hook is called once when the connection to the
	// server breaks; from then on Xlib makes no request and returns at
	// once, and the event thread ends.
	void SetDisplayLostHook(void (*hook)());
	// Xlib may block in any call once the connection broke: after that
	// the backend and its windows make none.
	bool Lost() const { return fLost; }

	// For the module's own threads, without the lock: waits until a
	// window was painted, at most milliseconds; true when it was.
	bool WaitUntilPainted(int milliseconds);
	// Without the lock: the heap holds much that was freed (fontconfig's
	// state), to be handed back once the event thread is next idle.
	void TrimHeapWhenIdle();

private:
	X11Backend();
	~X11Backend();

	status_t _Init();
	bool _ChooseVisual();
	void _OpenInputMethod();
	void _EventLoop();
	void _DoDeferredWork();
	void _Dispatch(XEvent& event);
	void _NoteTime(const XEvent& event);
	static int _ConnectionBroken(Display* display);
	static void _WatchForAborts();
	static void _AbortedInXlib(int signal);
	static void _RescueAfterAbort(int readEnd);
	static void _FailOpen(bool park);
	void _GrabPopup();
	Window _CheckWindow(Window window);

	std::mutex fLock;
	Display* fDisplay;
	int fScreen;
	float fScale;
	Window fRoot;
	Visual* fVisual;
	int fDepth;
	Colormap fColormap;
	Window fOwnWindow;
	GC fGC;
	XIM fInputMethod;
	X11Atoms fAtoms;
	X11Keyboard fKeyboard;
	bool fKeyboardReady;
	X11Clipboard* fClipboard;
	std::string fResourceName;
	int fWakePipe[2];
	Time fLastEventTime;

	std::unordered_map<Window, X11Window*> fWindows;
	X11Window* fActive;
	std::vector<X11Window*> fPopups;
	bool fGrabPending;
	int fGrabTries;
	bool fPainted;
	std::mutex fPaintLock;
	std::condition_variable fPaintCondition;
	bool fPaintSeen;
	bool fInputMethodTried;
	bool fTrace;
	void (*fDisplayLost)();
	std::atomic<bool> fLost;
	// Set once the lost display was told to the windows after Xlib
	// failed inside a call (_RescueAfterAbort).
	std::atomic<bool> fRescued;
	std::atomic<bool> fTrimDue;
};

#endif
