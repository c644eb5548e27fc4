#include "X11Window.h"

#include <string.h>
#include <unistd.h>

#include <vector>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <InterfaceDefs.h>
#include <UTF8.h>

#include "X11Backend.h"
#include "X11IconProperty.h"
#include "X11Image.h"

static const long kEventMask = ExposureMask | StructureNotifyMask
	| KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask
	| PointerMotionMask | EnterWindowMask | LeaveWindowMask
	| FocusChangeMask;
static const unsigned int kPointerGrabMask = ButtonPressMask
	| ButtonReleaseMask | PointerMotionMask | EnterWindowMask
	| LeaveWindowMask;
static const Time kDoubleClickTime = 500;
static const int kDoubleClickDistance = 4;
static const size_t kMaxTitleBytes = 4096;
// Larger icons are left out: the property would outgrow a request.
static const int32 kMaxIconSize = 512;
// A larger window is painted on its first exposure instead: the server
// would have to hold its content twice.
static const int64 kMaxMapContentPixels = 3840 * 2160;


// Window managers expect valid UTF-8; a stray byte becomes U+FFFD.
static std::string
ValidUTF8(const char* text)
{
	std::string valid;
	if (text == NULL)
		return valid;
	int32 length = (int32)strnlen(text, kMaxTitleBytes);
	for (int32 offset = 0; offset < length;) {
		int32 start = offset;
		uint32 codePoint = next_code_point(text, length, &offset);
		if (codePoint == kReplacementCharacter && offset == start + 1)
			append_code_point(valid, kReplacementCharacter);
		else
			valid.append(text + start, offset - start);
	}
	return valid;
}


// Most titles are plain Latin-1: converting them here spares Xlib
// loading its locale tables before the first window shows. Control
// characters, and anything beyond Latin-1, are left to Xlib.
static bool
PrintableLatin1(const std::string& utf8, std::string* latin1)
{
	latin1->clear();
	int32 length = (int32)utf8.size();
	for (int32 offset = 0; offset < length;) {
		uint32 value = next_code_point(utf8.data(), length, &offset);
		if (value != '\t' && value != '\n' && (value < 0x20
				|| (value >= 0x7f && value < 0xa0) || value > 0xff))
			return false;
		latin1->push_back((char)value);
	}
	return true;
}


X11Window::X11Window(X11Backend* backend, const BackendWindowConfig& config,
	BackendWindowListener* listener)
	:
	fBackend(backend),
	fDisplay(backend->XDisplay()),
	fListener(listener),
	fWindow(None),
	fInputContext(NULL),
	fImage(NULL),
	fMapContent(None),
	fPopup(config.popup),
	fType(config.type),
	fFlags(config.flags),
	fMinWidth(config.minWidth),
	fMaxWidth(config.maxWidth),
	fMinHeight(config.minHeight),
	fMaxHeight(config.maxHeight),
	fGeometry(X11Geometry::FromFrame(config.frame)),
	fParent(backend->Root()),
	fOwner(None),
	fConfigureSerial(0),
	fShown(false),
	fMapped(false),
	fGone(false),
	fFocusOnMap(false),
	fFocusOnMapUnmanaged(false),
	fActive(false),
	fExposePending(false),
	fShownReported(false),
	fSkipExposures(false),
	fExposeLeft(0),
	fExposeTop(0),
	fExposeRight(0),
	fExposeBottom(0),
	fClickButton(0),
	fClickTime(0),
	fClickX(0),
	fClickY(0),
	fClicks(0)
{
	memset(fPressed, 0, sizeof(fPressed));
	_Create(config);
}


X11Window::~X11Window()
{
	X11Backend::Locker locker(fBackend);
	fBackend->RemoveWindow(this);
	if (!fBackend->Lost()) {
		if (fInputContext != NULL)
			XDestroyIC(fInputContext);
		if (fMapContent != None)
			XFreePixmap(fDisplay, fMapContent);
		if (!fGone)
			XDestroyWindow(fDisplay, fWindow);
	}
	delete fImage;
}


void
X11Window::DisplayLost()
{
	fGone = true;
}


