#include <MenuBar.h>

#include <MenuItem.h>
#include <Message.h>
#include <Window.h>


BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode,
	menu_layout layout, bool resizeToFit)
	:
	BMenu(frame, name, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS, layout,
		resizeToFit),
	fBorder(B_BORDER_FRAME)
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
// items.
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
