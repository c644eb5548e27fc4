#ifndef _BUTTON_H
#define _BUTTON_H

#include <Control.h>

// A push button: a click, Space while it has the focus, or Enter when it
// is its window's default button, invokes it. The default button has a
// heavier frame.
class BButton : public BControl {
public:
	BButton(BRect frame, const char* name, const char* label,
		BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BButton();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit,
		const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void GetPreferredSize(float* width, float* height);

	virtual void MakeDefault(bool flag);
	bool IsDefault() const;

	// Room around the button's body for the default button's frame.
	static const float kDefaultFrameInset;
	static const float kLabelPadding;

private:
	void _DrawBody(BRect body);
	void _DrawLabel(BRect body);

	bool fDefault;
	bool fTracking;
};

#endif