// A window made before the backend opened its input method gets its
// context later; the focus it has by then goes to the context too.
void
X11Window::CreateInputContext()
{
	XIM inputMethod = fBackend->InputMethod();
	if (fInputContext != NULL || inputMethod == NULL || fGone)
		return;
	fInputContext = XCreateIC(inputMethod, XNInputStyle,
		XIMPreeditNothing | XIMStatusNothing, XNClientWindow, fWindow,
		XNFocusWindow, fWindow, (char*)NULL);
	if (fInputContext == NULL)
		return;
	long filterMask = 0;
	XGetICValues(fInputContext, XNFilterEvents, &filterMask, (char*)NULL);
	if ((filterMask & ~kEventMask) != 0)
		XSelectInput(fDisplay, fWindow, kEventMask | filterMask);
	if (fPopup ? fShown : fActive)
		XSetICFocus(fInputContext);
}


// Runs with the backend's lock held, from CreateWindow().
void
X11Window::_Create(const BackendWindowConfig& config)
{
	XSetWindowAttributes attributes;
	memset(&attributes, 0, sizeof(attributes));
	attributes.background_pixmap = None;
	attributes.bit_gravity = NorthWestGravity;
	attributes.colormap = fBackend->XColormap();
	attributes.border_pixel = 0;
	attributes.event_mask = kEventMask;
	attributes.override_redirect = fPopup ? True : False;
	attributes.save_under = fPopup ? True : False;
	fWindow = XCreateWindow(fDisplay, fBackend->Root(), fGeometry.x,
		fGeometry.y, (unsigned int)fGeometry.width,
		(unsigned int)fGeometry.height, 0, fBackend->Depth(), InputOutput,
		fBackend->XVisual(), CWBackPixmap | CWBitGravity | CWColormap
			| CWBorderPixel | CWEventMask | CWOverrideRedirect | CWSaveUnder,
		&attributes);
	fImage = new X11Image(fDisplay, fBackend->XVisual(), fBackend->Depth());
	CreateInputContext();

	Atom protocols[] = { fBackend->Atoms().wmDeleteWindow };
	XSetWMProtocols(fDisplay, fWindow, protocols, 1);
	XWMHints* hints = XAllocWMHints();
	if (hints != NULL) {
		hints->flags = InputHint | StateHint;
		hints->input = (fFlags & B_AVOID_FOCUS) != 0 ? False : True;
		hints->initial_state = NormalState;
		XSetWMHints(fDisplay, fWindow, hints);
		XFree(hints);
	}
	// The process id means something only with the machine's name.
	char host[256];
	XTextProperty machine;
	char* names[] = { host };
	if (gethostname(host, sizeof(host)) == 0) {
		host[sizeof(host) - 1] = '\0';
		if (XStringListToTextProperty(names, 1, &machine)) {
			XSetWMClientMachine(fDisplay, fWindow, &machine);
			XFree(machine.value);
			long pid = (long)getpid();
			XChangeProperty(fDisplay, fWindow, fBackend->Atoms().netWMPid,
				XA_CARDINAL, 32, PropModeReplace, (const unsigned char*)&pid,
				1);
		}
	}
	_SetClass(config.title);
	_SetTitle(config.title);
	_SetSizeHints();
	_SetWindowType();
}


void
X11Window::SetTitle(const char* title)
{
	X11Backend::Locker locker(fBackend);
	if (!fGone)
		_SetTitle(title);
}


void
X11Window::SetIcons(const Icon* icons, int32 count)
{
	X11Backend::Locker locker(fBackend);
	if (!fGone) {
		X11IconProperty::Set(fDisplay, fWindow, fBackend->Atoms().netWMIcon,
			icons, count, kMaxIconSize);
	}
}


