/*
 * Turns mouse and key input into calls of Invoke and draws the button to match. A press sets
 * fTracking and switches the value on; moves while tracking switch it off and on as the pointer
 * leaves and returns, and a release invokes only inside the bounds. The value is thus just the
 * pressed look, redrawn through SetValue, while fDefault selects the heavier frame.
 */
#include <Button.h>

#include <math.h>

#include <Window.h>

const float BButton::kDefaultFrameInset = 2.0f;
const float BButton::kLabelPadding = 10.0f;
static const float kBodyVerticalPadding = 3.0f;


BButton::BButton(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags),
	fDefault(false),
	fTracking(false)
{
}


BButton::~BButton()
{
}


void
BButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	if (fDefault)
		Window()->SetDefaultButton(this);
}


void
BButton::Draw(BRect)
{
	BRect bounds = Bounds();
	BRect body = bounds.InsetByCopy(kDefaultFrameInset, kDefaultFrameInset);
	SetDrawingMode(B_OP_COPY);
	if (fDefault) {
		SetHighColor(tint_color(ViewColor(), B_DARKEN_4_TINT));
		// Two one-pixel outlines fill the ring of kDefaultFrameInset pixels that the body leaves
		// free.
		StrokeRect(bounds);
		StrokeRect(bounds.InsetByCopy(1, 1));
	}
	_DrawBody(body);
	_DrawLabel(body);
}


// A raised face, lit from the top left; pressed, it lies flat and dark.
void
BButton::_DrawBody(BRect body)
{
	rgb_color panel = ViewColor();
	bool pressed = Value() == B_CONTROL_ON;
	SetHighColor(tint_color(panel, IsEnabled() ? B_DARKEN_4_TINT
		: B_DARKEN_2_TINT));
	StrokeRect(body);
	BRect face = body.InsetByCopy(1, 1);
	SetHighColor(pressed ? tint_color(panel, B_DARKEN_2_TINT)
		: tint_color(panel, B_LIGHTEN_1_TINT));
	FillRect(face);
	if (pressed)
		return;
	SetHighColor(tint_color(panel, B_LIGHTEN_MAX_TINT));
	StrokeLine(face.LeftTop(), face.RightTop());
	StrokeLine(face.LeftTop(), face.LeftBottom());
	SetHighColor(tint_color(panel, B_DARKEN_1_TINT));
	StrokeLine(face.LeftBottom(), face.RightBottom());
	StrokeLine(face.RightTop(), face.RightBottom());
}


// The label in the middle; the focus mark is a line under it.
void
BButton::_DrawLabel(BRect body)
{
	font_height height;
	GetFontHeight(&height);
	const char* label = Label();
	float width = StringWidth(label);
	// Adding 0.5 before floorf rounds to the nearest pixel: a body from 2, 63 wide, and a label 40
	// wide give 2 + 11.5 + 0.5 = 14.
	float x = floorf(body.left + (body.Width() - width) / 2 + 0.5f);
	float baseline = floorf((body.top + body.bottom) / 2
		+ (height.ascent - height.descent) / 2 + 0.5f);
	SetHighColor(IsEnabled() ? ui_color(B_CONTROL_TEXT_COLOR)
		: tint_color(ViewColor(), B_DISABLED_LABEL_TINT));
	SetLowColor(ViewColor());
	DrawString(label, BPoint(x, baseline));
	if (!IsFocusMarked())
		return;
	SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
	StrokeLine(BPoint(x, baseline + 3), BPoint(x + width - 1, baseline + 3));
}


void
BButton::MouseDown(BPoint)
{
	if (!IsEnabled())
		return;
	fTracking = true;
	SetValue(B_CONTROL_ON);
}


void
BButton::MouseUp(BPoint where)
{
	if (!fTracking)
		return;
	fTracking = false;
	// Off before Invoke, which posts the current value: a click's message carries be:value 0.
	SetValue(B_CONTROL_OFF);
	if (Bounds().Contains(where))
		Invoke();
}


void
BButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (fTracking)
		SetValue(Bounds().Contains(where) ? B_CONTROL_ON : B_CONTROL_OFF);
}


void
BButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_RETURN)) {
		if (IsEnabled())
			Invoke();
		// A disabled button uses up the key too.
		return;
	}
	BView::KeyDown(bytes, numBytes);
}


void
BButton::GetPreferredSize(float* width, float* height)
{
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	// The ring and the body's outline on both sides, 6 in all, counted for each button so that
	// MakeDefault does not change the size. A label 40 wide gives 66.
	float inset = 2 * (kDefaultFrameInset + 1);
	if (width != NULL)
		*width = ceilf(StringWidth(Label()) + 2 * kLabelPadding + inset);
	if (height != NULL) {
		*height = ceilf(fontHeight.ascent + fontHeight.descent
			+ 2 * kBodyVerticalPadding + inset);
	}
}


void
BButton::MakeDefault(bool flag)
{
	if (flag == fDefault)
		return;
	// Set before the window is told, so that a call back with the same flag returns at once.
	fDefault = flag;
	Invalidate();
	BWindow* window = Window();
	if (window == NULL)
		return;
	// A button that has meanwhile taken this one's place stays the window's default.
	if (flag)
		window->SetDefaultButton(this);
	else if (window->DefaultButton() == this)
		window->SetDefaultButton(NULL);
}


bool
BButton::IsDefault() const
{
	return fDefault;
}
