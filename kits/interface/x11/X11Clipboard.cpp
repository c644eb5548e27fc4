#include "X11Clipboard.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Xatom.h>

#include <chrono>

#include <UTF8.h>

// Whatever another client sends beyond this is refused.
static const size_t kMaxReceivedBytes = 64 * 1024 * 1024;


// Code points from 0x100 up have no Latin-1 byte and become '?': U+20AC, for instance. The loop
// ends only because next_code_point moves offset forward.
static std::string
Latin1FromUTF8(const std::string& text)
{
	std::string latin;
	int32 length = (int32)text.size();
	for (int32 offset = 0; offset < length;) {
		uint32 codePoint = next_code_point(text.data(), length, &offset);
		latin += codePoint < 0x100 ? (char)codePoint : '?';
	}
	return latin;
}


static std::string
UTF8FromLatin1(const std::string& latin)
{
	std::string text;
	for (char byte : latin)
		append_code_point(text, (uint8)byte);
	return text;
}


X11Clipboard::X11Clipboard(Display* display, Window window,
	const X11Atoms& atoms)
	:
	fDisplay(display),
	fWindow(window),
	fAtoms(atoms),
	fOwned(false),
	fOwnedSince(CurrentTime),
	fBusy(false),
	fDone(false),
	fIncremental(false),
	fTarget(None),
	fReceivedType(None),
	fRequestTime(CurrentTime),
	fStatus(B_ERROR)
{
	// Both calls count in units of four bytes, and the extended one gives 0 when the server lacks
	// big requests. With 65535 units the limit is 65535 * 4 - 1024 = 261116 bytes.
	long units = XExtendedMaxRequestSize(display);
	if (units == 0)
		units = XMaxRequestSize(display);
	// A property change request carries its own header too.
	fMaxPropertyBytes = (size_t)units * 4 - 1024;
}


// The event time makes the server order our claim among the others';
// when it is older than the last change, the current time still wins.
status_t
X11Clipboard::SetText(const char* text, int32 length, Time time)
{
	if (text == NULL)
		return B_BAD_VALUE;
	// A negative length means that text ends at its NUL.
	fText.assign(text, length < 0 ? strlen(text) : (size_t)length);
	XSetSelectionOwner(fDisplay, fAtoms.clipboard, fWindow, time);
	// XSetSelectionOwner reports no refusal, so the server has to be asked who the owner is now.
	if (XGetSelectionOwner(fDisplay, fAtoms.clipboard) != fWindow
		&& time != CurrentTime) {
		time = CurrentTime;
		XSetSelectionOwner(fDisplay, fAtoms.clipboard, fWindow, time);
	}
	fOwned = XGetSelectionOwner(fDisplay, fAtoms.clipboard) == fWindow;
	fOwnedSince = time;
	if (!fOwned) {
		fText.clear();
		return B_ERROR;
	}
	return B_OK;
}


