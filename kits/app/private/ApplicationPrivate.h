#ifndef _APPLICATION_PRIVATE_H
#define _APPLICATION_PRIVATE_H

#include <Application.h>

// What the other kits and the tests may ask of a BApplication beyond its
// public interface.
struct ApplicationPrivate {
	static void RegisterWindow(BApplication* app, BWindow* window)
		{ app->_RegisterWindow(window); }
	static void UnregisterWindow(BApplication* app, BWindow* window)
		{ app->_UnregisterWindow(window); }
	static void WatchSignals(BApplication* app)
		{ app->_WatchSignals(); }
	static void SetQuitSignalHook(void (*hook)())
		{ BApplication::_SetQuitSignalHook(hook); }
	static void SetCommandLine(BApplication* app, int argc,
			const char* const* argv)
		{ app->_SetCommandLine(argc, argv); }
};

#endif
