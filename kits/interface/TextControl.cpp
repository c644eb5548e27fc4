#include <TextControl.h>

#include <string.h>

#include <Message.h>
#include <TextView.h>
#include <Window.h>

// Room between the field's sunken frame and its text view.
const float BTextControl::kFieldInset = 2.0f;
static const float kTextIndent = 2.0f;
static const float kLabelSpacing = 6.0f;


// The field: one line, where Enter invokes the control and Tab is left
// to the window; the control's frame shows its focus.
class BTextControl::TextInput : public BTextView {
public:
	TextInput(BTextControl* control, BRect frame, BRect textRect)
		:
		BTextView(frame, "_input_", textRect,
			B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
			B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS),
		fControl(control),
		fChanged(false)
	{
	}

	virtual void KeyDown(const char* bytes, int32 numBytes)
	{
		if (numBytes == 1 && bytes[0] == B_RETURN) {
			fChanged = false;
			fControl->Invoke();
			return;
		}
		if (numBytes == 1 && (bytes[0] == B_UP_ARROW || bytes[0] == B_DOWN_ARROW))
			return;
		int32 length = TextLength();
		std::string before(Text(), length);
		BTextView::KeyDown(bytes, numBytes);
		if (before != Text()) {
			fChanged = true;
			fControl->_Tell(fControl->fModificationMessage);
		}
	}

	// Coming in by the keyboard selects the whole text; a click then
	// puts the caret where it went.
	virtual void MakeFocus(bool focus)
	{
		bool had = IsFocus();
		BTextView::MakeFocus(focus);
		if (focus && !had)
			SelectAll();
		if (!focus && had && fChanged) {
			fChanged = false;
			fControl->Invoke();
		}
		fControl->Invalidate();
	}

	// The text rectangle keeps its indent as the field grows or shrinks.
	virtual void FrameResized(float width, float height)
	{
		BRect textRect = TextRect();
		textRect.right = width - kTextIndent;
		SetTextRect(textRect);
		BTextView::FrameResized(width, height);
	}

	void ClearChanged() { fChanged = false; }

private:
	virtual bool _WantsNavigationKey(char) const { return false; }

	virtual void _TextRefused()
	{
		fControl->_Tell(fControl->fRefusalMessage);
	}

	BTextControl* fControl;
	bool fChanged;
};


BTextControl::BTextControl(BRect frame, const char* name, const char* label,
	const char* initialText, BMessage* message, uint32 resizingMode,
	uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode,
		flags & ~(uint32)B_NAVIGABLE),
	fDivider(0.0f),
	fText(NULL),
	fModificationMessage(NULL),
	fRefusalMessage(NULL)
{
	if (Label()[0] != '\0')
		fDivider = StringWidth(Label()) + kLabelSpacing;
	BRect bounds = Bounds();
	BRect textFrame(fDivider + kFieldInset, kFieldInset,
		bounds.right - kFieldInset, bounds.bottom - kFieldInset);
	BRect textRect(kTextIndent, 0, textFrame.Width() - kTextIndent,
		textFrame.Height());
	fText = new TextInput(this, textFrame, textRect);
	fText->SetText(initialText);
	AddChild(fText);
}


BTextControl::~BTextControl()
{
	delete fModificationMessage;
	delete fRefusalMessage;
}


// The label left of the divider, its baseline where the field's text
// has its own; a sunken frame around the field, drawn in the keyboard
// navigation colour while the field has the focus.
void
BTextControl::Draw(BRect)
{
	font_height height;
	GetFontHeight(&height);
	BRect field = fText->Frame().InsetByCopy(-1, -1);
	float baseline = fText->Frame().top + fText->TextRect().top
		+ height.ascent;
	SetHighColor(IsEnabled() ? ui_color(B_PANEL_TEXT_COLOR)
		: tint_color(ViewColor(), B_DISABLED_LABEL_TINT));
	SetLowColor(ViewColor());
	DrawString(Label(), BPoint(0, baseline));

	if (fText->IsFocus()) {
		SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
		StrokeRect(field);
		return;
	}
	rgb_color background = ViewColor();
	SetHighColor(tint_color(background, B_DARKEN_2_TINT));
	StrokeLine(field.LeftTop(), field.RightTop());
	StrokeLine(field.LeftTop(), field.LeftBottom());
	SetHighColor(tint_color(background, B_LIGHTEN_MAX_TINT));
	StrokeLine(field.LeftBottom(), field.RightBottom());
	StrokeLine(field.RightTop(), field.RightBottom());
}


// A click on the label or the frame puts the caret at the text's end.
void
BTextControl::MouseDown(BPoint)
{
	if (!IsEnabled())
		return;
	fText->MakeFocus(true);
	fText->Select(fText->TextLength(), fText->TextLength());
}


void
BTextControl::MakeFocus(bool focus)
{
	if (focus && !IsEnabled())
		return;
	fText->MakeFocus(focus);
}



void
BTextControl::SetEnabled(bool enabled)
{
	BControl::SetEnabled(enabled);
	fText->MakeEditable(enabled);
	fText->MakeSelectable(enabled);
	if (!enabled && fText->IsFocus())
		fText->MakeFocus(false);
	fText->SetFlags(enabled ? fText->Flags() | B_NAVIGABLE
		: fText->Flags() & ~(uint32)B_NAVIGABLE);
}


void
BTextControl::SetText(const char* text)
{
	fText->SetText(text);
	fText->ClearChanged();
}


const char*
BTextControl::Text() const
{
	return fText->Text();
}


void
BTextControl::SetLabel(const char* label)
{
	BControl::SetLabel(label);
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
BTextControl::SetModificationMessage(BMessage* message)
{
	delete fModificationMessage;
	fModificationMessage = message;
}


BMessage*
BTextControl::ModificationMessage() const
{
	return fModificationMessage;
}


void
BTextControl::SetRefusalMessage(BMessage* message)
{
	delete fRefusalMessage;
	fRefusalMessage = message;
}


BMessage*
BTextControl::RefusalMessage() const
{
	return fRefusalMessage;
}


// Invoke() without a message would send the control's own.
void
BTextControl::_Tell(BMessage* message)
{
	if (message != NULL)
		Invoke(message);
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
