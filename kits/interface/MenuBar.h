#ifndef _MENU_BAR_H
#define _MENU_BAR_H

#include <Menu.h>

enum menu_bar_border {
	B_BORDER_FRAME,
	B_BORDER_CONTENTS,
	B_BORDER_EACH_ITEM,
};

// The menu across the top of a window. With resize-to-fit on, attaching
// it to a window gives it its preferred height and the window's width.
//
// Keys: the bar takes the keyboard focus in the window's Tab order and
// then marks one of its items; Left and Right move the mark, Down,
// Enter and Space open the marked item's menu with its first item
// selected.
class BMenuBar : public BMenu {
public:
	BMenuBar(BRect frame, const char* name,
		uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
		menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
	virtual ~BMenuBar();

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);

	void SetBorder(menu_bar_border border);
	menu_bar_border Border() const;

private:
	menu_bar_border fBorder;
	int32 fFocusIndex;
};

#endif
