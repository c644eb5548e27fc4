#include <MenuBar.h>

#include <MenuItem.h>
#include <Message.h>
#include <Window.h>


BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode,
	menu_layout layout, bool resizeToFit)
	:
	BMenu(frame, name, resizingMode,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE, layout, resizeToFit),
	fBorder(B_BORDER_FRAME),
	fFocusIndex(0)
{
}


BMenuBar::~BMenuBar()
{
}


// Resize-to-fit: the preferred height, and the width of the window
// from the bar's left edge on.
void
BMenuBar::AttachedToWindow()
{
	BMenu::AttachedToWindow();
	BWindow* window = Window();
	if (window->KeyMenuBar() == NULL)
		window->SetKeyMenuBar(this);
	if (!IsResizeToFit())
		return;
	float width;
	float height;
	GetPreferredSize(&width, &height);
	ResizeTo(window->Bounds().Width() - Frame().left, height);
}


void
BMenuBar::DetachedFromWindow()
{
	BMenu::DetachedFromWindow();
}


// A raised bar, light above and left, dark below and right, under the
// items; with the focus, a frame in the navigation colour around the
// marked item.
void
BMenuBar::Draw(BRect updateRect)
{
	BRect bounds = Bounds();
	rgb_color background = ViewColor();
	SetHighColor(tint_color(background, B_LIGHTEN_2_TINT));
	StrokeLine(bounds.LeftTop(), bounds.RightTop());
	StrokeLine(bounds.LeftTop(), bounds.LeftBottom());
	SetHighColor(tint_color(background, B_DARKEN_2_TINT));
	StrokeLine(bounds.LeftBottom(), bounds.RightBottom());
	StrokeLine(bounds.RightTop(), bounds.RightBottom());
	BMenu::Draw(updateRect);

	BMenuItem* marked = ItemAt(fFocusIndex);
	if (!IsFocus() || marked == NULL)
		return;
	BRect mark = marked->Frame() & bounds.InsetByCopy(1, 1);
	SetDrawingMode(B_OP_COPY);
	SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
	StrokeRect(mark);
}


void
BMenuBar::KeyDown(const char* bytes, int32 numBytes)
{
	BWindow* window = Window();
	int32 count = CountItems();
	if (window == NULL || numBytes != 1 || count == 0 || !IsEnabled()) {
		BMenu::KeyDown(bytes, numBytes);
		return;
	}
	fFocusIndex = min_c(max_c(fFocusIndex, (int32)0), count - 1);
	switch (bytes[0]) {
		case B_LEFT_ARROW:
			fFocusIndex = (fFocusIndex + count - 1) % count;
			Invalidate();
			break;
		case B_RIGHT_ARROW:
			fFocusIndex = (fFocusIndex + 1) % count;
			Invalidate();
			break;
		case B_DOWN_ARROW:
		case B_RETURN:
		case B_SPACE:
			window->_StartMenuTracking(this, fFocusIndex, false);
			break;
		default:
			BMenu::KeyDown(bytes, numBytes);
			break;
	}
}



// A press on an item opens its menu; the window's menu tracker takes
// over from there until the menu closes.
void
BMenuBar::MouseDown(BPoint where)
{
	BWindow* window = Window();
	if (window == NULL || !IsEnabled())
		return;
	for (int32 index = 0; index < CountItems(); index++) {
		if (ItemAt(index)->Frame().Contains(where)) {
			window->_StartMenuTracking(this, index, true);
			return;
		}
	}
}


void
BMenuBar::SetBorder(menu_bar_border border)
{
	fBorder = border;
	Invalidate();
}


menu_bar_border
BMenuBar::Border() const
{
	return fBorder;
}