void
X11Window::_SetTitle(const char* title)
{
	std::string text = ValidUTF8(title);
	XChangeProperty(fDisplay, fWindow, fBackend->Atoms().netWMName,
		fBackend->Atoms().utf8String, 8, PropModeReplace,
		(const unsigned char*)text.data(), (int)text.size());

	// The older name is Latin-1 where it can be, compound text else.
	std::string latin1;
	if (PrintableLatin1(text, &latin1)) {
		XChangeProperty(fDisplay, fWindow, XA_WM_NAME, XA_STRING, 8,
			PropModeReplace, (const unsigned char*)latin1.data(),
			(int)latin1.size());
		XChangeProperty(fDisplay, fWindow, XA_WM_ICON_NAME, XA_STRING, 8,
			PropModeReplace, (const unsigned char*)latin1.data(),
			(int)latin1.size());
		return;
	}
	char* list[] = { const_cast<char*>(text.c_str()) };
	XTextProperty property;
	memset(&property, 0, sizeof(property));
	if (Xutf8TextListToTextProperty(fDisplay, list, 1, XStdICCTextStyle,
			&property) >= Success) {
		XSetWMName(fDisplay, fWindow, &property);
		XSetWMIconName(fDisplay, fWindow, &property);
		XFree(property.value);
	} else {
		XChangeProperty(fDisplay, fWindow, XA_WM_NAME,
			fBackend->Atoms().utf8String, 8, PropModeReplace,
			(const unsigned char*)text.data(), (int)text.size());
	}
}


// Tests and tools find the window by the program's name; the class
// carries the title the window was made with.
void
X11Window::_SetClass(const char* title)
{
	std::string name = fBackend->ResourceName();
	std::string windowClass = ValidUTF8(title);
	XClassHint* hint = XAllocClassHint();
	if (hint == NULL)
		return;
	hint->res_name = const_cast<char*>(name.c_str());
	hint->res_class = const_cast<char*>(windowClass.c_str());
	XSetClassHint(fDisplay, fWindow, hint);
	XFree(hint);
}


// The limits count as Bounds() does, the hints in pixels: one more.
void
X11Window::_SetSizeHints()
{
	XSizeHints* hints = XAllocSizeHints();
	if (hints == NULL)
		return;
	int minWidth = clamped_pixel(fMinWidth + 1.0f, 1, kX11MaxSide, 1);
	int maxWidth = clamped_pixel(fMaxWidth + 1.0f, 1, kX11MaxSide,
		kX11MaxSide);
	int minHeight = clamped_pixel(fMinHeight + 1.0f, 1, kX11MaxSide, 1);
	int maxHeight = clamped_pixel(fMaxHeight + 1.0f, 1, kX11MaxSide,
		kX11MaxSide);
	if (maxWidth < minWidth)
		maxWidth = minWidth;
	if (maxHeight < minHeight)
		maxHeight = minHeight;
	if ((fFlags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE)) != 0)
		minWidth = maxWidth = fGeometry.width;
	if ((fFlags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE)) != 0)
		minHeight = maxHeight = fGeometry.height;

	hints->flags = USPosition | PPosition | USSize | PSize | PMinSize
		| PMaxSize | PWinGravity;
	hints->x = fGeometry.x;
	hints->y = fGeometry.y;
	hints->width = fGeometry.width;
	hints->height = fGeometry.height;
	hints->min_width = minWidth;
	hints->min_height = minHeight;
	hints->max_width = maxWidth;
	hints->max_height = maxHeight;
	// The frame's left top is the client area's, not the border's.
	hints->win_gravity = StaticGravity;
	XSetWMNormalHints(fDisplay, fWindow, hints);
	XFree(hints);
}


void
X11Window::_SetWindowType()
{
	const X11Atoms& atoms = fBackend->Atoms();
	Atom type = atoms.netWMWindowTypeNormal;
	if (fPopup)
		type = atoms.netWMWindowTypePopupMenu;
	else if (fType == B_MODAL_WINDOW)
		type = atoms.netWMWindowTypeDialog;
	else if (fType == B_FLOATING_WINDOW)
		type = atoms.netWMWindowTypeUtility;
	XChangeProperty(fDisplay, fWindow, atoms.netWMWindowType, XA_ATOM, 32,
		PropModeReplace, (const unsigned char*)&type, 1);

	if (!fPopup && fType == B_MODAL_WINDOW) {
		Atom state = atoms.netWMStateModal;
		XChangeProperty(fDisplay, fWindow, atoms.netWMState, XA_ATOM, 32,
			PropModeReplace, (const unsigned char*)&state, 1);
	}
	if (!fPopup && fType == B_BORDERED_WINDOW) {
		// Flags, functions, decorations, input mode, status: only the
		// decorations are given, and there are none.
		long motif[5] = { 2, 0, 0, 0, 0 };
		XChangeProperty(fDisplay, fWindow, atoms.motifWMHints,
			atoms.motifWMHints, 32, PropModeReplace,
			(const unsigned char*)motif, 5);
	}
}


