#ifndef _X11_KEYBOARD_H
#define _X11_KEYBOARD_H

#include <X11/Xlib.h>

#include <SupportDefs.h>

// Turns X key events into the kit's bytes, modifiers and raw characters.
// Control is the command key on this host, as Linux users expect, and
// it leaves the character alone: Ctrl+Q gives "q" with B_COMMAND_KEY and
// B_CONTROL_KEY. This is the one place that decides it: the kits read
// only B_COMMAND_KEY.
class X11Keyboard {
public:
	struct Key {
		char bytes[16];
		int32 numBytes;
		int32 code;
		int32 rawChar;
		uint32 modifiers;
	};

	X11Keyboard();

	void Update(Display* display);
	uint32 Modifiers(unsigned int state) const;
	uint32 Buttons(unsigned int state) const;
	// False for a key that gives no character, such as Shift alone. The
	// input context, when there is one, composes a key press's text.
	bool Translate(XKeyEvent& event, XIC inputContext, Key* key) const;

	static uint32 ButtonFor(unsigned int button);

private:
	unsigned int fNumLockMask;
};

#endif
