/*
 * Keeps an ordered list of items, places them in a row, a column or at given frames, and draws
 * them. Layout isn't cached: drawing, asking for the preferred size and reading an item's frame
 * each compute it afresh. Adding and removing go through one path each, which keeps the item's
 * back pointer and the shortcuts registered with the window in step with the list. Submenus hang
 * off items, so searches and shortcut registration walk down the tree through them, and the root
 * menu's window serves the whole tree.
 */
#include <Menu.h>

#include <math.h>
#include <string.h>

#include <MenuItem.h>
#include <Message.h>
#include <SeparatorItem.h>
#include <Window.h>

const float BMenu::kRowItemPadding = 8.0f;
const float BMenu::kRowVerticalPadding = 3.0f;
const float BMenu::kColumnItemLeftPadding = 10.0f;
const float BMenu::kColumnItemRightPadding = 10.0f;
const float BMenu::kColumnItemVerticalPadding = 2.0f;
const float BMenu::kColumnSubmenuArrowWidth = 14.0f;
const float BMenu::kColumnShortcutGap = 16.0f;


BMenu::BMenu(const char* name, menu_layout layout)
	:
	BView(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_NAVIGABLE)
{
	_InitData(layout, true);
}


BMenu::BMenu(const char* name, float width, float height)
	:
	BView(BRect(0, 0, width, height), name, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_NAVIGABLE)
{
	_InitData(B_ITEMS_IN_MATRIX, false);
}


BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode,
	uint32 flags, menu_layout layout, bool resizeToFit)
	:
	BView(frame, name, resizingMode, flags)
{
	_InitData(layout, resizeToFit);
}


void
BMenu::_InitData(menu_layout layout, bool resizeToFit)
{
	fSuperitem = NULL;
	fLayout = layout;
	fResizeToFit = resizeToFit;
	fEnabled = true;
	fPreferredWidth = 0.0f;
	fPreferredHeight = 0.0f;
	SetViewColor(ui_color(B_MENU_BACKGROUND_COLOR));
	SetLowColor(ui_color(B_MENU_BACKGROUND_COLOR));
}


BMenu::~BMenu()
{
	if (BWindow* window = _ShortcutWindow())
		_InstallShortcuts(window, false);
	for (BMenuItem* item : fItems) {
		// With its menu pointer cleared, the item's destructor doesn't call RemoveItem(), which
		// would erase from fItems during this loop.
		item->_SetMenu(NULL);
		delete item;
	}
	fItems.clear();
}


void
BMenu::AttachedToWindow()
{
	// Only a root menu registers, since the call recurses into submenus; a submenu being attached
	// would otherwise enter its shortcuts a second time.
	if (Supermenu() == NULL)
		_InstallShortcuts(Window(), true);
	_LayoutItems();
}


void
BMenu::DetachedFromWindow()
{
	if (Supermenu() == NULL)
		_InstallShortcuts(Window(), false);
}


void
BMenu::Draw(BRect updateRect)
{
	_LayoutItems();
	for (BMenuItem* item : fItems) {
		if (item->fFrame.Intersects(updateRect))
			item->Draw();
	}
	// Column items start at x = 0, so the fill of a selected one covers the left border; stroking
	// the frame last puts it back.
	if (fLayout == B_ITEMS_IN_COLUMN)
		_DrawFrame();
}


// An open menu: a dark line around it, the items inside.
void
BMenu::_DrawFrame()
{
	SetDrawingMode(B_OP_COPY);
	SetHighColor(tint_color(ui_color(B_MENU_BACKGROUND_COLOR),
		B_DARKEN_3_TINT));
	StrokeRect(Bounds());
}



void
BMenu::GetPreferredSize(float* width, float* height)
{
	_LayoutItems();
	if (width != NULL)
		*width = fPreferredWidth;
	if (height != NULL)
		*height = fPreferredHeight;
}


bool
BMenu::AddItem(BMenuItem* item)
{
	return _InsertItem(item, CountItems());
}


bool
BMenu::AddItem(BMenuItem* item, int32 index)
{
	if (fLayout == B_ITEMS_IN_MATRIX)
		return false;
	return _InsertItem(item, index);
}


bool
BMenu::AddItem(BMenuItem* item, BRect frame)
{
	if (fLayout != B_ITEMS_IN_MATRIX || item == NULL)
		return false;
	item->fFrame = frame;
	return _InsertItem(item, CountItems());
}


bool
BMenu::AddItem(BMenu* submenu)
{
	return AddItem(submenu, CountItems());
}


bool
BMenu::AddItem(BMenu* submenu, int32 index)
{
	if (submenu == NULL || submenu->fSuperitem != NULL)
		return false;
	BMenuItem* item = new BMenuItem(submenu);
	if (!_InsertItem(item, index)) {
		// The item's destructor deletes its submenu, so the two are unlinked first and the refused
		// submenu stays with the caller.
		item->fSubmenu = NULL;
		submenu->fSuperitem = NULL;
		delete item;
		return false;
	}
	return true;
}


