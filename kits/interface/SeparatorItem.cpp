/*
 * Implements the line between groups of menu items as a disabled item with an empty label, a fixed
 * height and its own drawing.
 */
#include <SeparatorItem.h>

#include <Menu.h>

static const float kSeparatorHeight = 4.0f;


BSeparatorItem::BSeparatorItem()
	:
	BMenuItem("", NULL)
{
	// Qualified, because the override below ignores the call; being disabled is what makes menu
	// tracking pass over the item.
	BMenuItem::SetEnabled(false);
}


BSeparatorItem::~BSeparatorItem()
{
}


// Does nothing, so a caller that enables each item of a menu leaves its separators disabled.
void
BSeparatorItem::SetEnabled(bool)
{
}


void
BSeparatorItem::GetContentSize(float* width, float* height)
{
	if (width != NULL)
		*width = 0.0f;
	if (height != NULL)
		*height = kSeparatorHeight;
}


// A groove: a dark line over a light one, across the item.
void
BSeparatorItem::Draw()
{
	BMenu* menu = Menu();
	if (menu == NULL)
		return;
	BRect frame = Frame();
	float middle = (frame.top + frame.bottom) / 2;
	rgb_color background = ui_color(B_MENU_BACKGROUND_COLOR);
	menu->SetHighColor(tint_color(background, B_DARKEN_2_TINT));
	menu->StrokeLine(BPoint(frame.left + 1, middle),
		BPoint(frame.right - 1, middle));
	menu->SetHighColor(tint_color(background, B_LIGHTEN_2_TINT));
	menu->StrokeLine(BPoint(frame.left + 1, middle + 1),
		BPoint(frame.right - 1, middle + 1));
}
