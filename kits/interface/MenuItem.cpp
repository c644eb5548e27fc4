#include <MenuItem.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <Looper.h>
#include <Menu.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>


BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut,
	uint32 modifiers)
	:
	fSubmenu(NULL)
{
	_Init(label, message, shortcut, modifiers);
}


BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
	:
	fSubmenu(submenu)
{
	_Init(submenu != NULL ? submenu->Name() : NULL, message, 0, 0);
	if (submenu != NULL)
		submenu->fSuperitem = this;
}


void
BMenuItem::_Init(const char* label, BMessage* message, char shortcut,
	uint32 modifiers)
{
	fLabel = strdup(label != NULL ? label : "");
	SetMessage(message);
	fMenu = NULL;
	fFrame = BRect();
	fShortcut = shortcut;
	// The command key is added to a shortcut; without a key the modifiers are dropped.
	fModifiers = shortcut != 0 ? modifiers | B_COMMAND_KEY : 0;
	fEnabled = true;
	fMarked = false;
	fSelected = false;
}


BMenuItem::~BMenuItem()
{
	// Leaving the menu first takes the item out of the menu's list and the window's shortcuts
	// while its label and submenu still exist.
	if (fMenu != NULL)
		fMenu->RemoveItem(this);
	if (fSubmenu != NULL) {
		// Unlinked first, so that the submenu's destructor doesn't climb through this dying item
		// to look for its root.
		fSubmenu->fSuperitem = NULL;
		fSubmenu->RemoveSelf();
		delete fSubmenu;
	}
	free(fLabel);
}


void
BMenuItem::SetLabel(const char* label)
{
	free(fLabel);
	fLabel = strdup(label != NULL ? label : "");
	if (fMenu != NULL)
		fMenu->_ItemChanged();
}


const char*
BMenuItem::Label() const
{
	return fLabel;
}


void
BMenuItem::SetEnabled(bool enabled)
{
	fEnabled = enabled;
	if (fMenu != NULL)
		fMenu->Invalidate();
}


bool
BMenuItem::IsEnabled() const
{
	if (!fEnabled)
		return false;
	return fMenu == NULL || fMenu->IsEnabled();
}


void
BMenuItem::SetMarked(bool marked)
{
	fMarked = marked;
	if (fMenu != NULL)
		fMenu->Invalidate();
}


bool
BMenuItem::IsMarked() const
{
	return fMarked;
}


void
BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
	// The window is asked to drop the shortcut before the key changes and to take it afterwards,
	// so it sees the old key first and then the new one.
	BWindow* window = fMenu != NULL ? fMenu->_ShortcutWindow() : NULL;
	if (window != NULL)
		window->_RemoveItemShortcut(this);
	fShortcut = shortcut;
	fModifiers = shortcut != 0 ? modifiers | B_COMMAND_KEY : 0;
	if (window != NULL)
		window->_AddItemShortcut(this);
	if (fMenu != NULL)
		fMenu->_ItemChanged();
}


char
BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != NULL)
		*modifiers = fModifiers;
	return fShortcut;
}


BMenu*
BMenuItem::Submenu() const
{
	return fSubmenu;
}


BMenu*
BMenuItem::Menu() const
{
	return fMenu;
}


BRect
BMenuItem::Frame() const
{
	// Laid out anew, since a label or the font may have changed since the last time.
	if (fMenu != NULL)
		fMenu->_LayoutItems();
	return fFrame;
}


bool
BMenuItem::IsSelected() const
{
	return fSelected;
}


// Posts a copy of the message, marked with the time, the item and its
// index as the invoked messages of the platform are.
status_t
BMenuItem::Invoke(BMessage* message)
{
	if (message == NULL && Message() == NULL)
		return B_BAD_VALUE;
	if (!IsEnabled())
		return B_NOT_ALLOWED;
	// Submenu items use the root's window; an item outside a menu passes no window and the index
	// -1.
	BMenu* root = fMenu != NULL ? fMenu->_RootMenu() : NULL;
	return PostCopy(message, root != NULL ? root->Window() : NULL, this,
		"index", fMenu != NULL ? fMenu->IndexOf(this) : -1);
}


void
BMenuItem::GetContentSize(float* width, float* height)
{
	BFont font(be_plain_font);
	if (fMenu != NULL)
		fMenu->GetFont(&font);
	font_height fontHeight;
	font.GetHeight(&fontHeight);
	if (width != NULL)
		*width = font.StringWidth(fLabel);
	if (height != NULL)
		*height = fontHeight.ascent + fontHeight.descent + fontHeight.leading;
}


