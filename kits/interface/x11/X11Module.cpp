// The module's entry: the loader in DisplayBackend.cpp finds it by name.
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>

#include <mutex>

#include "X11Backend.h"
#include "X11FontChooser.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))


static status_t
RingBell()
{
	X11Backend* backend = X11Backend::Current();
	if (backend == NULL)
		return B_NO_DISPLAY;
	backend->Beep();
	return B_OK;
}


MODULE_EXPORT DisplayBackend*
mossgate_display_module(int32 interfaceVersion, const DisplayModuleHost* host)
{
	static std::mutex sLock;
	static bool sHostServed = false;
	if (interfaceVersion != kDisplayBackendVersion)
		return NULL;
	std::lock_guard<std::mutex> guard(sLock);
	// The window's, the event and the font threads allocate little and
	// seldom: one heap for all of them spares each its own arena, whose
	// pages would stay with the process.
	mallopt(M_ARENA_MAX, 1);
	bool trace = getenv("MOSSGATE_DISPLAY_TRACE") != NULL;
	double start = trace_milliseconds();
	if (trace)
		fprintf(stderr, "module entry at %.2f ms\n", start);
	X11Backend* backend = X11Backend::Open();
	if (backend == NULL)
		return NULL;
	if (trace) {
		fprintf(stderr, "display opened in %.1f ms\n",
			trace_milliseconds() - start);
	}
	if (host != NULL && host->version >= 1 && !sHostServed) {
		sHostServed = true;
		X11FontChooser::Choose(host, backend);
		host->setBeepHook(RingBell);
		if (host->version >= 2)
			backend->SetDisplayLostHook(host->displayLost);
	}
	return backend;
}


MODULE_EXPORT void
mossgate_display_abandon()
{
	X11Backend::Abandon();
}
