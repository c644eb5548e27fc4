/*
 * Draws a fancy, plain or absent border with a label set into its top edge. Draw takes the frame's
 * top from _BorderTop, strokes the border and only then calls _DrawLabel, whose filled patch
 * breaks the line behind the text; the other order would strike the text through. The setters
 * store the new state and invalidate the view. The border shades are tints of the view colour,
 * which comes from the parent.
 */
#include <Box.h>

#include <stdlib.h>
#include <string.h>

#include <Message.h>

static const float kLabelInset = 10.0f;
static const float kLabelGap = 2.0f;


BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
	border_style border)
	:
	BView(frame, name, resizingMode, flags),
	fBorder(border),
	fLabel(NULL)
{
}


BBox::~BBox()
{
	free(fLabel);
}


void
BBox::AttachedToWindow()
{
	if (BView* parent = Parent()) {
		SetViewColor(parent->ViewColor());
		SetLowColor(parent->ViewColor());
	}
}


void
BBox::Draw(BRect)
{
	BRect frame = Bounds();
	frame.top = _BorderTop();
	switch (fBorder) {
		case B_FANCY_BORDER:
			_DrawFancyFrame(frame);
			break;
		case B_PLAIN_BORDER:
			_DrawPlainFrame(frame);
			break;
		case B_NO_BORDER:
			break;
	}
	_DrawLabel();
}


void
BBox::FrameResized(float, float)
{
	// The right and bottom lines move with the bounds, so redrawing just the uncovered strip would
	// leave the old ones behind.
	Invalidate();
}



void
BBox::SetBorder(border_style border)
{
	fBorder = border;
	Invalidate();
}


border_style
BBox::Border() const
{
	return fBorder;
}


void
BBox::SetLabel(const char* label)
{
	free(fLabel);
	fLabel = label != NULL ? strdup(label) : NULL;
	Invalidate();
}


const char*
BBox::Label() const
{
	return fLabel;
}


// With a label the top line runs through the middle of its text.
float
BBox::_BorderTop() const
{
	if (fLabel == NULL)
		return Bounds().top;
	font_height height;
	GetFontHeight(&height);
	// The cast lowers the line by whole pixels: ascent 10 and descent 3 give 6, not 6.5.
	return Bounds().top + (int32)((height.ascent + height.descent) / 2);
}


// An etched groove: a dark line with a light one inside it at the top
// and left, the other way round at the bottom and right.
void
BBox::_DrawFancyFrame(BRect frame)
{
	rgb_color background = ViewColor();
	rgb_color dark = tint_color(background, B_DARKEN_2_TINT);
	rgb_color light = tint_color(background, B_LIGHTEN_MAX_TINT);

	SetHighColor(dark);
	StrokeLine(frame.LeftTop(), frame.RightTop());
	StrokeLine(frame.LeftTop(), frame.LeftBottom());
	StrokeLine(BPoint(frame.left + 1, frame.bottom - 1),
		BPoint(frame.right - 1, frame.bottom - 1));
	StrokeLine(BPoint(frame.right - 1, frame.top + 1),
		BPoint(frame.right - 1, frame.bottom - 1));

	// Drawn after the dark lines, so light wins the shared corners at the bottom left and top
	// right.
	SetHighColor(light);
	StrokeLine(BPoint(frame.left + 1, frame.top + 1),
		BPoint(frame.right - 2, frame.top + 1));
	StrokeLine(BPoint(frame.left + 1, frame.top + 1),
		BPoint(frame.left + 1, frame.bottom - 2));
	StrokeLine(frame.LeftBottom(), frame.RightBottom());
	StrokeLine(frame.RightTop(), frame.RightBottom());
}


void
BBox::_DrawPlainFrame(BRect frame)
{
	rgb_color background = ViewColor();
	SetHighColor(tint_color(background, B_LIGHTEN_MAX_TINT));
	StrokeLine(frame.LeftTop(), frame.RightTop());
	StrokeLine(frame.LeftTop(), frame.LeftBottom());
	SetHighColor(tint_color(background, B_DARKEN_2_TINT));
	StrokeLine(frame.LeftBottom(), frame.RightBottom());
	StrokeLine(frame.RightTop(), frame.RightBottom());
}


void
BBox::_DrawLabel()
{
	if (fLabel == NULL)
		return;
	font_height height;
	GetFontHeight(&height);
	BRect bounds = Bounds();
	float width = StringWidth(fLabel);
	SetHighColor(ViewColor());
	// Clears the line behind the text with kLabelGap to spare on both sides: with bounds from 0
	// and a text 40 wide, from 8 to 52.
	FillRect(BRect(bounds.left + kLabelInset - kLabelGap, bounds.top,
		bounds.left + kLabelInset + width + kLabelGap,
		bounds.top + height.ascent + height.descent));
	SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
	DrawString(fLabel, BPoint(bounds.left + kLabelInset,
		bounds.top + height.ascent));
}
