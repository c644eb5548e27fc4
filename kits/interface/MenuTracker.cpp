#include <MenuTracker.h>

#include <DisplayBackend.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <MenuWindow.h>
#include <Message.h>
#include <Window.h>


MenuTracker::MenuTracker(BWindow* window)
	:
	fWindow(window),
	fBar(NULL),
	fBarIndex(-1),
	fPopup(NULL),
	fSerial(0),
	fSelected(NULL),
	fPressed(false)
{
}


MenuTracker::~MenuTracker()
{
	Stop();
}


// Looks only for the field that a popup's link adds; whether that popup is still the open one is
// decided later by comparing serials.
bool
MenuTracker::IsPopupEvent(const BMessage* message)
{
	return message->HasData(MenuWindow::kPopupField, B_INT32_TYPE);
}


bool
MenuTracker::IsMenuKey(const BMessage* message)
{
	const char* bytes;
	int32 key = 0;
	int32 modifiers = 0;
	message->FindInt32("key", &key);
	message->FindInt32("modifiers", &modifiers);
	return message->what == B_KEY_DOWN
		&& message->FindString("bytes", &bytes) == B_OK
		&& bytes[0] == B_FUNCTION_KEY && bytes[1] == '\0' && key == B_F10_KEY
		&& (modifiers & (B_SHIFT_KEY | B_COMMAND_KEY | B_OPTION_KEY
			| B_MENU_KEY)) == 0;
}


void
MenuTracker::Start(BMenuBar* bar, int32 index, bool pressed)
{
	if (bar == NULL || bar->ItemAt(index) == NULL)
		return;
	// Starting the item that is already open closes it, so a second click on a title works as a
	// toggle.
	if (fBar == bar && fBarIndex == index) {
		Stop();
		return;
	}
	Stop();
	fBar = bar;
	fPressed = pressed;
	// Opened without a press, as from the keyboard, the menu starts with its first selectable item
	// selected; a drag starts with none.
	_OpenBarItem(index, !pressed);
}


void
MenuTracker::Stop()
{
	// The popup goes first, while fBar and fBarIndex still name the title whose highlight has to
	// be taken back.
	_ClosePopup();
	if (fBar != NULL) {
		if (BMenuItem* item = fBar->ItemAt(fBarIndex))
			item->Highlight(false);
	}
	fBar = NULL;
	fBarIndex = -1;
	fPressed = false;
}


// The item's submenu opens right below the bar, its left edge at the
// item's; it is moved left or up only where the screen ends.
void
MenuTracker::_OpenBarItem(int32 index, bool selectFirst)
{
	// The old popup and highlight go before fBarIndex changes. Coming from Start() the index is
	// still -1, and this relies on ItemAt() giving NULL for it.
	_ClosePopup();
	if (BMenuItem* old = fBar->ItemAt(fBarIndex))
		old->Highlight(false);
	fBarIndex = index;
	BMenuItem* item = fBar->ItemAt(index);
	if (item == NULL)
		return;
	item->Highlight(true);
	BMenu* menu = item->Submenu();
	// An item without a submenu, or a disabled one, stays highlighted as the current title but has
	// no popup.
	if (menu == NULL || !item->IsEnabled())
		return;

	BRect itemFrame = fBar->ConvertToScreen(item->Frame());
	BRect barFrame = fBar->ConvertToScreen(fBar->Bounds());
	float width;
	float height;
	menu->GetPreferredSize(&width, &height);
	BRect frame(itemFrame.left, barFrame.bottom + 1, itemFrame.left + width,
		barFrame.bottom + 1 + height);
	BRect screen = display_backend()->ScreenFrame();
	// With the screen's right edge at 1023, a menu from 900 to 1100 moves by -77 to 823..1023. A
	// menu wider than the screen is not moved, as its left edge would leave the screen.
	if (frame.right > screen.right && frame.Width() <= screen.Width())
		frame.OffsetBy(screen.right - frame.right, 0);
	if (frame.bottom > screen.bottom && frame.Height() <= screen.Height())
		frame.OffsetBy(0, screen.bottom - frame.bottom);

	fPopup = new MenuWindow(fWindow, menu, frame, ++fSerial);
	fPopup->Open();
	if (selectFirst)
		_SelectNext(1);
}


