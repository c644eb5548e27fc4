#include "X11Keyboard.h"

#include <string.h>

#include <string>

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <InterfaceDefs.h>
#include <UTF8.h>


// Returns 0 for a key that is not special. Keypad variants map to the same codes as the main keys,
// and XK_ISO_Left_Tab is what Shift+Tab commonly produces.
static int32
SpecialKey(KeySym symbol)
{
	switch (symbol) {
		case XK_BackSpace:
			return B_BACKSPACE;
		case XK_Return:
		case XK_KP_Enter:
		case XK_ISO_Enter:
			return B_RETURN;
		case XK_Tab:
		case XK_KP_Tab:
		case XK_ISO_Left_Tab:
			return B_TAB;
		case XK_Escape:
			return B_ESCAPE;
		case XK_Left:
		case XK_KP_Left:
			return B_LEFT_ARROW;
		case XK_Right:
		case XK_KP_Right:
			return B_RIGHT_ARROW;
		case XK_Up:
		case XK_KP_Up:
			return B_UP_ARROW;
		case XK_Down:
		case XK_KP_Down:
			return B_DOWN_ARROW;
		case XK_Delete:
		case XK_KP_Delete:
			return B_DELETE;
		case XK_Home:
		case XK_KP_Home:
			return B_HOME;
		case XK_End:
		case XK_KP_End:
			return B_END;
		case XK_Page_Up:
		case XK_KP_Page_Up:
			return B_PAGE_UP;
		case XK_Page_Down:
		case XK_KP_Page_Down:
			return B_PAGE_DOWN;
		case XK_Insert:
		case XK_KP_Insert:
			return B_INSERT;
	}
	// All function keys share one code; Translate's key->code still tells them apart.
	if (symbol >= XK_F1 && symbol <= XK_F35)
		return B_FUNCTION_KEY;
	return 0;
}


// Latin-1 keysyms equal their code points, and Unicode keysyms carry theirs in the low 24 bits:
// 0x010000e9 gives 0xe9. Control characters and unmapped keysyms give 0.
static uint32
CodePointFor(KeySym symbol)
{
	if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff))
		return (uint32)symbol;
	if ((symbol & 0xff000000) == 0x01000000)
		return (uint32)(symbol & 0x00ffffff);
	if (symbol == XK_EuroSign)
		return 0x20ac;
	return 0;
}


X11Keyboard::X11Keyboard()
	:
	fNumLockMask(0)
{
}


// Num Lock sits on whichever modifier the server's map gives it.
void
X11Keyboard::Update(Display* display)
{
	fNumLockMask = 0;
	KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
	XModifierKeymap* map = XGetModifierMapping(display);
	if (map == NULL)
		return;
	// Unused slots in the map hold keycode 0, so a missing Num Lock key must not be searched for.
	// A match in row 4 gives 1 << 4, which is Mod2Mask.
	for (int modifier = 0; modifier < 8 && numLock != 0; modifier++) {
		for (int index = 0; index < map->max_keypermod; index++) {
			if (map->modifiermap[modifier * map->max_keypermod + index]
					== numLock)
				fNumLockMask = 1u << modifier;
		}
	}
	XFreeModifiermap(map);
}


uint32
X11Keyboard::Modifiers(unsigned int state) const
{
	uint32 modifiers = 0;
	if ((state & ShiftMask) != 0)
		modifiers |= B_SHIFT_KEY;
	// Control counts as the kit's command key too, so one press sets both bits.
	if ((state & ControlMask) != 0)
		modifiers |= B_CONTROL_KEY | B_COMMAND_KEY;
	if ((state & Mod1Mask) != 0)
		modifiers |= B_OPTION_KEY;
	if ((state & LockMask) != 0)
		modifiers |= B_CAPS_LOCK;
	if (fNumLockMask != 0 && (state & fNumLockMask) != 0)
		modifiers |= B_NUM_LOCK;
	return modifiers;
}


// The middle button is X's second but the kit's tertiary. Other buttons, such as those X uses for
// the wheel, give 0.
uint32
X11Keyboard::ButtonFor(unsigned int button)
{
	switch (button) {
		case Button1:
			return B_PRIMARY_MOUSE_BUTTON;
		case Button2:
			return B_TERTIARY_MOUSE_BUTTON;
		case Button3:
			return B_SECONDARY_MOUSE_BUTTON;
		default:
			return 0;
	}
}


uint32
X11Keyboard::Buttons(unsigned int state) const
{
	uint32 buttons = 0;
	if ((state & Button1Mask) != 0)
		buttons |= B_PRIMARY_MOUSE_BUTTON;
	if ((state & Button2Mask) != 0)
		buttons |= B_TERTIARY_MOUSE_BUTTON;
	if ((state & Button3Mask) != 0)
		buttons |= B_SECONDARY_MOUSE_BUTTON;
	return buttons;
}


bool
X11Keyboard::Translate(XKeyEvent& event, XIC inputContext, Key* key) const
{
	memset(key, 0, sizeof(*key));
	key->code = (int32)event.keycode;
	key->modifiers = Modifiers(event.state);

	XKeyEvent plain = event;
	plain.state &= ~ControlMask;
	char latin[8];
	KeySym symbol = NoSymbol;
	int count = XLookupString(&plain, latin, sizeof(latin), &symbol, NULL);

	int32 special = SpecialKey(symbol);
	if (special != 0) {
		key->bytes[0] = (char)special;
		key->numBytes = 1;
	} else if (inputContext != NULL && event.type == KeyPress
		&& (event.state & ControlMask) == 0) {
		// Only a press may go through the input method.
		Status status = 0;
		KeySym composed = NoSymbol;
		int length = Xutf8LookupString(inputContext, &event, key->bytes,
			sizeof(key->bytes) - 1, &composed, &status);
		if ((status == XLookupChars || status == XLookupBoth) && length > 0)
			key->numBytes = length;
		else
			key->bytes[0] = '\0';
	}
	if (key->numBytes == 0) {
		uint32 codePoint = CodePointFor(symbol);
		if (codePoint == 0 && count == 1 && latin[0] >= 0x20 && latin[0] < 0x7f)
			codePoint = (uint8)latin[0];
		std::string text;
		if (codePoint != 0)
			append_code_point(text, codePoint);
		memcpy(key->bytes, text.data(), text.size());
		key->numBytes = (int32)text.size();
	}

	if (symbol >= XK_F1 && symbol <= XK_F12)
		key->code = B_F1_KEY + (int32)(symbol - XK_F1);

	KeySym raw = XLookupKeysym(&event, 0);
	KeySym lower = raw;
	KeySym upper = raw;
	XConvertCase(raw, &lower, &upper);
	key->rawChar = SpecialKey(lower);
	if (key->rawChar == 0)
		key->rawChar = (int32)CodePointFor(lower);
	if (key->rawChar == 0 && key->numBytes == 1)
		key->rawChar = (uint8)key->bytes[0];
	return key->numBytes > 0;
}