// A modal window stands over the window that was active when it came up.
void
X11Window::_SetTransientFor()
{
	if (fPopup || (fType != B_MODAL_WINDOW && fType != B_FLOATING_WINDOW))
		return;
	Window parent = fBackend->ActiveWindow();
	fOwner = parent != fWindow ? parent : None;
	if (fOwner != None)
		XSetTransientForHint(fDisplay, fWindow, fOwner);
	else
		XDeleteProperty(fDisplay, fWindow, XA_WM_TRANSIENT_FOR);
}


void
X11Window::SetFrame(BRect frame)
{
	X11Backend::Locker locker(fBackend);
	if (fGone)
		return;
	X11Geometry geometry = X11Geometry::FromFrame(frame);
	bool moved = geometry.x != fGeometry.x || geometry.y != fGeometry.y;
	bool resized = geometry.width != fGeometry.width
		|| geometry.height != fGeometry.height;
	if (!moved && !resized)
		return;
	fGeometry = geometry;
	if (resized) {
		_DropMapContent();
		_SetSizeHints();
	}
	// Events the server sent before it saw this request tell of the
	// place the window is leaving.
	fConfigureSerial = NextRequest(fDisplay);
	XMoveResizeWindow(fDisplay, fWindow, geometry.x, geometry.y,
		(unsigned int)geometry.width, (unsigned int)geometry.height);
}


void
X11Window::SetSizeLimits(float minWidth, float maxWidth, float minHeight,
	float maxHeight)
{
	X11Backend::Locker locker(fBackend);
	fMinWidth = minWidth;
	fMaxWidth = maxWidth;
	fMinHeight = minHeight;
	fMaxHeight = maxHeight;
	if (!fGone)
		_SetSizeHints();
}


void
X11Window::Show()
{
	X11Backend::Locker locker(fBackend);
	if (fGone || fShown)
		return;
	fShown = true;
	_SetTransientFor();
	_SetSizeHints();
	XMapRaised(fDisplay, fWindow);
	if (fPopup) {
		if (fInputContext != NULL)
			XSetICFocus(fInputContext);
		fBackend->PopupShown(this);
	} else if ((fFlags & B_AVOID_FOCUS) == 0) {
		// Whether a manager will give the focus is asked once the window
		// is mapped: the round trip need not hold up the first paint.
		fFocusOnMapUnmanaged = true;
	}
}


void
X11Window::Hide()
{
	X11Backend::Locker locker(fBackend);
	if (!fShown)
		return;
	fShown = false;
	fFocusOnMap = false;
	fFocusOnMapUnmanaged = false;
	if (fPopup)
		fBackend->PopupHidden(this);
	if (fGone)
		return;
	if (fPopup) {
		XUnmapWindow(fDisplay, fWindow);
		return;
	}
	// A window manager gives the keyboard back to the window a dialog
	// stood over; without one it would go to wherever the pointer is.
	if (fOwner != None && fActive && !fBackend->HasWindowManager())
		XSetInputFocus(fDisplay, fOwner, RevertToParent, CurrentTime);
	XWithdrawWindow(fDisplay, fWindow, DefaultScreen(fDisplay));
}


void
X11Window::Activate()
{
	X11Backend::Locker locker(fBackend);
	if (fGone || !fShown || fPopup)
		return;
	if (fBackend->HasWindowManager()) {
		XEvent event;
		memset(&event, 0, sizeof(event));
		event.xclient.type = ClientMessage;
		event.xclient.window = fWindow;
		event.xclient.message_type = fBackend->Atoms().netActiveWindow;
		event.xclient.format = 32;
		// From an application, at the time of its last event.
		event.xclient.data.l[0] = 1;
		event.xclient.data.l[1] = (long)fBackend->LastEventTime();
		event.xclient.data.l[2] = (long)fBackend->ActiveWindow();
		XSendEvent(fDisplay, fBackend->Root(), False,
			SubstructureRedirectMask | SubstructureNotifyMask, &event);
		return;
	}
	XRaiseWindow(fDisplay, fWindow);
	if (fMapped)
		_Focus();
	else
		fFocusOnMap = true;
}