void
MenuTracker::_ClosePopup()
{
	// The selection is cleared while the popup still exists, so no item stays highlighted in a
	// closed menu.
	_Select(NULL);
	if (fPopup == NULL)
		return;
	fPopup->Close();
	delete fPopup;
	fPopup = NULL;
}


// True means the event was used up by the menu. Only _KeyDown() can return false. Needs a session
// begun by Start(), because the handlers use fBar without testing it.
bool
MenuTracker::HandleEvent(BMessage* message)
{
	int32 serial = 0;
	bool fromPopup = message->FindInt32(MenuWindow::kPopupField, &serial)
		== B_OK;
	// A late event of an earlier popup is swallowed. Past this test, fromPopup also implies that
	// fPopup is not NULL, which the coordinate conversion below depends on.
	if (fromPopup && (fPopup == NULL || serial != fPopup->Serial()))
		return true;
	if (message->what == B_KEY_DOWN)
		return _KeyDown(message);
	if (message->what == B_KEY_UP)
		return true;

	BPoint where;
	if (message->FindPoint("where", &where) != B_OK)
		return true;
	where += fromPopup ? fPopup->Frame().LeftTop() : fWindow->Frame().LeftTop();
	switch (message->what) {
		case B_MOUSE_DOWN:
			_MouseDown(where);
			break;
		case B_MOUSE_UP:
			_MouseUp(where);
			break;
		default:
			_MouseMoved(where);
			break;
	}
	return true;
}


void
MenuTracker::HandlePopupMessage(BMessage* message)
{
	int32 serial = 0;
	// The same serial test as for input: an expose or move posted before the popup closed must not
	// reach its successor.
	if (fPopup == NULL
		|| message->FindInt32(MenuWindow::kPopupField, &serial) != B_OK
		|| serial != fPopup->Serial())
		return;
	BRect area;
	BPoint where;
	if (message->what == kMsgPopupExpose
		&& message->FindRect("area", &area) == B_OK)
		fPopup->Expose(area);
	else if (message->what == kMsgPopupMoved
		&& message->FindPoint("where", &where) == B_OK)
		fPopup->Moved(where);
}


void
MenuTracker::Update()
{
	if (fPopup != NULL)
		fPopup->Update();
}


BRect
MenuTracker::PopupFrame() const
{
	return fPopup != NULL ? fPopup->Frame() : BRect();
}


BMenu*
MenuTracker::OpenMenu() const
{
	return fPopup != NULL ? fPopup->Menu() : NULL;
}


void
MenuTracker::_MouseDown(BPoint where)
{
	// The popup is tested before the bar, because a popup moved up by the screen's end may cover
	// the bar.
	if (_InPopup(where)) {
		fPressed = true;
		_Select(_PopupItemAt(where));
		return;
	}
	int32 index = _BarIndexAt(where);
	// A press on the open title closes the menu, as does one outside both bar and popup.
	if (index == fBarIndex) {
		Stop();
		return;
	}
	if (index < 0) {
		Stop();
		return;
	}
	fPressed = true;
	_OpenBarItem(index, false);
}


// A release on an item chooses it; on the bar it leaves the menu open;
// elsewhere it ends a drag without choosing anything.
void
MenuTracker::_MouseUp(BPoint where)
{
	bool pressed = fPressed;
	fPressed = false;
	if (_InPopup(where)) {
		// Releasing on a separator or disabled item finds no item and leaves the menu open.
		if (BMenuItem* item = _PopupItemAt(where))
			_Invoke(item);
		return;
	}
	int32 index = _BarIndexAt(where);
	if (index >= 0) {
		BMenuItem* item = fBar->ItemAt(index);
		// A title without a submenu acts like a button: it is invoked only if the press led to it
		// and the release is on it.
		if (pressed && index == fBarIndex && item->Submenu() == NULL
			&& item->IsEnabled())
			_Invoke(item);
		return;
	}
	if (pressed)
		Stop();
}


