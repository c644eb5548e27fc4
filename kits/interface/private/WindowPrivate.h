#ifndef _WINDOW_PRIVATE_H
#define _WINDOW_PRIVATE_H

#include <Window.h>

// What the other kits' classes and the tests may ask of a BWindow beyond
// its public interface.
struct WindowPrivate {
	static void RenderToCanvas(BWindow* window)
		{ window->_RenderToCanvas(); }
	static const Canvas* GetCanvas(const BWindow* window)
		{ return window->_Canvas(); }
	static void UserResize(BWindow* window, float width, float height)
		{ window->_UserResize(width, height); }
	static bool IsTrackingMenu(const BWindow* window)
		{ return window->_IsTrackingMenu(); }
};

#endif
