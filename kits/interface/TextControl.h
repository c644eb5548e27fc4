#ifndef _TEXT_CONTROL_H
#define _TEXT_CONTROL_H

#include <View.h>

class BMessage;
class BTextView;

// A label and, right of the divider, a one-line text field held in a
// child text view.
class BTextControl : public BView {
public:
	BTextControl(BRect frame, const char* name, const char* label,
		const char* initialText, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BTextControl();

	virtual void Draw(BRect updateRect);
	virtual void MakeFocus(bool focus = true);
	virtual void MessageReceived(BMessage* message);

	virtual void SetText(const char* text);
	const char* Text() const;
	virtual void SetLabel(const char* label);
	const char* Label() const;
	virtual void SetDivider(float position);
	float Divider() const;
	BTextView* TextView() const;

	// The control owns its message.
	void SetMessage(BMessage* message);
	BMessage* Message() const;
	status_t SetTarget(BHandler* target);
	status_t Invoke(BMessage* message = NULL);

	static const float kFieldInset;

private:
	void _LayoutTextView();

	char* fLabel;
	float fDivider;
	BTextView* fText;
	BMessage* fMessage;
	BHandler* fTarget;
};

#endif
