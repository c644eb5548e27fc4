#ifndef _X11_CLIPBOARD_H
#define _X11_CLIPBOARD_H

#include <X11/Xlib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include <SupportDefs.h>

#include "X11Atoms.h"

// The CLIPBOARD selection, as UTF-8 text. The backend's own hidden
// window owns it and receives what others send. Every call is made with
// the backend's lock held; GetText lets it go while it waits, so the
// event thread can deliver the owner's answer.
class X11Clipboard {
public:
	X11Clipboard(Display* display, Window window, const X11Atoms& atoms);

	status_t SetText(const char* text, int32 length, Time time);
	status_t GetText(std::unique_lock<std::mutex>& lock, Time time,
		const std::function<void()>& wake, char** text, int32* length);
	// Selection events, and property changes of the window.
	void HandleEvent(const XEvent& event);

	static constexpr int64 kTimeout = 1000000;

private:
	void _Answer(const XSelectionRequestEvent& request);
	bool _Store(Window requestor, Atom property, Atom target);
	void _Convert(Atom target);
	void _Received(const XSelectionEvent& event);
	void _ReadIncrement(Atom property);
	void _Finish(status_t status);

	Display* fDisplay;
	Window fWindow;
	const X11Atoms& fAtoms;
	size_t fMaxPropertyBytes;

	std::string fText;
	bool fOwned;
	Time fOwnedSince;

	std::condition_variable fChanged;
	bool fBusy;
	bool fDone;
	bool fIncremental;
	Atom fTarget;
	Atom fReceivedType;
	Time fRequestTime;
	status_t fStatus;
	std::string fReceived;
};

#endif
