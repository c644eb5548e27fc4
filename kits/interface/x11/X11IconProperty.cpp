#include "X11IconProperty.h"

#include <X11/Xatom.h>
// Last: its macros are meant for the request code below alone.
#include <X11/Xlibint.h>


// Xlib takes the items of a 32-bit property as longs, twice their size
// here: the icons' 350 KB of pixels would first be copied into 700 KB of
// new memory, whose pages alone cost a window's start about 0.4 ms of
// CPU. So the request is written as XChangeProperty writes it, and the
// pixels are sent from where they are. Guarded by the window test that
// reads the property back pixel for pixel.
void
X11IconProperty::Set(Display* dpy, Window window, Atom property,
	const BackendWindow::Icon* icons, int32 count, int32 maxSize)
{
	long units = 0;
	for (int32 index = 0; index < count; index++) {
		if (_IsUsable(icons[index], maxSize))
			units += 2 + (long)icons[index].size * icons[index].size;
	}
	if (units == 0) {
		XDeleteProperty(dpy, window, property);
		return;
	}

	// The names below are the ones Xlib's request macros expect.
	LockDisplay(dpy);
	xChangePropertyReq* req;
	GetReq(ChangeProperty, req);
	req->window = window;
	req->property = property;
	req->type = XA_CARDINAL;
	req->mode = PropModeReplace;
	req->format = 32;
	req->nUnits = units;
	long length = units;
	SetReqLen(req, length, length);
	for (int32 index = 0; index < count; index++) {
		const BackendWindow::Icon& icon = icons[index];
		if (!_IsUsable(icon, maxSize))
			continue;
		CARD32 side[2] = { (CARD32)icon.size, (CARD32)icon.size };
		_XSend(dpy, (const char*)side, sizeof(side));
		_XSend(dpy, (const char*)icon.pixels,
			(long)icon.size * icon.size * sizeof(CARD32));
	}
	UnlockDisplay(dpy);
	SyncHandle();
}


bool
X11IconProperty::_IsUsable(const BackendWindow::Icon& icon, int32 maxSize)
{
	return icon.size > 0 && icon.size <= maxSize && icon.pixels != NULL;
}
