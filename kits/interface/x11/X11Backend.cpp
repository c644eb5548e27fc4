#include "X11Backend.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <ExecutablePath.h>

#include "X11Clipboard.h"
#include "X11Scale.h"
#include "X11Window.h"

static const int kIdleTimeout = 250;
static const int kGrabRetryTimeout = 10;
static const int kMaxGrabTries = 200;

static std::mutex sOpenLock;
static std::atomic<X11Backend*> sBackend(NULL);
// The backend while it opens, for a connection that breaks meanwhile.
static std::atomic<X11Backend*> sOpening(NULL);
// Reached without any lock, for Abandon().
static std::atomic<int> sConnection(-1);
static std::atomic<bool> sAbandoned(false);

// The thread that holds the backend's lock, and so may be inside Xlib,
// and the one that opens the display: an abort in either is Xlib's,
// which a broken server caused. Not thread_local: the sanitizers' leak
// check cannot read a module's dynamic thread storage.
static std::atomic<pthread_t> sHolder(0);
static std::atomic<pthread_t> sOpener(0);
static int sAbortPipe[2] = { -1, -1 };
static struct sigaction sPreviousAbort;
// When the lock was last taken, 0 while it is free: a call that waits on
// the server this long holds a quit up.
static std::atomic<double> sHeldSince(0);
static const double kStuckTime = 500;
static const int kStuckCheckInterval = 50000;


static void
NoteHeld()
{
	sHolder.store(pthread_self());
	sHeldSince.store(trace_milliseconds());
}


static void
NoteReleased()
{
	sHolder.store(0);
	sHeldSince.store(0);
}


struct HoldingLock {
	HoldingLock() { NoteHeld(); }
	~HoldingLock() { NoteReleased(); }
};


double
trace_milliseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}


// A request on a window that went away meanwhile is no reason to stop
// the program, as Xlib's own handler would.
static int
IgnoreError(Display*, XErrorEvent* error)
{
	if (getenv("MOSSGATE_DISPLAY_TRACE") != NULL) {
		fprintf(stderr, "X error %d on request %d.%d\n", error->error_code,
			error->request_code, error->minor_code);
	}
	return 0;
}


// Xlib ends the process once its handler for a broken connection
// returns, unless this one lets it return: the kit quits instead.
static void
KeepRunning(Display*, void*)
{
}


static std::string
ExecutableLeafName()
{
	std::string leaf = "mossgate";
	std::string path;
	if (executable_path(&path) == B_OK)
		leaf = path.substr(path.rfind('/') + 1);
	for (char& character : leaf)
		character = (char)tolower((unsigned char)character);
	return leaf;
}


X11Backend::Locker::Locker(X11Backend* backend)
	:
	fBackend(backend),
	fOwned(backend->_Acquire())
{
}


X11Backend::Locker::~Locker()
{
	if (!fOwned)
		return;
	if (!fBackend->fLost) {
		Display* display = fBackend->fDisplay;
		XFlush(display);
		if (XEventsQueued(display, QueuedAlready) > 0)
			fBackend->Wake();
	}
	NoteReleased();
	fBackend->fLock.unlock();
}


// The lock is seldom held for long, and never waited for in a loop that
// matters: a short wait in turns is all this costs.
bool
X11Backend::_Acquire()
{
	for (int tries = 0; !fLock.try_lock(); tries++) {
		if (fRescued)
			return false;
		if (tries < 64)
			std::this_thread::yield();
		else
			usleep(500);
	}
	NoteHeld();
	return true;
}


// What the thread that opens the display tells Open(), which waits for
// it only until a quit gives the display up: a server that accepts the
// connection and then says nothing would otherwise hold the quit up.
struct OpenState {
	std::mutex lock;
	std::condition_variable changed;
	bool done = false;
	bool failed = false;
	bool givenUp = false;
	X11Backend* backend = NULL;
};
static OpenState sOpen;


