#ifndef ICON_MENU_H
#define ICON_MENU_H

#include <MenuItem.h>
#include <Rect.h>

class BBitmap;

// A submenu item that shows a small bitmap instead of its label, or the
// label when it has no bitmap.
class IconMenu : public BMenuItem {
public:
	IconMenu(BMenu* menu);
	IconMenu(BBitmap* bitmap, BMenu* menu);
	virtual ~IconMenu();

	virtual void GetContentSize(float* width, float* height);
	virtual void DrawContent();

private:
	BRect fIconBounds;
	BBitmap* fIcon;
};

#endif