bool
BMenu::AddSeparatorItem()
{
	BMenuItem* item = new BSeparatorItem();
	if (!AddItem(item)) {
		delete item;
		return false;
	}
	return true;
}


bool
BMenu::_InsertItem(BMenuItem* item, int32 index)
{
	// A set fMenu is refused, so an item can't be added twice or sit in two menus. An index equal
	// to the count appends.
	if (item == NULL || item->fMenu != NULL || index < 0
		|| index > CountItems() || item->fSubmenu == this)
		return false;
	fItems.insert(fItems.begin() + index, item);
	item->_SetMenu(this);
	if (BWindow* window = _ShortcutWindow()) {
		window->_AddItemShortcut(item);
		// The submenu may have been filled before it joined this tree, so its items are registered
		// now.
		if (item->fSubmenu != NULL)
			item->fSubmenu->_InstallShortcuts(window, true);
	}
	_ItemChanged();
	return true;
}


bool
BMenu::RemoveItem(BMenuItem* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	if (BWindow* window = _ShortcutWindow()) {
		window->_RemoveItemShortcut(item);
		if (item->fSubmenu != NULL)
			item->fSubmenu->_InstallShortcuts(window, false);
	}
	fItems.erase(fItems.begin() + index);
	// The item isn't deleted; it now belongs to the caller and can be added again.
	item->_SetMenu(NULL);
	_ItemChanged();
	return true;
}


BMenuItem*
BMenu::RemoveItem(int32 index)
{
	BMenuItem* item = ItemAt(index);
	if (item != NULL)
		RemoveItem(item);
	return item;
}


bool
BMenu::RemoveItem(BMenu* submenu)
{
	int32 index = IndexOf(submenu);
	if (index < 0)
		return false;
	BMenuItem* item = RemoveItem(index);
	delete item;
	return true;
}


bool
BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
	if (index < 0 || count < 0 || index > CountItems()
		|| count > CountItems() - index)
		return false;
	for (int32 removed = 0; removed < count; removed++) {
		// The index stays put because later items move down: with five items, index 1 and count 2
		// remove the old items 1 and 2.
		BMenuItem* item = RemoveItem(index);
		if (deleteItems)
			delete item;
	}
	return true;
}


BMenuItem*
BMenu::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return NULL;
	return fItems[index];
}


BMenu*
BMenu::SubmenuAt(int32 index) const
{
	BMenuItem* item = ItemAt(index);
	return item != NULL ? item->Submenu() : NULL;
}


int32
BMenu::CountItems() const
{
	return (int32)fItems.size();
}


int32
BMenu::IndexOf(BMenuItem* item) const
{
	for (size_t index = 0; index < fItems.size(); index++) {
		if (fItems[index] == item)
			return (int32)index;
	}
	return -1;
}


int32
BMenu::IndexOf(BMenu* submenu) const
{
	for (size_t index = 0; index < fItems.size(); index++) {
		if (fItems[index]->Submenu() == submenu)
			return (int32)index;
	}
	return -1;
}


BMenuItem*
BMenu::FindItem(const char* label) const
{
	if (label == NULL)
		return NULL;
	// Depth first: an item is tested before its submenu, and the submenu before the next item, so
	// the first match in that order wins.
	for (BMenuItem* item : fItems) {
		if (strcmp(item->Label(), label) == 0)
			return item;
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = item->Submenu()->FindItem(label))
				return found;
		}
	}
	return NULL;
}


BMenuItem*
BMenu::FindItem(uint32 command) const
{
	for (BMenuItem* item : fItems) {
		if (item->Message() != NULL && item->Command() == command)
			return item;
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = item->Submenu()->FindItem(command))
				return found;
		}
	}
	return NULL;
}


BMenuItem*
BMenu::Superitem() const
{
	return fSuperitem;
}


BMenu*
BMenu::Supermenu() const
{
	return fSuperitem != NULL ? fSuperitem->Menu() : NULL;
}


menu_layout
BMenu::Layout() const
{
	return fLayout;
}


status_t
BMenu::SetTargetForItems(BHandler* target)
{
	for (BMenuItem* item : fItems)
		item->SetTarget(target);
	return B_OK;
}


void
BMenu::SetEnabled(bool enabled)
{
	fEnabled = enabled;
	Invalidate();
}


bool
BMenu::IsEnabled() const
{
	if (!fEnabled)
		return false;
	BMenu* supermenu = Supermenu();
	return supermenu == NULL || supermenu->IsEnabled();
}


static float
SaneSize(float value)
{
	// Written so that NaN, like zero and negatives, becomes 0; the upper limit keeps infinite
	// sizes out of the sums.
	if (!(value > 0.0f))
		return 0.0f;
	return value < 1e6f ? value : 1e6f;
}


