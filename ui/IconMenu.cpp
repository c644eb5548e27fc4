/*
 * Shows a menu item as a bitmap obtained once, at construction, from the running application's
 * icon or from a caller's bitmap. Sizing and drawing both test fIcon, so an item without one falls
 * back to the BMenuItem label in both.
 */
#include "IconMenu.h"

#include <AppFileInfo.h>
#include <Application.h>
#include <Bitmap.h>
#include <File.h>
#include <Menu.h>


IconMenu::IconMenu(BMenu* menu)
	:
	BMenuItem(menu, NULL),
	fIconBounds(0, 0, 15, 15),
	fIcon(NULL)
{
	app_info info;
	if (be_app->GetAppInfo(&info) != B_OK)
		return;

	BFile file(&info.ref, B_READ_ONLY);
	BAppFileInfo appFileInfo(&file);
	fIcon = new BBitmap(fIconBounds, B_CMAP8);
	if (appFileInfo.GetIcon(fIcon, B_MINI_ICON) != B_OK) {
		delete fIcon;
		fIcon = NULL;
	}
}


IconMenu::IconMenu(BBitmap* bitmap, BMenu* menu)
	:
	BMenuItem(menu, NULL),
	fIconBounds(0, 0, -1, -1),
	fIcon(NULL)
{
	if (bitmap == NULL)
		return;

	fIconBounds = bitmap->Bounds();
	// The item owns this copy and deletes it; the caller's bitmap is never freed here.
	fIcon = new BBitmap(fIconBounds, B_CMAP8);
	// The source may hold more bytes than ours, in another colour space.
	int32 length = min_c(bitmap->BitsLength(), fIcon->BitsLength());
	fIcon->SetBits(bitmap->Bits(), length, 0, B_CMAP8);
}


IconMenu::~IconMenu()
{
	delete fIcon;
	fIcon = NULL;
}


void
IconMenu::GetContentSize(float* width, float* height)
{
	if (fIcon == NULL) {
		BMenuItem::GetContentSize(width, height);
		return;
	}
	*width = fIconBounds.right - fIconBounds.left;
	*height = fIconBounds.bottom - fIconBounds.top;
}


void
IconMenu::DrawContent()
{
	if (fIcon == NULL) {
		BMenuItem::DrawContent();
		return;
	}

	BMenu* menu = Menu();
	menu->SetDrawingMode(B_OP_OVER);
	float width;
	float height;
	menu->GetPreferredSize(&width, &height);
	// Menu() is the menu holding this item, not its submenu. At height 20, bounds 0 to 15 give (20
	// - 15) * 0.5 - 1 = 1.5.
	float offset = (height - (fIconBounds.bottom - fIconBounds.top)) * 0.5 - 1;
	menu->DrawBitmap(fIcon, fIconBounds, fIconBounds.OffsetByCopy(8, offset));
}