// On success the caller owns a malloc'ed, NUL-terminated copy; length leaves out the NUL.
status_t
X11Clipboard::GetText(std::unique_lock<std::mutex>& lock, Time time,
	const std::function<void()>& wake, char** text, int32* length)
{
	if (text == NULL || length == NULL)
		return B_BAD_VALUE;
	// One deadline covers both waits: after 300 ms spent on another thread's request, 700 ms
	// remain for our own.
	auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::microseconds(kTimeout);
	if (!fChanged.wait_until(lock, deadline, [this]() { return !fBusy; }))
		return B_TIMED_OUT;

	// The server knows who owns the clipboard now; our SelectionClear may
	// still be waiting in the queue.
	Window owner = XGetSelectionOwner(fDisplay, fAtoms.clipboard);
	if (fOwned && owner != fWindow) {
		fOwned = false;
		fText.clear();
	}

	std::string result;
	status_t status = B_OK;
	if (fOwned)
		result = fText;
	else if (owner == None)
		return B_ENTRY_NOT_FOUND;
	else {
		fBusy = true;
		fDone = false;
		fIncremental = false;
		fReceived.clear();
		fRequestTime = time;
		_Convert(fAtoms.utf8String);
		// The wait below releases the lock without flushing, so the request could otherwise stay
		// in Xlib's buffer until the deadline.
		XFlush(fDisplay);
		wake();
		if (fChanged.wait_until(lock, deadline, [this]() { return fDone; }))
			status = fStatus;
		else
			status = B_TIMED_OUT;
		if (status == B_OK) {
			result = fReceivedType == XA_STRING ? UTF8FromLatin1(fReceived)
				: fReceived;
		}
		// This runs after a timeout too: with fBusy false, _Received discards a late answer, and a
		// thread held at the first wait can go on.
		fBusy = false;
		fDone = false;
		fReceived.clear();
		fChanged.notify_all();
	}
	if (status != B_OK)
		return status;

	*text = (char*)malloc(result.size() + 1);
	if (*text == NULL)
		return B_NO_MEMORY;
	memcpy(*text, result.data(), result.size());
	(*text)[result.size()] = '\0';
	*length = (int32)result.size();
	return B_OK;
}


void
X11Clipboard::HandleEvent(const XEvent& event)
{
	switch (event.type) {
		case SelectionRequest:
			_Answer(event.xselectionrequest);
			break;
		case SelectionNotify:
			if (event.xselection.requestor == fWindow
				&& event.xselection.selection == fAtoms.clipboard)
				_Received(event.xselection);
			break;
		case SelectionClear:
			if (event.xselectionclear.window == fWindow
				&& event.xselectionclear.selection == fAtoms.clipboard) {
				fOwned = false;
				fText.clear();
			}
			break;
		case PropertyNotify:
			// Deletions raise this event as well, hence the state check. fIncremental keeps the
			// first value of the property for _Received, which must see it before any piece is
			// read.
			if (event.xproperty.window == fWindow
				&& event.xproperty.atom == fAtoms.selectionProperty
				&& event.xproperty.state == PropertyNewValue && fBusy
				&& !fDone && fIncremental)
				_ReadIncrement(event.xproperty.atom);
			break;
	}
}


// A reply goes out even when nothing was stored; its property is then None, which tells the
// requestor of the refusal. The data must be in place before the reply is sent.
void
X11Clipboard::_Answer(const XSelectionRequestEvent& request)
{
	XSelectionEvent reply;
	memset(&reply, 0, sizeof(reply));
	reply.type = SelectionNotify;
	reply.display = fDisplay;
	reply.requestor = request.requestor;
	reply.selection = request.selection;
	reply.target = request.target;
	reply.property = None;
	reply.time = request.time;

	// An obsolete requestor names no property: the target stands in.
	Atom property = request.property != None ? request.property
		: request.target;
	if (fOwned && request.selection == fAtoms.clipboard
		&& request.owner == fWindow
		&& _Store(request.requestor, property, request.target))
		reply.property = property;
	XSendEvent(fDisplay, request.requestor, False, NoEventMask,
		(XEvent*)&reply);
}


bool
X11Clipboard::_Store(Window requestor, Atom property, Atom target)
{
	if (target == fAtoms.targets) {
		// Xlib takes format 32 data as an array of longs, even where a long has 64 bits; Atom and
		// the time below fit that.
		Atom targets[] = { fAtoms.targets, fAtoms.utf8String, XA_STRING,
			fAtoms.text, fAtoms.timestamp };
		XChangeProperty(fDisplay, requestor, property, XA_ATOM, 32,
			PropModeReplace, (const unsigned char*)targets,
			sizeof(targets) / sizeof(targets[0]));
		return true;
	}
	if (target == fAtoms.timestamp) {
		long time = (long)fOwnedSince;
		XChangeProperty(fDisplay, requestor, property, XA_INTEGER, 32,
			PropModeReplace, (const unsigned char*)&time, 1);
		return true;
	}
	std::string data;
	Atom type;
	// TEXT leaves the encoding to the owner, so the property's type names the one used.
	if (target == fAtoms.utf8String || target == fAtoms.text) {
		data = fText;
		type = fAtoms.utf8String;
	} else if (target == XA_STRING) {
		data = Latin1FromUTF8(fText);
		type = XA_STRING;
	} else
		return false;
	// Text too long for one property is not handed out in pieces.
	if (data.size() > fMaxPropertyBytes || data.size() > INT_MAX)
		return false;
	XChangeProperty(fDisplay, requestor, property, type, 8, PropModeReplace,
		(const unsigned char*)data.data(), (int)data.size());
	return true;
}