// The row and column layouts call each item's GetContentSize(), so an implementation of that must
// not call Frame() or ContentLocation(), which would lead back here without end.
void
BMenu::_LayoutItems()
{
	font_height height;
	GetFontHeight(&height);
	float fontHeight = height.ascent + height.descent + height.leading;
	switch (fLayout) {
		case B_ITEMS_IN_ROW:
			_LayoutRow(fontHeight);
			break;
		case B_ITEMS_IN_COLUMN:
			_LayoutColumn(fontHeight);
			break;
		default:
			_LayoutMatrix();
			break;
	}
}


// Each item: its content with kRowItemPadding on both sides, the items
// side by side; all as high as the tallest content plus the padding
// above and below.
void
BMenu::_LayoutRow(float fontHeight)
{
	std::vector<float> widths;
	// An empty row still gets the height of one line of text.
	float tallest = fItems.empty() ? fontHeight : 0.0f;
	for (BMenuItem* item : fItems) {
		float width = 0.0f;
		float height = 0.0f;
		item->GetContentSize(&width, &height);
		widths.push_back(SaneSize(width));
		tallest = max_c(tallest, SaneSize(height));
	}
	float barHeight = tallest + 2 * kRowVerticalPadding;
	float x = 0.0f;
	for (size_t index = 0; index < fItems.size(); index++) {
		// Edges are inclusive, hence the + 1 to the next item. Contents 40 and 30 wide give frames
		// from 0 to 56 and 57 to 103, and a preferred width of 103.
		BRect frame(x, 0, x + widths[index] + 2 * kRowItemPadding, barHeight);
		fItems[index]->fFrame = frame;
		x = frame.right + 1;
	}
	fPreferredWidth = fItems.empty() ? 0.0f : x - 1;
	fPreferredHeight = barHeight;
}


// One item under the other, starting below a one-pixel border; the
// column is as wide as the widest content, its shortcut and an arrow
// for submenus need.
void
BMenu::_LayoutColumn(float)
{
	std::vector<float> heights;
	float widest = 0.0f;
	float shortcutWidth = 0.0f;
	bool hasSubmenu = false;
	for (BMenuItem* item : fItems) {
		float width = 0.0f;
		float height = 0.0f;
		item->GetContentSize(&width, &height);
		heights.push_back(SaneSize(height));
		widest = max_c(widest, SaneSize(width));
		char shortcut[32];
		item->_ShortcutLabel(shortcut, sizeof(shortcut));
		if (shortcut[0] != '\0')
			shortcutWidth = max_c(shortcutWidth, StringWidth(shortcut));
		hasSubmenu |= item->Submenu() != NULL;
	}
	// With content 60 wide, a shortcut of 40 and a submenu somewhere in the column, the width
	// grows from 80 to 136 to 150.
	float width = widest + kColumnItemLeftPadding + kColumnItemRightPadding;
	if (shortcutWidth > 0.0f)
		width += kColumnShortcutGap + shortcutWidth;
	if (hasSubmenu)
		width += kColumnSubmenuArrowWidth;

	// Row 0 is left for the top border. Two items with content 12 high span 1 to 17 and 18 to 34,
	// and the preferred height of 35 leaves row 35 for the bottom border.
	float y = 1.0f;
	for (size_t index = 0; index < fItems.size(); index++) {
		BRect frame(0, y, width,
			y + heights[index] + 2 * kColumnItemVerticalPadding);
		fItems[index]->fFrame = frame;
		y = frame.bottom + 1;
	}
	fPreferredWidth = width;
	fPreferredHeight = y;
}


void
BMenu::_LayoutMatrix()
{
	// The frames were set by the caller and stay as they are; only the farthest right and bottom
	// edges are taken, measured from the menu's origin.
	float right = 0.0f;
	float bottom = 0.0f;
	for (BMenuItem* item : fItems) {
		right = max_c(right, SaneSize(item->fFrame.right));
		bottom = max_c(bottom, SaneSize(item->fFrame.bottom));
	}
	fPreferredWidth = right;
	fPreferredHeight = bottom;
}


BMenu*
BMenu::_RootMenu()
{
	BMenu* menu = this;
	while (BMenu* supermenu = menu->Supermenu())
		menu = supermenu;
	return menu;
}


BWindow*
BMenu::_ShortcutWindow()
{
	// A submenu answers with its root's window, whether or not it is attached itself, so its
	// shortcuts work while it is closed.
	return _RootMenu()->Window();
}


void
BMenu::_InstallShortcuts(BWindow* window, bool install)
{
	if (window == NULL)
		return;
	for (BMenuItem* item : fItems) {
		if (install)
			window->_AddItemShortcut(item);
		else
			window->_RemoveItemShortcut(item);
		if (item->Submenu() != NULL)
			item->Submenu()->_InstallShortcuts(window, install);
	}
}


void
BMenu::_ItemChanged()
{
	// Repainting is enough to move the items, as Draw() lays them out again; the view's own size
	// isn't touched.
	Invalidate();
}


bool
BMenu::_HasSubmenuItems() const
{
	for (BMenuItem* item : fItems) {
		if (item->Submenu() != NULL)
			return true;
	}
	return false;
}
