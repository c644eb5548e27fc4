#ifndef _MENU_H
#define _MENU_H

#include <vector>

#include <View.h>

class BMenuItem;

// A list of items laid out in a row, in a column or at frames of their
// own (matrix). Each item's frame and the menu's preferred size follow
// from the items' content sizes and fixed paddings:
//  - row: kRowItemPadding to the left and right of each item's content,
//    kRowVerticalPadding above and below the tallest content;
//  - column: kColumnItemLeftPadding and kColumnItemRightPadding beside
//    the widest content (plus room for shortcuts and submenu arrows),
//    kColumnItemVerticalPadding above and below each item's content.
// Items with a shortcut register it with the window of the menu tree
// (the command key implied) while the tree is attached to one.
class BMenu : public BView {
public:
	BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
	BMenu(const char* name, float width, float height);
	virtual ~BMenu();

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void GetPreferredSize(float* width, float* height);

	bool AddItem(BMenuItem* item);
	bool AddItem(BMenuItem* item, int32 index);
	bool AddItem(BMenuItem* item, BRect frame);
	bool AddItem(BMenu* submenu);
	bool AddItem(BMenu* submenu, int32 index);
	bool AddSeparatorItem();
	bool RemoveItem(BMenuItem* item);
	BMenuItem* RemoveItem(int32 index);
	bool RemoveItem(BMenu* submenu);
	bool RemoveItems(int32 index, int32 count, bool deleteItems = false);

	BMenuItem* ItemAt(int32 index) const;
	BMenu* SubmenuAt(int32 index) const;
	int32 CountItems() const;
	int32 IndexOf(BMenuItem* item) const;
	int32 IndexOf(BMenu* submenu) const;
	BMenuItem* FindItem(const char* label) const;
	BMenuItem* FindItem(uint32 command) const;

	BMenuItem* Superitem() const;
	BMenu* Supermenu() const;
	menu_layout Layout() const;
	virtual status_t SetTargetForItems(BHandler* target);
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	static const float kRowItemPadding;
	static const float kRowVerticalPadding;
	static const float kColumnItemLeftPadding;
	static const float kColumnItemRightPadding;
	static const float kColumnItemVerticalPadding;
	static const float kColumnSubmenuArrowWidth;
	static const float kColumnShortcutGap;

protected:
	BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
		menu_layout layout, bool resizeToFit);

	bool IsResizeToFit() const { return fResizeToFit; }

private:
	friend class BMenuItem;

	void _InitData(menu_layout layout, bool resizeToFit);
	bool _InsertItem(BMenuItem* item, int32 index);
	void _LayoutItems();
	void _LayoutRow(float fontHeight);
	void _LayoutColumn(float fontHeight);
	void _LayoutMatrix();
	BMenu* _RootMenu();
	BWindow* _ShortcutWindow();
	void _InstallShortcuts(BWindow* window, bool install);
	void _ItemChanged();
	bool _HasSubmenuItems() const;
	void _DrawFrame();

	std::vector<BMenuItem*> fItems;
	BMenuItem* fSuperitem;
	menu_layout fLayout;
	bool fResizeToFit;
	bool fEnabled;
	float fPreferredWidth;
	float fPreferredHeight;
};

#endif