void
X11Clipboard::_Convert(Atom target)
{
	// _Received looks at fTarget to tell whether the Latin-1 attempt is still to come. Deleting
	// the property first keeps leftovers of an earlier transfer from being read as this answer.
	fTarget = target;
	XDeleteProperty(fDisplay, fWindow, fAtoms.selectionProperty);
	XConvertSelection(fDisplay, fAtoms.clipboard, target,
		fAtoms.selectionProperty, fWindow, fRequestTime);
}


void
X11Clipboard::_Received(const XSelectionEvent& event)
{
	// Nobody waits for this answer any more, but its property still has to be removed.
	if (!fBusy || fDone) {
		if (event.property != None)
			XDeleteProperty(fDisplay, fWindow, event.property);
		return;
	}
	if (event.property == None) {
		// An owner that knows no UTF8_STRING may still have Latin-1.
		if (fTarget == fAtoms.utf8String)
			_Convert(XA_STRING);
		else
			_Finish(B_BAD_TYPE);
		return;
	}

	Atom type = None;
	int format = 0;
	unsigned long count = 0;
	unsigned long remaining = 0;
	unsigned char* data = NULL;
	// The length is in units of four bytes: 64 MiB gives 16777216. The server deletes the property
	// only when the read left nothing behind.
	if (XGetWindowProperty(fDisplay, fWindow, event.property, 0,
			(long)(kMaxReceivedBytes / 4), True, AnyPropertyType, &type,
			&format, &count, &remaining, &data) != Success) {
		_Finish(B_IO_ERROR);
		return;
	}
	if (type == fAtoms.incr) {
		// Deleting the property asked the owner for the first piece.
		fIncremental = true;
		fReceivedType = None;
	} else if (format != 8 || remaining > 0)
		_Finish(format != 8 ? B_BAD_TYPE : B_NO_MEMORY);
	else {
		fReceived.assign((const char*)data, count);
		fReceivedType = type;
		_Finish(B_OK);
	}
	if (data != NULL)
		XFree(data);
}


void
X11Clipboard::_ReadIncrement(Atom property)
{
	Atom type = None;
	int format = 0;
	unsigned long count = 0;
	unsigned long remaining = 0;
	unsigned char* data = NULL;
	if (XGetWindowProperty(fDisplay, fWindow, property, 0,
			(long)(kMaxReceivedBytes / 4), True, AnyPropertyType, &type,
			&format, &count, &remaining, &data) != Success) {
		_Finish(B_IO_ERROR);
		return;
	}
	// An empty piece marks the end of an incremental transfer. Each read deletes the property,
	// which asks the owner for the next piece, and the size check covers the sum of all pieces.
	if (count == 0)
		_Finish(B_OK);
	else if (format != 8 || remaining > 0
		|| fReceived.size() + count > kMaxReceivedBytes)
		_Finish(format != 8 ? B_BAD_TYPE : B_NO_MEMORY);
	else {
		fReceived.append((const char*)data, count);
		fReceivedType = type;
	}
	if (data != NULL)
		XFree(data);
}


// notify_all is needed because threads waiting for fBusy and for fDone share fChanged.
void
X11Clipboard::_Finish(status_t status)
{
	fStatus = status;
	fDone = true;
	fChanged.notify_all();
}
