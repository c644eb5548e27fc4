#ifndef _TEXT_CONTROL_H
#define _TEXT_CONTROL_H

#include <Control.h>

class BMessage;
class BTextView;

// A label and, right of the divider, a one-line text field held in a
// child text view, which takes the keyboard focus for the control. Enter
// in the field, or leaving it after a change, invokes the control. The
// modification message goes out after every change the user makes to
// the text, the refusal message when typed or pasted text was refused
// for the text view's byte limit (SetMaxBytes()); both go where the
// control's own message goes, and the control owns them.
class BTextControl : public BControl {
public:
	BTextControl(BRect frame, const char* name, const char* label,
		const char* initialText, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BTextControl();

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MakeFocus(bool focus = true);
	virtual void SetEnabled(bool enabled);

	virtual void SetText(const char* text);
	const char* Text() const;
	virtual void SetLabel(const char* label);
	virtual void SetDivider(float position);
	float Divider() const;
	BTextView* TextView() const;

	void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const;
	void SetRefusalMessage(BMessage* message);
	BMessage* RefusalMessage() const;

	static const float kFieldInset;

private:
	class TextInput;
	friend class TextInput;

	void _LayoutTextView();
	void _Tell(BMessage* message);

	float fDivider;
	TextInput* fText;
	BMessage* fModificationMessage;
	BMessage* fRefusalMessage;
};

#endif