void
BMenuItem::DrawContent()
{
	if (fMenu == NULL)
		return;
	font_height fontHeight;
	fMenu->GetFontHeight(&fontHeight);
	BPoint location = ContentLocation();
	fMenu->MovePenTo(location.x, location.y + fontHeight.ascent);
	fMenu->DrawString(fLabel);
}


void
BMenuItem::Draw()
{
	if (fMenu == NULL)
		return;
	BRect frame = Frame();
	bool selected = fSelected && IsEnabled();
	rgb_color background = ui_color(selected
		? B_MENU_SELECTION_BACKGROUND_COLOR : B_MENU_BACKGROUND_COLOR);
	fMenu->SetDrawingMode(B_OP_COPY);
	fMenu->SetLowColor(background);
	if (selected) {
		fMenu->SetHighColor(background);
		fMenu->FillRect(frame);
	}
	rgb_color text = ui_color(selected ? B_MENU_SELECTED_ITEM_TEXT_COLOR
		: B_MENU_ITEM_TEXT_COLOR);
	if (!IsEnabled())
		text = tint_color(ui_color(B_MENU_BACKGROUND_COLOR), B_DISABLED_LABEL_TINT);
	fMenu->SetHighColor(text);
	DrawContent();
	// The content may have left another mode behind.
	fMenu->SetDrawingMode(B_OP_COPY);
	fMenu->SetHighColor(text);
	if (fMenu->Layout() != B_ITEMS_IN_COLUMN)
		return;
	_DrawShortcut();
	if (fSubmenu != NULL)
		_DrawSubmenuArrow();
}


// The command key is Control on this host, and named so.
void
BMenuItem::_ShortcutLabel(char* buffer, size_t size) const
{
	if (size == 0)
		return;
	buffer[0] = '\0';
	if (fShortcut == 0)
		return;
	char key = fShortcut >= 'a' && fShortcut <= 'z'
		? (char)(fShortcut - 'a' + 'A') : fShortcut;
	snprintf(buffer, size, "%s%s%s%c",
		(fModifiers & B_COMMAND_KEY) != 0 ? "Ctrl+" : "",
		(fModifiers & B_OPTION_KEY) != 0 ? "Alt+" : "",
		(fModifiers & B_SHIFT_KEY) != 0 ? "Shift+" : "", key);
}


void
BMenuItem::_DrawShortcut()
{
	char label[32];
	_ShortcutLabel(label, sizeof(label));
	if (label[0] == '\0')
		return;
	BRect frame = Frame();
	font_height fontHeight;
	fMenu->GetFontHeight(&fontHeight);
	// Right-aligned against the padding, or left of the arrow room if some item in the column has
	// a submenu. With frame.right at 150, a label 40 wide then runs from 86 to 126, which leaves
	// kColumnShortcutGap after content ending at 70.
	float right = frame.right - BMenu::kColumnItemRightPadding;
	if (fMenu->_HasSubmenuItems())
		right -= BMenu::kColumnSubmenuArrowWidth;
	BPoint location(right - fMenu->StringWidth(label),
		ContentLocation().y + fontHeight.ascent);
	fMenu->DrawString(label, location);
}


// A small triangle pointing right, centred on the content's height.
void
BMenuItem::_DrawSubmenuArrow()
{
	BRect frame = Frame();
	float middle = floorf((frame.top + frame.bottom) / 2);
	float left = frame.right - BMenu::kColumnItemRightPadding
		- BMenu::kColumnSubmenuArrowWidth / 2;
	// Five vertical strokes shrink from 9 rows to 1 as they move right; with frame.right at 150
	// they stand at 133 to 137.
	for (int32 column = 0; column <= 4; column++) {
		float half = 4 - column;
		fMenu->StrokeLine(BPoint(left + column, middle - half),
			BPoint(left + column, middle + half));
	}
}


void
BMenuItem::Highlight(bool highlight)
{
	fSelected = highlight;
	if (fMenu != NULL)
		fMenu->Invalidate(Frame());
}


BPoint
BMenuItem::ContentLocation() const
{
	// The offsets match the paddings used by the row and column layouts and must change with them;
	// matrix items have none.
	BRect frame = Frame();
	if (fMenu == NULL)
		return frame.LeftTop();
	switch (fMenu->Layout()) {
		case B_ITEMS_IN_ROW:
			return BPoint(frame.left + BMenu::kRowItemPadding,
				frame.top + BMenu::kRowVerticalPadding);
		case B_ITEMS_IN_COLUMN:
			return BPoint(frame.left + BMenu::kColumnItemLeftPadding,
				frame.top + BMenu::kColumnItemVerticalPadding);
		default:
			return frame.LeftTop();
	}
}


void
BMenuItem::_SetMenu(BMenu* menu)
{
	fMenu = menu;
}
