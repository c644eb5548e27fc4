#include <Alert.h>

#include <stdlib.h>
#include <string.h>

// Placed properly once shown, which needs a display.
static const BRect kInitialFrame(100, 100, 409, 179);


static char*
CopyOrNull(const char* text)
{
	return text != NULL ? strdup(text) : NULL;
}


BAlert::BAlert(const char* title, const char* text, const char* button0,
	const char* button1, const char* button2, button_width width,
	alert_type type)
	:
	BWindow(kInitialFrame, title, B_MODAL_WINDOW,
		B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE
			| B_NOT_MINIMIZABLE),
	fText(strdup(text != NULL ? text : "")),
	fButtonWidth(width),
	fType(type)
{
	fButtons[0] = CopyOrNull(button0);
	fButtons[1] = button0 != NULL ? CopyOrNull(button1) : NULL;
	fButtons[2] = fButtons[1] != NULL ? CopyOrNull(button2) : NULL;
}


BAlert::~BAlert()
{
	free(fText);
	for (char* label : fButtons)
		free(label);
}


// Showing an alert and waiting for its button needs the display
// module; without it the alert goes at once.
int32
BAlert::Go()
{
	Lock();
	Quit();
	return B_ERROR;
}


const char*
BAlert::Text() const
{
	return fText;
}


int32
BAlert::CountButtons() const
{
	int32 count = 0;
	while (count < 3 && fButtons[count] != NULL)
		count++;
	return count;
}


const char*
BAlert::ButtonLabel(int32 index) const
{
	if (index < 0 || index >= CountButtons())
		return NULL;
	return fButtons[index];
}


alert_type
BAlert::Type() const
{
	return fType;
}


button_width
BAlert::ButtonWidth() const
{
	return fButtonWidth;
}