void
X11Window::_Focus()
{
	XSetInputFocus(fDisplay, fWindow, RevertToParent, CurrentTime);
}


void
X11Window::Present(const uint32* pixels, int32 width, int32 height,
	int32 stride, int32 left, int32 top, int32 right, int32 bottom)
{
	if (pixels == NULL || width <= 0 || height <= 0 || stride < width)
		return;
	X11Backend::Locker locker(fBackend);
	if (fGone)
		return;
	int32 maxRight = min_c(width, (int32)fGeometry.width) - 1;
	int32 maxBottom = min_c(height, (int32)fGeometry.height) - 1;
	left = max_c(left, (int32)0);
	top = max_c(top, (int32)0);
	right = min_c(right, maxRight);
	bottom = min_c(bottom, maxBottom);
	if (left > right || top > bottom)
		return;
	if (_PutMapContent(pixels, stride, left, top, right, bottom))
		return;
	fImage->Put(fWindow, fBackend->CopyGC(), pixels, stride, left, top,
		right, bottom);
	// Pixels put before the server mapped the window may be lost.
	if (fMapped)
		fBackend->Painted();
}


// Pixels put on a window the server has not made viewable yet are lost,
// and a window that maps empty waits a round trip for its first paint:
// until the first exposure the content goes to the background pixmap,
// which the server paints at the moment it maps the window, under a
// window manager or not.
bool
X11Window::_PutMapContent(const uint32* pixels, int32 stride, int32 left,
	int32 top, int32 right, int32 bottom)
{
	if (fMapContent == None) {
		bool whole = left == 0 && top == 0 && right == fGeometry.width - 1
			&& bottom == fGeometry.height - 1;
		if (fMapped || !whole || (int64)fGeometry.width * fGeometry.height
				> kMaxMapContentPixels)
			return false;
		fMapContent = XCreatePixmap(fDisplay, fWindow,
			(unsigned int)fGeometry.width, (unsigned int)fGeometry.height,
			(unsigned int)fBackend->Depth());
	}
	fImage->Put(fMapContent, fBackend->CopyGC(), pixels, stride, left, top,
		right, bottom);
	XSetWindowBackgroundPixmap(fDisplay, fWindow, fMapContent);
	return true;
}


// Later exposures are the kit's to paint; a background would only
// flash stale pixels before them.
void
X11Window::_DropMapContent()
{
	if (fMapContent == None)
		return;
	XSetWindowBackgroundPixmap(fDisplay, fWindow, None);
	XFreePixmap(fDisplay, fMapContent);
	fMapContent = None;
}


