/*
 * Turns mouse and key events into messages and posts them. Each handler picks a message code and
 * passes its arguments to one of two helpers, which fill in the fields and call Post.
 */
#include <EventLink.h>

#include <string.h>

#include <AppDefs.h>
#include <Message.h>


void
EventLink::MouseDown(BPoint where, uint32 buttons, uint32 modifiers,
	int32 clicks)
{
	_PostMouse(B_MOUSE_DOWN, where, buttons, modifiers, clicks);
}


void
EventLink::MouseUp(BPoint where, uint32 buttons, uint32 modifiers)
{
	_PostMouse(B_MOUSE_UP, where, buttons, modifiers, -1);
}


void
EventLink::MouseMoved(BPoint where, uint32 buttons, uint32 modifiers)
{
	_PostMouse(B_MOUSE_MOVED, where, buttons, modifiers, -1);
}


void
EventLink::KeyDown(const char* bytes, int32 numBytes, int32 key,
	int32 rawChar, uint32 modifiers)
{
	_PostKey(B_KEY_DOWN, bytes, numBytes, key, rawChar, modifiers);
}


void
EventLink::KeyUp(const char* bytes, int32 numBytes, int32 key, int32 rawChar,
	uint32 modifiers)
{
	_PostKey(B_KEY_UP, bytes, numBytes, key, rawChar, modifiers);
}


// Does nothing here; _PostMouse calls it with the position and buttons before it builds the
// message.
void
EventLink::MouseAt(BPoint, uint32)
{
}


// Only a press carries a click count.
void
EventLink::_PostMouse(uint32 what, BPoint where, uint32 buttons,
	uint32 modifiers, int32 clicks)
{
	MouseAt(where, buttons);
	BMessage message(what);
	message.AddPoint("where", where);
	message.AddInt32("buttons", (int32)buttons);
	message.AddInt32("modifiers", (int32)modifiers);
	if (clicks >= 0)
		message.AddInt32("clicks", clicks);
	Post(message);
}


void
EventLink::_PostKey(uint32 what, const char* bytes, int32 numBytes, int32 key,
	int32 rawChar, uint32 modifiers)
{
	BMessage message(what);
	char text[16] = { 0 };
	// At most 15 bytes are copied into the zeroed buffer, so a terminator always remains: 20 bytes
	// are cut to 15. NULL or a count of zero still sends an empty "bytes" string.
	if (bytes != NULL && numBytes > 0)
		memcpy(text, bytes, min_c(numBytes, (int32)sizeof(text) - 1));
	message.AddString("bytes", text);
	message.AddInt32("key", key);
	message.AddInt32("raw_char", rawChar);
	message.AddInt32("modifiers", (int32)modifiers);
	Post(message);
}