static bool
IsOpener()
{
	return pthread_equal(sOpener.load(), pthread_self());
}


X11Backend*
X11Backend::Open()
{
	std::lock_guard<std::mutex> guard(sOpenLock);
	X11Backend* backend = sBackend.load();
	if (backend != NULL || sOpen.givenUp)
		return backend;
	if (!XInitThreads())
		return NULL;
	// From the first request on, a broken connection must not end the
	// process from inside Xlib.
	XSetIOErrorHandler(_ConnectionBroken);
	_WatchForAborts();
	std::thread([]() {
		sOpener.store(pthread_self());
		X11Backend* opened = new X11Backend;
		sOpening.store(opened);
		status_t status = opened->_Init();
		sOpening.store(NULL);
		if (status != B_OK) {
			delete opened;
			opened = NULL;
		}
		sOpener.store(0);
		std::lock_guard<std::mutex> state(sOpen.lock);
		sOpen.done = true;
		sOpen.backend = opened;
		sOpen.changed.notify_all();
	}).detach();

	std::unique_lock<std::mutex> state(sOpen.lock);
	sOpen.changed.wait(state, []() {
		return sOpen.done || sOpen.failed || sAbandoned.load(); });
	if (!sOpen.done) {
		sOpen.givenUp = true;
		return NULL;
	}
	backend = sOpen.backend;
	if (backend == NULL)
		return NULL;
	sBackend.store(backend);
	// The thread and the backend last as long as the process.
	std::thread(&X11Backend::_EventLoop, backend).detach();
	return backend;
}


// The connection broke, or Xlib aborted, while the display was being
// opened: Open() gives up, and the thread that met it stays where it is,
// since Xlib would end the process once it went on.
void
X11Backend::_FailOpen(bool park)
{
	{
		std::lock_guard<std::mutex> state(sOpen.lock);
		sOpen.failed = true;
		sOpen.changed.notify_all();
	}
	while (park)
		pause();
}


X11Backend*
X11Backend::Current()
{
	return sBackend.load();
}


X11Backend::X11Backend()
	:
	fDisplay(NULL),
	fScreen(0),
	fScale(1.0f),
	fRoot(None),
	fVisual(NULL),
	fDepth(0),
	fColormap(None),
	fOwnWindow(None),
	fGC(NULL),
	fInputMethod(NULL),
	fKeyboardReady(false),
	fClipboard(NULL),
	fLastEventTime(CurrentTime),
	fActive(NULL),
	fGrabPending(false),
	fGrabTries(0),
	fPainted(false),
	fPaintSeen(false),
	fInputMethodTried(false),
	fTrace(getenv("MOSSGATE_DISPLAY_TRACE") != NULL),
	fDisplayLost(NULL),
	fLost(false),
	fRescued(false),
	fTrimDue(false)
{
	memset(&fAtoms, 0, sizeof(fAtoms));
	fWakePipe[0] = -1;
	fWakePipe[1] = -1;
}


// Only a backend that failed to start is ever deleted; a connection
// that broke is left to the process's end, as Xlib can do no more on it.
X11Backend::~X11Backend()
{
	delete fClipboard;
	sConnection.store(-1);
	if (fDisplay != NULL && !fLost)
		XCloseDisplay(fDisplay);
	if (fWakePipe[0] >= 0) {
		close(fWakePipe[0]);
		close(fWakePipe[1]);
	}
}


