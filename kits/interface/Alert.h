#ifndef _ALERT_H
#define _ALERT_H

#include <Window.h>

// A modal window with a text and up to three buttons. Go() shows it and
// returns the index of the pressed button, deleting the alert; without
// a display it returns B_ERROR at once.
class BAlert : public BWindow {
public:
	BAlert(const char* title, const char* text, const char* button0,
		const char* button1 = NULL, const char* button2 = NULL,
		button_width width = B_WIDTH_AS_USUAL,
		alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	int32 Go();

	const char* Text() const;
	int32 CountButtons() const;
	const char* ButtonLabel(int32 index) const;
	alert_type Type() const;
	button_width ButtonWidth() const;

private:
	char* fText;
	char* fButtons[3];
	button_width fButtonWidth;
	alert_type fType;
};

#endif
