#ifndef _X11_WINDOW_H
#define _X11_WINDOW_H

#include <X11/Xlib.h>

#include <string>

#include <DisplayBackend.h>

#include "X11Geometry.h"
#include "X11Keyboard.h"

class X11Backend;
class X11Image;

// One window of the backend. The kit calls the public methods from its
// window threads; each takes the backend's lock. The event thread calls
// HandleEvent() with the lock already held.
class X11Window : public BackendWindow {
public:
	X11Window(X11Backend* backend, const BackendWindowConfig& config,
		BackendWindowListener* listener);
	virtual ~X11Window();

	virtual void SetTitle(const char* title);
	virtual void SetFrame(BRect frame);
	virtual void SetSizeLimits(float minWidth, float maxWidth,
		float minHeight, float maxHeight);
	virtual void Show();
	virtual void Hide();
	virtual void Activate();
	virtual void Present(const uint32* pixels, int32 width, int32 height,
		int32 stride, int32 left, int32 top, int32 right, int32 bottom);
	virtual void SetIcons(const Icon* icons, int32 count);

	// For the backend, with its lock held.
	Window XWindow() const { return fWindow; }
	bool IsPopup() const { return fPopup; }
	void HandleEvent(XEvent& event);
	// Once the backend has its input method.
	void CreateInputContext();
	// The server is gone: no request is made for this window any more.
	void DisplayLost();
	// Takes the pointer and the keyboard for a shown popup; false while
	// the server refuses.
	bool Grab();

private:
	void _Create(const BackendWindowConfig& config);
	void _SetTitle(const char* title);
	void _SetClass(const char* title);
	void _SetSizeHints();
	void _SetWindowType();
	void _SetTransientFor();
	void _Focus();
	bool _PutMapContent(const uint32* pixels, int32 stride, int32 left,
		int32 top, int32 right, int32 bottom);
	void _DropMapContent();

	void _HandleConfigure(const XConfigureEvent& event);
	void _HandleReparent(const XReparentEvent& event);
	void _UpdatePlace(int width, int height);
	void _ReportPlace(int x, int y, int width, int height);
	void _HandleExpose(const XExposeEvent& event);
	void _ReportShown();
	void _HandleButton(const XButtonEvent& event);
	void _HandleMotion(XEvent& event);
	void _HandleCrossing(const XCrossingEvent& event);
	void _HandleKey(XKeyEvent& event);
	void _HandleFocus(const XFocusChangeEvent& event);
	void _HandleClientMessage(const XClientMessageEvent& event);
	void _HandleMap(bool mapped);
	void _HandleDestroy();

	X11Backend* fBackend;
	Display* fDisplay;
	BackendWindowListener* fListener;
	Window fWindow;
	XIC fInputContext;
	X11Image* fImage;
	// Until the window is first exposed, its content: the server paints
	// the window with it as the window's background when it maps it.
	Pixmap fMapContent;

	bool fPopup;
	window_type fType;
	uint32 fFlags;
	float fMinWidth;
	float fMaxWidth;
	float fMinHeight;
	float fMaxHeight;

	// Where the server has the client area, as last requested or heard.
	X11Geometry fGeometry;
	Window fParent;
	// The window a dialog stands over, or None.
	Window fOwner;
	unsigned long fConfigureSerial;
	bool fShown;
	bool fMapped;
	bool fGone;
	bool fFocusOnMap;
	bool fFocusOnMapUnmanaged;
	bool fActive;

	bool fExposePending;
	bool fShownReported;
	bool fSkipExposures;
	int fExposeLeft;
	int fExposeTop;
	int fExposeRight;
	int fExposeBottom;

	unsigned int fClickButton;
	Time fClickTime;
	int fClickX;
	int fClickY;
	int32 fClicks;

	X11Keyboard::Key fPressed[256];
};

#endif