void
MenuTracker::_MouseMoved(BPoint where)
{
	if (_InPopup(where)) {
		_Select(_PopupItemAt(where));
		return;
	}
	int32 index = _BarIndexAt(where);
	// With a session running, pointing at another title opens it, whether or not a button is down.
	if (index >= 0 && index != fBarIndex) {
		_OpenBarItem(index, false);
		return;
	}
	_Select(NULL);
}


bool
MenuTracker::_KeyDown(BMessage* message)
{
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);
	if ((modifiers & B_COMMAND_KEY) != 0) {
		Stop();
		return false;
	}
	if (IsMenuKey(message)) {
		Stop();
		return true;
	}
	const char* bytes;
	if (message->FindString("bytes", &bytes) != B_OK || bytes[0] == '\0'
		|| bytes[1] != '\0')
		return true;
	int32 count = fBar->CountItems();
	switch (bytes[0]) {
		case B_UP_ARROW:
			_SelectNext(-1);
			break;
		case B_DOWN_ARROW:
			_SelectNext(1);
			break;
		case B_LEFT_ARROW:
			_OpenBarItem((fBarIndex + count - 1) % count, true);
			break;
		case B_RIGHT_ARROW:
			_OpenBarItem((fBarIndex + 1) % count, true);
			break;
		case B_RETURN:
		case B_SPACE:
			if (fSelected != NULL)
				_Invoke(fSelected);
			else if (fPopup == NULL) {
				BMenuItem* item = fBar->ItemAt(fBarIndex);
				if (item != NULL && item->IsEnabled())
					_Invoke(item);
			}
			break;
		case B_ESCAPE:
			Stop();
			break;
		default:
			break;
	}
	return true;
}


// Goes round the menu, past separators and disabled items.
void
MenuTracker::_SelectNext(int32 direction)
{
	BMenu* menu = OpenMenu();
	if (menu == NULL)
		return;
	int32 count = menu->CountItems();
	// Without a selection the walk starts just outside the menu, so going down reaches item 0
	// first and going up reaches count - 1.
	int32 index = fSelected != NULL ? menu->IndexOf(fSelected)
		: (direction > 0 ? -1 : count);
	// At most one full round: if no item is selectable, the loop ends and the selection stays as
	// it was.
	for (int32 step = 0; step < count; step++) {
		index = (index + direction + count) % count;
		BMenuItem* item = menu->ItemAt(index);
		if (_IsSelectable(item)) {
			_Select(item);
			return;
		}
	}
}


void
MenuTracker::_Select(BMenuItem* item)
{
	// Mouse moves within one item end here, so the item is not highlighted anew for each of them.
	if (item == fSelected)
		return;
	if (fSelected != NULL)
		fSelected->Highlight(false);
	fSelected = item;
	if (item != NULL)
		item->Highlight(true);
}


// The menu closes first, so that the item's message comes after
// everything the closing did.
void
MenuTracker::_Invoke(BMenuItem* item)
{
	// Stop() clears fSelected, but item is this call's own copy of the pointer and remains usable.
	Stop();
	item->Invoke();
}


bool
MenuTracker::_InPopup(BPoint where) const
{
	return fPopup != NULL && fPopup->Frame().Contains(where);
}


BMenuItem*
MenuTracker::_PopupItemAt(BPoint where) const
{
	if (!_InPopup(where))
		return NULL;
	BMenu* menu = fPopup->Menu();
	// The menu sits at (0, 0) in its popup, so item frames can be compared with the point relative
	// to the popup.
	BPoint local = where - fPopup->Frame().LeftTop();
	for (int32 index = 0; index < menu->CountItems(); index++) {
		BMenuItem* item = menu->ItemAt(index);
		if (item->Frame().Contains(local))
			return _IsSelectable(item) ? item : NULL;
	}
	return NULL;
}


int32
MenuTracker::_BarIndexAt(BPoint where) const
{
	BPoint local = fBar->ConvertFromScreen(where);
	if (!fBar->Bounds().Contains(local))
		return -1;
	for (int32 index = 0; index < fBar->CountItems(); index++) {
		if (fBar->ItemAt(index)->Frame().Contains(local))
			return index;
	}
	return -1;
}


bool
MenuTracker::_IsSelectable(BMenuItem* item)
{
	return item != NULL && item->IsEnabled();
}