bool
X11Window::Grab()
{
	if (fGone || !fShown)
		return true;
	int pointer = XGrabPointer(fDisplay, fWindow, False, kPointerGrabMask,
		GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
	int keyboard = XGrabKeyboard(fDisplay, fWindow, False, GrabModeAsync,
		GrabModeAsync, CurrentTime);
	return pointer == GrabSuccess && keyboard == GrabSuccess;
}


void
X11Window::HandleEvent(XEvent& event)
{
	switch (event.type) {
		case ConfigureNotify:
			_HandleConfigure(event.xconfigure);
			break;
		case ReparentNotify:
			_HandleReparent(event.xreparent);
			break;
		case Expose:
			_HandleExpose(event.xexpose);
			break;
		case ButtonPress:
		case ButtonRelease:
			_HandleButton(event.xbutton);
			break;
		case MotionNotify:
			_HandleMotion(event);
			break;
		case EnterNotify:
		case LeaveNotify:
			_HandleCrossing(event.xcrossing);
			break;
		case KeyPress:
		case KeyRelease:
			_HandleKey(event.xkey);
			break;
		case FocusIn:
		case FocusOut:
			_HandleFocus(event.xfocus);
			break;
		case ClientMessage:
			_HandleClientMessage(event.xclient);
			break;
		case MapNotify:
			_HandleMap(true);
			break;
		case UnmapNotify:
			_HandleMap(false);
			break;
		case DestroyNotify:
			if (event.xdestroywindow.window == fWindow)
				_HandleDestroy();
			break;
	}
}


// Without a window manager, or for a popup, the server reports the
// window's place in root coordinates; a reparenting manager's frame
// makes them relative to the frame, so those are translated, while its
// synthetic events already give root coordinates.
void
X11Window::_HandleConfigure(const XConfigureEvent& event)
{
	if (event.window != fWindow)
		return;
	if (event.send_event) {
		_ReportPlace(event.x, event.y, event.width, event.height);
		return;
	}
	if (event.serial < fConfigureSerial)
		return;
	if (fParent == fBackend->Root())
		_ReportPlace(event.x, event.y, event.width, event.height);
	else
		_UpdatePlace(event.width, event.height);
}


// While the manager builds its frame the place is in flux: its synthetic
// event tells where the window ends up. Back on the root, the event says.
void
X11Window::_HandleReparent(const XReparentEvent& event)
{
	if (event.window != fWindow)
		return;
	fParent = event.parent;
	if (fParent == fBackend->Root())
		_ReportPlace(event.x, event.y, fGeometry.width, fGeometry.height);
}


void
X11Window::_UpdatePlace(int width, int height)
{
	int x = 0;
	int y = 0;
	Window child = None;
	if (!XTranslateCoordinates(fDisplay, fWindow, fBackend->Root(), 0, 0, &x,
			&y, &child))
		return;
	_ReportPlace(x, y, width, height);
}


void
X11Window::_ReportPlace(int x, int y, int width, int height)
{
	if (x != fGeometry.x || y != fGeometry.y) {
		fGeometry.x = x;
		fGeometry.y = y;
		fListener->WindowMoved(BPoint(x, y));
	}
	if (width > 0 && height > 0
		&& (width != fGeometry.width || height != fGeometry.height)) {
		_DropMapContent();
		fGeometry.width = width;
		fGeometry.height = height;
		fListener->WindowResized(width - 1, height - 1);
	}
}


void
X11Window::_HandleExpose(const XExposeEvent& event)
{
	if (fMapContent != None) {
		// The pixmap holds the newest content, also what was presented
		// after the server painted the window: one clear brings all of
		// it, and the rest of this exposure needs nothing more.
		XClearArea(fDisplay, fWindow, 0, 0, 0, 0, False);
		_DropMapContent();
		fBackend->Painted();
		fSkipExposures = event.count > 0;
		_ReportShown();
		return;
	}
	if (fSkipExposures) {
		fSkipExposures = event.count > 0;
		return;
	}
	int right = event.x + event.width - 1;
	int bottom = event.y + event.height - 1;
	if (!fExposePending) {
		fExposePending = true;
		fExposeLeft = event.x;
		fExposeTop = event.y;
		fExposeRight = right;
		fExposeBottom = bottom;
	} else {
		fExposeLeft = min_c(fExposeLeft, event.x);
		fExposeTop = min_c(fExposeTop, event.y);
		fExposeRight = max_c(fExposeRight, right);
		fExposeBottom = max_c(fExposeBottom, bottom);
	}
	if (event.count > 0)
		return;
	fExposePending = false;
	fListener->ExposeRequested(BRect(fExposeLeft, fExposeTop, fExposeRight,
		fExposeBottom));
	_ReportShown();
}


void
X11Window::_ReportShown()
{
	if (fShownReported)
		return;
	fShownReported = true;
	fListener->Shown();
}


void
X11Window::_HandleButton(const XButtonEvent& event)
{
	uint32 button = X11Keyboard::ButtonFor(event.button);
	if (button == 0)
		return;
	const X11Keyboard& keyboard = fBackend->Keyboard();
	uint32 modifiers = keyboard.Modifiers(event.state);
	BPoint where(event.x, event.y);
	if (event.type == ButtonRelease) {
		fListener->MouseUp(where, keyboard.Buttons(event.state) & ~button,
			modifiers);
		return;
	}

	int dx = event.x - fClickX;
	int dy = event.y - fClickY;
	if (event.button == fClickButton && event.time - fClickTime
			<= kDoubleClickTime && dx <= kDoubleClickDistance
		&& dx >= -kDoubleClickDistance && dy <= kDoubleClickDistance
		&& dy >= -kDoubleClickDistance)
		fClicks++;
	else
		fClicks = 1;
	fClickButton = event.button;
	fClickTime = event.time;
	fClickX = event.x;
	fClickY = event.y;
	fListener->MouseDown(where, keyboard.Buttons(event.state) | button,
		modifiers, fClicks);
}


// Only the newest of a run of motions counts.
void
X11Window::_HandleMotion(XEvent& event)
{
	while (XEventsQueued(fDisplay, QueuedAlready) > 0) {
		XEvent next;
		XPeekEvent(fDisplay, &next);
		if (next.type != MotionNotify || next.xmotion.window != fWindow)
			break;
		XNextEvent(fDisplay, &event);
	}
	const X11Keyboard& keyboard = fBackend->Keyboard();
	fListener->MouseMoved(BPoint(event.xmotion.x, event.xmotion.y),
		keyboard.Buttons(event.xmotion.state),
		keyboard.Modifiers(event.xmotion.state));
}


void
X11Window::_HandleCrossing(const XCrossingEvent& event)
{
	if (event.mode != NotifyNormal)
		return;
	const X11Keyboard& keyboard = fBackend->Keyboard();
	fListener->MouseMoved(BPoint(event.x, event.y),
		keyboard.Buttons(event.state), keyboard.Modifiers(event.state));
}


// A key comes up with the bytes it went down with, whatever the
// modifiers or the key map (tools remap keys for a moment) did since.
void
X11Window::_HandleKey(XKeyEvent& event)
{
	const X11Keyboard& keyboard = fBackend->Keyboard();
	X11Keyboard::Key& pressed = fPressed[event.keycode & 0xff];
	X11Keyboard::Key key;
	if (event.type == KeyRelease && pressed.numBytes > 0) {
		key = pressed;
		key.modifiers = keyboard.Modifiers(event.state);
	} else if (!keyboard.Translate(event, fInputContext, &key))
		return;

	if (event.type == KeyPress) {
		pressed = key;
		fListener->KeyDown(key.bytes, key.numBytes, key.code, key.rawChar,
			key.modifiers);
	} else {
		pressed.numBytes = 0;
		fListener->KeyUp(key.bytes, key.numBytes, key.code, key.rawChar,
			key.modifiers);
	}
}


// A grab moves the focus only for as long as a popup is open: that
// leaves the window active.
void
X11Window::_HandleFocus(const XFocusChangeEvent& event)
{
	if (event.mode == NotifyGrab || event.mode == NotifyUngrab
		|| event.detail == NotifyInferior || event.detail == NotifyPointer
		|| event.detail == NotifyPointerRoot
		|| event.detail == NotifyDetailNone)
		return;
	bool active = event.type == FocusIn;
	if (fInputContext != NULL) {
		if (active)
			XSetICFocus(fInputContext);
		else
			XUnsetICFocus(fInputContext);
	}
	if (fPopup || active == fActive)
		return;
	fActive = active;
	fBackend->SetActive(this, active);
	fListener->Activated(active);
}


void
X11Window::_HandleClientMessage(const XClientMessageEvent& event)
{
	const X11Atoms& atoms = fBackend->Atoms();
	if (event.message_type == atoms.wmProtocols && event.format == 32
		&& (Atom)event.data.l[0] == atoms.wmDeleteWindow)
		fListener->CloseRequested();
}


void
X11Window::_HandleMap(bool mapped)
{
	fMapped = mapped;
	if (!mapped || !fShown)
		return;
	bool focus = fFocusOnMap
		|| (fFocusOnMapUnmanaged && !fBackend->HasWindowManager());
	fFocusOnMap = false;
	fFocusOnMapUnmanaged = false;
	if (focus)
		_Focus();
}


// Someone else destroyed the window: to the kit that is a request to
// close it.
void
X11Window::_HandleDestroy()
{
	fGone = true;
	fMapped = false;
	if (fPopup && fShown)
		fBackend->PopupHidden(this);
	if (fActive) {
		fActive = false;
		fBackend->SetActive(this, false);
		fListener->Activated(false);
	}
	fListener->CloseRequested();
}
