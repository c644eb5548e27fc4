#ifndef _MENU_TRACKER_H
#define _MENU_TRACKER_H

#include <Rect.h>
#include <SupportDefs.h>

class BMenu;
class BMenuBar;
class BMenuItem;
class BMessage;
class BWindow;
class MenuWindow;

// Kit-private: follows the mouse and the keys while a menu of a
// window's menu bar is open, in the window's own thread. Everything is
// worked out in screen coordinates, since the events come both from the
// window and from the popup.
class MenuTracker {
public:
	static const uint32 kMsgPopupExpose = '_mpx';
	static const uint32 kMsgPopupMoved = '_mpm';

	MenuTracker(BWindow* window);
	~MenuTracker();

	static bool IsPopupEvent(const BMessage* message);
	// F10 with no modifier: the key that opens and closes a window's
	// menus, as on the Linux desktops.
	static bool IsMenuKey(const BMessage* message);

	// Opens the bar's item at index; pressed tells that the mouse button
	// is still down.
	void Start(BMenuBar* bar, int32 index, bool pressed);
	void Stop();
	bool IsTracking() const { return fBar != NULL; }
	BMenuBar* Bar() const { return fBar; }

	// False for an event that the window should still handle itself.
	bool HandleEvent(BMessage* message);
	void HandlePopupMessage(BMessage* message);
	void Update();

	// For tests: the open popup's frame and menu, the highlighted item.
	BRect PopupFrame() const;
	BMenu* OpenMenu() const;
	BMenuItem* SelectedItem() const { return fSelected; }

private:
	void _OpenBarItem(int32 index, bool selectFirst);
	void _ClosePopup();
	void _MouseDown(BPoint where);
	void _MouseUp(BPoint where);
	void _MouseMoved(BPoint where);
	bool _KeyDown(BMessage* message);
	void _SelectNext(int32 direction);
	void _Select(BMenuItem* item);
	void _Invoke(BMenuItem* item);
	BMenuItem* _PopupItemAt(BPoint where) const;
	bool _InPopup(BPoint where) const;
	int32 _BarIndexAt(BPoint where) const;
	static bool _IsSelectable(BMenuItem* item);

	BWindow* fWindow;
	BMenuBar* fBar;
	int32 fBarIndex;
	MenuWindow* fPopup;
	int32 fSerial;
	BMenuItem* fSelected;
	bool fPressed;
};

#endif
