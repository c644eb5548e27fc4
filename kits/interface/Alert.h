#ifndef _ALERT_H
#define _ALERT_H

#include <memory>

#include <Window.h>

class BButton;
class BTextView;

// A modal window with a text and up to three buttons. Go() shows it,
// waits for a button and returns its index, deleting the alert; without
// a display it returns B_ERROR at once.
//
// Layout: the alert is kAlertWidth wide (wider only when its buttons or
// a long text need it), the text wrapped from kTextLeft (kMargin without
// an icon) to kMargin from the right edge, starting kMargin from the
// top; the icon at kIconFrame over a stripe kStripeWidth wide. The
// buttons sit in a row kMargin from the right and bottom edges,
// kButtonSpacing apart, in label order from left to right; the last is
// the default button and has the focus at first.
//
// Keys: Enter presses the default button, Space the focused one; Tab,
// Shift+Tab, Left and Right move the focus between the buttons; Escape
// presses the rightmost button; a key given with SetShortcut() presses
// its button.
class BAlert : public BWindow {
public:
	BAlert(const char* title, const char* text, const char* button0,
		const char* button1 = NULL, const char* button2 = NULL,
		button_width width = B_WIDTH_AS_USUAL,
		alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);

	int32 Go();

	void SetShortcut(int32 index, char key);
	char Shortcut(int32 index) const;

	const char* Text() const;
	BTextView* TextView() const;
	int32 CountButtons() const;
	BButton* ButtonAt(int32 index) const;
	const char* ButtonLabel(int32 index) const;
	alert_type Type() const;
	button_width ButtonWidth() const;

	static const float kAlertWidth;
	static const float kMargin;
	static const float kTextLeft;
	static const float kStripeWidth;
	static const BRect kIconFrame;
	static const float kButtonSpacing;
	static const float kMinButtonWidth;
	static const float kTextButtonGap;

	struct Result;

private:
	friend struct AlertPrivate;
	class AlertView;

	// Posts what to every alert there is, from any thread; an alert is
	// taken off the list before any of it is destroyed.
	static void _PostToAll(uint32 what);

	void _Layout(float width);
	float _ButtonWidth(int32 index) const;
	void _Place();
	bool _HandleKey(BMessage* message);
	void _Press(int32 index);
	void _MoveFocus(int32 direction);
	void _Finish(int32 which);

	char* fText;
	BButton* fButtons[3];
	char fShortcuts[3];
	int32 fButtonCount;
	button_width fButtonWidth;
	alert_type fType;
	AlertView* fView;
	BTextView* fTextView;
	std::shared_ptr<Result> fResult;
};

#endif