status_t
X11Backend::_Init()
{
	fDisplay = XOpenDisplay(NULL);
	if (fDisplay == NULL)
		return B_NO_DISPLAY;
	sConnection.store(ConnectionNumber(fDisplay));
	XSetIOErrorExitHandler(fDisplay, KeepRunning, NULL);
	XSetErrorHandler(IgnoreError);
	fcntl(ConnectionNumber(fDisplay), F_SETFD, FD_CLOEXEC);
	if (pipe2(fWakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
		return b_from_errno(errno);

	fScreen = DefaultScreen(fDisplay);
	fRoot = RootWindow(fDisplay, fScreen);
	if (!_ChooseVisual() || !fAtoms.Intern(fDisplay))
		return B_NO_DISPLAY;

	XSetWindowAttributes attributes;
	memset(&attributes, 0, sizeof(attributes));
	attributes.colormap = fColormap;
	attributes.border_pixel = 0;
	attributes.event_mask = PropertyChangeMask;
	fOwnWindow = XCreateWindow(fDisplay, fRoot, -10, -10, 1, 1, 0, fDepth,
		InputOutput, fVisual, CWColormap | CWBorderPixel | CWEventMask,
		&attributes);
	fGC = XCreateGC(fDisplay, fOwnWindow, 0, NULL);
	XSetGraphicsExposures(fDisplay, fGC, False);
	fClipboard = new X11Clipboard(fDisplay, fOwnWindow, fAtoms);
	fResourceName = ExecutableLeafName();
	fScale = X11Scale::Read(fDisplay, fScreen);
	return fLost ? B_NO_DISPLAY : B_OK;
}


// The pixels are 24-bit colour: the default visual if it is TrueColor
// of that depth or more, else one of the server's other visuals.
bool
X11Backend::_ChooseVisual()
{
	Visual* visual = DefaultVisual(fDisplay, fScreen);
	int depth = DefaultDepth(fDisplay, fScreen);
	if (visual->c_class == TrueColor && depth >= 24) {
		fVisual = visual;
		fDepth = depth;
		fColormap = DefaultColormap(fDisplay, fScreen);
		return true;
	}
	XVisualInfo info;
	if (!XMatchVisualInfo(fDisplay, fScreen, 24, TrueColor, &info)
		&& !XMatchVisualInfo(fDisplay, fScreen, 16, TrueColor, &info))
		return false;
	fVisual = info.visual;
	fDepth = info.depth;
	fColormap = XCreateColormap(fDisplay, fRoot, fVisual, AllocNone);
	return true;
}


// The input method named by XMODIFIERS, or Xlib's own one when that is
// not running. Opening it reads the locale's compose tables and brings in
// a good part of Xlib, which only typing needs: it is opened for the
// first key that is not a modifier, and that key goes through it as every
// later one does. A modifier alone composes nothing.
void
X11Backend::_OpenInputMethod()
{
	fInputMethodTried = true;
	double start = fTrace ? trace_milliseconds() : 0;
	XSetLocaleModifiers("");
	fInputMethod = XOpenIM(fDisplay, NULL, NULL, NULL);
	if (fInputMethod == NULL) {
		XSetLocaleModifiers("@im=none");
		fInputMethod = XOpenIM(fDisplay, NULL, NULL, NULL);
	}
	for (auto& entry : fWindows)
		entry.second->CreateInputContext();
	if (fTrace) {
		fprintf(stderr, "input method %s in %.1f ms\n",
			fInputMethod != NULL ? "opened" : "missing",
			trace_milliseconds() - start);
	}
}


status_t
X11Backend::InitCheck() const
{
	return fDisplay != NULL ? B_OK : B_NO_DISPLAY;
}


float
X11Backend::Scale() const
{
	return fScale;
}


BRect
X11Backend::ScreenFrame() const
{
	return BRect(0, 0, DisplayWidth(fDisplay, fScreen) - 1,
		DisplayHeight(fDisplay, fScreen) - 1);
}


void
X11Backend::Beep()
{
	Locker locker(this);
	if (!fLost)
		XBell(fDisplay, 0);
}


BackendWindow*
X11Backend::CreateWindow(const BackendWindowConfig& config,
	BackendWindowListener* listener)
{
	if (listener == NULL)
		return NULL;
	Locker locker(this);
	if (fLost)
		return NULL;
	X11Window* window = new X11Window(this, config, listener);
	fWindows[window->XWindow()] = window;
	if (fTrace) {
		fprintf(stderr, "window 0x%lx%s \"%s\"\n", window->XWindow(),
			config.popup ? " popup" : "",
			config.title != NULL ? config.title : "");
	}
	return window;
}


status_t
X11Backend::SetClipboardText(const char* text, int32 length)
{
	Locker locker(this);
	if (fLost)
		return B_NO_DISPLAY;
	return fClipboard->SetText(text, length, fLastEventTime);
}


status_t
X11Backend::GetClipboardText(char** text, int32* length)
{
	std::unique_lock<std::mutex> lock(fLock);
	HoldingLock holding;
	if (fLost)
		return B_NO_DISPLAY;
	status_t status = fClipboard->GetText(lock, fLastEventTime,
		[this]() { Wake(); }, text, length);
	if (fLost)
		return status;
	XFlush(fDisplay);
	if (XEventsQueued(fDisplay, QueuedAlready) > 0)
		Wake();
	return status;
}


void
X11Backend::RemoveWindow(X11Window* window)
{
	fWindows.erase(window->XWindow());
	if (fActive == window)
		fActive = NULL;
	if (window->IsPopup())
		PopupHidden(window);
}


// A manager names a window of its own on the root, and the window names
// itself: a name left behind by a manager that quit leads nowhere.
bool
X11Backend::HasWindowManager()
{
	Window check = _CheckWindow(fRoot);
	return check != None && _CheckWindow(check) == check;
}


Window
X11Backend::_CheckWindow(Window window)
{
	Atom type = None;
	int format = 0;
	unsigned long count = 0;
	unsigned long remaining = 0;
	unsigned char* data = NULL;
	Window found = None;
	if (XGetWindowProperty(fDisplay, window, fAtoms.netSupportingWMCheck, 0,
			1, False, XA_WINDOW, &type, &format, &count, &remaining, &data)
			== Success && type == XA_WINDOW && format == 32 && count == 1)
		found = *(const Window*)data;
	if (data != NULL)
		XFree(data);
	return found;
}


Window
X11Backend::ActiveWindow() const
{
	return fActive != NULL ? fActive->XWindow() : None;
}


void
X11Backend::SetActive(X11Window* window, bool active)
{
	if (active)
		fActive = window;
	else if (fActive == window)
		fActive = NULL;
}


// The newest shown popup holds the grab; when it goes, the one below it
// takes it back.
void
X11Backend::PopupShown(X11Window* window)
{
	fPopups.erase(std::remove(fPopups.begin(), fPopups.end(), window),
		fPopups.end());
	fPopups.push_back(window);
	fGrabTries = 0;
	fGrabPending = true;
	_GrabPopup();
	if (fGrabPending)
		Wake();
}


void
X11Backend::PopupHidden(X11Window* window)
{
	auto found = std::find(fPopups.begin(), fPopups.end(), window);
	if (found == fPopups.end())
		return;
	bool wasNewest = found + 1 == fPopups.end();
	fPopups.erase(found);
	if (!wasNewest || fLost)
		return;
	XUngrabPointer(fDisplay, CurrentTime);
	XUngrabKeyboard(fDisplay, CurrentTime);
	fGrabTries = 0;
	fGrabPending = !fPopups.empty();
	if (fGrabPending)
		_GrabPopup();
	if (fGrabPending)
		Wake();
}


// Another client may hold a grab for a moment; the event thread tries
// again for a while.
void
X11Backend::_GrabPopup()
{
	if (fPopups.empty() || fPopups.back()->Grab() || ++fGrabTries
			>= kMaxGrabTries)
		fGrabPending = false;
}


void
X11Backend::Painted()
{
	if (fPainted)
		return;
	fPainted = true;
	if (fTrace)
		fprintf(stderr, "first paint at %.2f ms\n", trace_milliseconds());
	Wake();
	std::lock_guard<std::mutex> guard(fPaintLock);
	fPaintSeen = true;
	fPaintCondition.notify_all();
}


bool
X11Backend::WaitUntilPainted(int milliseconds)
{
	std::unique_lock<std::mutex> lock(fPaintLock);
	return fPaintCondition.wait_for(lock,
		std::chrono::milliseconds(milliseconds), [this]() {
			return fPaintSeen; });
}


// Runs on the event thread once the events at hand are handled.
void
X11Backend::_DoDeferredWork()
{
	if (fPainted)
		Keyboard();
}


const X11Keyboard&
X11Backend::Keyboard()
{
	if (!fKeyboardReady) {
		fKeyboardReady = true;
		fKeyboard.Update(fDisplay);
	}
	return fKeyboard;
}


// A thread keeps some of what it freed for itself until it ends, out of
// reach of a trim: the one that freed fontconfig's state has ended by
// the time this thread next waits in vain.
void
X11Backend::TrimHeapWhenIdle()
{
	fTrimDue = true;
}


void
X11Backend::SetDisplayLostHook(void (*hook)())
{
	if (hook == NULL)
		return;
	std::lock_guard<std::mutex> guard(fLock);
	fDisplayLost = hook;
}


// Waits until the display holds the program up (a call has waited on the
// server for kStuckTime, or the display is still being opened), then
// shuts the connection down, which makes every Xlib call that waits on
// it return; the thread that meets the broken connection marks it lost.
// A display that answers is never given up, and so keeps what Xlib
// holds.
void
X11Backend::Abandon()
{
	for (;;) {
		double since = sHeldSince.load();
		if (sBackend.load() == NULL
			|| (since > 0 && trace_milliseconds() - since > kStuckTime))
			break;
		usleep(kStuckCheckInterval);
	}
	sAbandoned.store(true);
	{
		std::lock_guard<std::mutex> state(sOpen.lock);
		sOpen.changed.notify_all();
	}
	int connection = sConnection.load();
	if (connection >= 0)
		shutdown(connection, SHUT_RDWR);
}


// Runs in whichever thread met the broken connection, with the lock
// held.
int
X11Backend::_ConnectionBroken(Display* display)
{
	X11Backend* backend = sBackend.load();
	if (backend == NULL)
		backend = sOpening.load();
	// Inside XOpenDisplay no exit handler of ours is set yet.
	if (IsOpener() && (backend == NULL || backend->fDisplay != display))
		_FailOpen(true);
	if (backend == NULL || backend->fDisplay != display
		|| backend->fLost.exchange(true))
		return 0;
	if (backend->fTrace)
		fprintf(stderr, "connection to the display lost\n");
	for (auto& entry : backend->fWindows)
		entry.second->DisplayLost();
	backend->fPopups.clear();
	backend->fGrabPending = false;
	// Given up by a quit, the display is no news to the kit.
	if (backend->fDisplayLost != NULL && !sAbandoned.load())
		backend->fDisplayLost();
	return 0;
}


// libxcb aborts the process when what it reads cannot be X (a reply to
// no request): the thread that aborts stays where it is, holding the
// lock and Xlib's own, and a thread of the backend's tells the windows
// and the kit that the display is lost, as when the server goes away.
void
X11Backend::_WatchForAborts()
{
	if (sAbortPipe[0] >= 0 || pipe2(sAbortPipe, O_CLOEXEC) != 0)
		return;
	std::thread(&X11Backend::_RescueAfterAbort, sAbortPipe[0]).detach();
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_handler = _AbortedInXlib;
	sigemptyset(&action.sa_mask);
	sigaction(SIGABRT, &action, &sPreviousAbort);
}


void
X11Backend::_AbortedInXlib(int)
{
	if (!pthread_equal(sHolder.load(), pthread_self()) && !IsOpener()) {
		// Not Xlib's: abort() goes on as it would have.
		sigaction(SIGABRT, &sPreviousAbort, NULL);
		return;
	}
	char byte = 1;
	ssize_t written = write(sAbortPipe[1], &byte, 1);
	(void)written;
	sigset_t all;
	sigfillset(&all);
	for (;;)
		sigsuspend(&all);
}


// The aborted thread holds the lock: nothing else touches the windows'
// table until fRescued lets the Lockers go on without it.
void
X11Backend::_RescueAfterAbort(int readEnd)
{
	char byte;
	while (read(readEnd, &byte, 1) < 0 && errno == EINTR) {
	}
	X11Backend* backend = sBackend.load();
	if (backend == NULL) {
		_FailOpen(false);
		return;
	}
	bool known = backend->fLost.exchange(true);
	if (!known) {
		for (auto& entry : backend->fWindows)
			entry.second->DisplayLost();
		backend->fPopups.clear();
		backend->fGrabPending = false;
	}
	backend->fRescued = true;
	if (!known && backend->fDisplayLost != NULL && !sAbandoned.load())
		backend->fDisplayLost();
}


void
X11Backend::Wake()
{
	char byte = 1;
	ssize_t written = write(fWakePipe[1], &byte, 1);
	(void)written;
}


void
X11Backend::_EventLoop()
{
	int connection = ConnectionNumber(fDisplay);
	for (;;) {
		int timeout = kIdleTimeout;
		{
			std::lock_guard<std::mutex> guard(fLock);
			HoldingLock holding;
			if (fLost)
				return;
			char drain[64];
			while (read(fWakePipe[0], drain, sizeof(drain)) > 0) {
			}
			while (XPending(fDisplay) > 0) {
				XEvent event;
				XNextEvent(fDisplay, &event);
				if (XFilterEvent(&event, None))
					continue;
				_Dispatch(event);
			}
			_DoDeferredWork();
			if (fGrabPending) {
				_GrabPopup();
				timeout = kGrabRetryTimeout;
			}
			XFlush(fDisplay);
			if (fLost)
				return;
			if (XEventsQueued(fDisplay, QueuedAlready) > 0)
				timeout = 0;
		}
		struct pollfd sources[2] = {
			{ connection, POLLIN, 0 },
			{ fWakePipe[0], POLLIN, 0 },
		};
		if (poll(sources, 2, timeout) == 0 && fTrimDue.exchange(false))
			malloc_trim(0);
	}
}


void
X11Backend::_Dispatch(XEvent& event)
{
	_NoteTime(event);
	switch (event.type) {
		case KeyPress:
			if (!fInputMethodTried
				&& !IsModifierKey(XLookupKeysym(&event.xkey, 0))) {
				_OpenInputMethod();
				if (XFilterEvent(&event, None))
					return;
			}
			break;
		case MappingNotify:
			XRefreshKeyboardMapping(&event.xmapping);
			fKeyboardReady = true;
			fKeyboard.Update(fDisplay);
			return;
		case SelectionRequest:
		case SelectionNotify:
		case SelectionClear:
			fClipboard->HandleEvent(event);
			return;
		case PropertyNotify:
			if (event.xproperty.window == fOwnWindow) {
				fClipboard->HandleEvent(event);
				return;
			}
			break;
	}
	auto found = fWindows.find(event.xany.window);
	if (fTrace) {
		fprintf(stderr, "event %d for 0x%lx%s\n", event.type,
			event.xany.window, found != fWindows.end() ? "" : " (none)");
	}
	if (found != fWindows.end())
		found->second->HandleEvent(event);
}


void
X11Backend::_NoteTime(const XEvent& event)
{
	switch (event.type) {
		case KeyPress:
		case KeyRelease:
			fLastEventTime = event.xkey.time;
			break;
		case ButtonPress:
		case ButtonRelease:
			fLastEventTime = event.xbutton.time;
			break;
		case MotionNotify:
			fLastEventTime = event.xmotion.time;
			break;
		case EnterNotify:
		case LeaveNotify:
			fLastEventTime = event.xcrossing.time;
			break;
		case PropertyNotify:
			fLastEventTime = event.xproperty.time;
			break;
	}
}
