#ifndef _X11_ICON_PROPERTY_H
#define _X11_ICON_PROPERTY_H

#include <X11/Xlib.h>

#include "DisplayBackend.h"

// _NET_WM_ICON: for each icon its width and height, then its pixels as
// 0xAARRGGBB, each a CARDINAL of 32 bits.
class X11IconProperty {
public:
	// Replaces the window's property with the icons whose size lies from
	// 1 to maxSize and that have pixels; deletes it when there are none.
	// The caller holds the backend's lock.
	static void Set(Display* display, Window window, Atom property,
		const BackendWindow::Icon* icons, int32 count, int32 maxSize);

private:
	static bool _IsUsable(const BackendWindow::Icon& icon, int32 maxSize);
};

#endif
