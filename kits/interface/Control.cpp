/*
 * Keeps a control's label, value and enabled state and invalidates the view when they change.
 * Setting them sends no message; that is left to Invoke. A disabled control refuses the focus and
 * does not act on Space. fLabel is the control's own copy, with NULL turned into an empty string.
 */
#include <Control.h>

#include <stdlib.h>
#include <string.h>

#include <Message.h>
#include <Window.h>


BControl::BControl(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	BInvoker(message, NULL),
	fLabel(strdup(label != NULL ? label : "")),
	fValue(B_CONTROL_OFF),
	fEnabled(true)
{
}


BControl::~BControl()
{
	free(fLabel);
}


void
BControl::AttachedToWindow()
{
	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
	SetLowColor(ViewColor());
}



void
BControl::MakeFocus(bool focus)
{
	if (focus && !fEnabled)
		return;
	BView::MakeFocus(focus);
}


// Space works the control, as a click would.
void
BControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && bytes[0] == B_SPACE && fEnabled) {
		// The value changes first, so the message carries the new one: be:value 1 if it was off.
		SetValue(fValue == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
		Invoke();
		return;
	}
	BView::KeyDown(bytes, numBytes);
}


void
BControl::SetLabel(const char* label)
{
	free(fLabel);
	fLabel = strdup(label != NULL ? label : "");
	Invalidate();
}


const char*
BControl::Label() const
{
	return fLabel;
}


void
BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
}


int32
BControl::Value() const
{
	return fValue;
}


void
BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	// MakeFocus turns a disabled control away only when it asks for the focus, so giving it up
	// still works here.
	if (!enabled && IsFocus())
		MakeFocus(false);
	Invalidate();
}


bool
BControl::IsEnabled() const
{
	return fEnabled;
}


// Posts a copy of the message with the time, the control and its value.
status_t
BControl::Invoke(BMessage* message)
{
	return PostCopy(message, Window(), this, "be:value", fValue);
}


bool
BControl::IsFocusMarked() const
{
	return IsFocus() && fEnabled;
}
