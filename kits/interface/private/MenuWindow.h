#ifndef _MENU_WINDOW_H
#define _MENU_WINDOW_H

#include <Window.h>

class BMenu;

// Kit-private: the popup that shows an open menu. It has no thread of
// its own: the window whose menu bar opened it draws it and gets its
// events, posted to that window with kPopupField set to the popup's
// serial number. Without a display it keeps its frame only, so that the
// tracking still works.
class MenuWindow : public BWindow {
public:
	MenuWindow(BWindow* owner, BMenu* menu, BRect frame, int32 serial);
	virtual ~MenuWindow();

	void Open();
	void Close();
	void Update();
	void Expose(BRect area);
	void Moved(BPoint leftTop);

	BMenu* Menu() const { return fMenu; }
	int32 Serial() const { return fSerial; }

	static const char* const kPopupField;

private:
	class PopupLink;

	BWindow* fOwner;
	BMenu* fMenu;
	int32 fSerial;
	PopupLink* fLink;
};

#endif
