#ifndef _EVENT_LINK_H
#define _EVENT_LINK_H

#include <DisplayBackend.h>

class BMessage;

// Kit-private: turns a backend window's mouse and key events into the
// kit's messages. A subclass says where the messages go and answers the
// window events it cares about.
class EventLink : public BackendWindowListener {
public:
	virtual void MouseDown(BPoint where, uint32 buttons, uint32 modifiers,
		int32 clicks);
	virtual void MouseUp(BPoint where, uint32 buttons, uint32 modifiers);
	virtual void MouseMoved(BPoint where, uint32 buttons, uint32 modifiers);
	virtual void KeyDown(const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers);
	virtual void KeyUp(const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers);

protected:
	virtual void Post(BMessage& message) = 0;
	// Called before each mouse message is posted.
	virtual void MouseAt(BPoint where, uint32 buttons);

private:
	void _PostMouse(uint32 what, BPoint where, uint32 buttons,
		uint32 modifiers, int32 clicks);
	void _PostKey(uint32 what, const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers);
};

#endif
