#include <TextControl.h>

#include <stdlib.h>
#include <string.h>

#include <Looper.h>
#include <Message.h>
#include <OS.h>
#include <TextView.h>
#include <Window.h>

// Room between the field's sunken frame and its text view.
const float BTextControl::kFieldInset = 2.0f;
static const float kTextIndent = 2.0f;
static const float kLabelSpacing = 6.0f;


BTextControl::BTextControl(BRect frame, const char* name, const char* label,
	const char* initialText, BMessage* message, uint32 resizingMode,
	uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fLabel(strdup(label != NULL ? label : "")),
	fDivider(0.0f),
	fText(NULL),
	fMessage(message),
	fTarget(NULL)
{
	if (fLabel[0] != '\0')
		fDivider = StringWidth(fLabel) + kLabelSpacing;
	BRect bounds = Bounds();
	BRect textFrame(fDivider + kFieldInset, kFieldInset,
		bounds.right - kFieldInset, bounds.bottom - kFieldInset);
	BRect textRect(kTextIndent, 0, textFrame.Width() - kTextIndent,
		textFrame.Height());
	fText = new BTextView(textFrame, "_input_", textRect,
		B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	fText->SetText(initialText);
	AddChild(fText);
}


BTextControl::~BTextControl()
{
	free(fLabel);
	delete fMessage;
}


// The label left of the divider, its baseline where the field's text
// has its own; a sunken frame around the field.
void
BTextControl::Draw(BRect)
{
	font_height height;
	GetFontHeight(&height);
	BRect field = fText->Frame().InsetByCopy(-1, -1);
	float baseline = fText->Frame().top + fText->TextRect().top
		+ height.ascent;
	SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
	DrawString(fLabel, BPoint(0, baseline));

	rgb_color background = ViewColor();
	SetHighColor(tint_color(background, B_DARKEN_2_TINT));
	StrokeLine(field.LeftTop(), field.RightTop());
	StrokeLine(field.LeftTop(), field.LeftBottom());
	SetHighColor(tint_color(background, B_LIGHTEN_MAX_TINT));
	StrokeLine(field.LeftBottom(), field.RightBottom());
	StrokeLine(field.RightTop(), field.RightBottom());
}


void
BTextControl::MakeFocus(bool focus)
{
	fText->MakeFocus(focus);
}


void
BTextControl::MessageReceived(BMessage* message)
{
	switch (message->what) {
		default:
			BView::MessageReceived(message);
			break;
	}
}


void
BTextControl::SetText(const char* text)
{
	fText->SetText(text);
}


const char*
BTextControl::Text() const
{
	return fText->Text();
}


void
BTextControl::SetLabel(const char* label)
{
	free(fLabel);
	fLabel = strdup(label != NULL ? label : "");
	Invalidate();
}


const char*
BTextControl::Label() const
{
	return fLabel;
}


void
BTextControl::SetDivider(float position)
{
	if (!(position == position))
		return;
	fDivider = position;
	_LayoutTextView();
	Invalidate();
}


float
BTextControl::Divider() const
{
	return fDivider;
}


BTextView*
BTextControl::TextView() const
{
	return fText;
}


void
BTextControl::SetMessage(BMessage* message)
{
	if (message == fMessage)
		return;
	delete fMessage;
	fMessage = message;
}


BMessage*
BTextControl::Message() const
{
	return fMessage;
}


status_t
BTextControl::SetTarget(BHandler* target)
{
	fTarget = target;
	return B_OK;
}


status_t
BTextControl::Invoke(BMessage* message)
{
	if (message == NULL)
		message = fMessage;
	if (message == NULL)
		return B_BAD_VALUE;
	BHandler* target = fTarget != NULL ? fTarget : (BHandler*)Window();
	BLooper* looper = target != NULL ? target->Looper() : NULL;
	if (looper == NULL)
		return B_BAD_HANDLER;
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	return looper->PostMessage(&copy, target);
}


void
BTextControl::_LayoutTextView()
{
	BRect bounds = Bounds();
	float left = bounds.left + fDivider + kFieldInset;
	fText->MoveTo(left, bounds.top + kFieldInset);
	fText->ResizeTo(bounds.right - kFieldInset - left,
		bounds.Height() - 2 * kFieldInset);
	BRect textRect = fText->TextRect();
	textRect.right = fText->Bounds().Width() - kTextIndent;
	fText->SetTextRect(textRect);
}
