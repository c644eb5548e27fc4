#ifndef HANDLER_WINDOW_H
#define HANDLER_WINDOW_H

#include <Window.h>

#include "FrameFile.h"
#include "HandlerProfile.h"

class BBox;
class BMenu;
class BMenuBar;
class BMenuItem;
class EditView;
class IconMenu;

// The settings window: a menu bar with the icon item and its App menu,
// and a box holding the settings panel. It keeps its frame from one run
// to the next, and opens where the user can reach it. A run that never
// shows it needs only its frame and the panel's setting: the views, with
// their icons and font metrics, are made when the window is first shown,
// or when its frame depends on the menu bar's height because none was
// stored.
class HandlerWindow : public BWindow {
public:
	HandlerWindow(const HandlerProfile& profile);
	virtual ~HandlerWindow();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();
	virtual void Show();

private:
	status_t MakeSettingsFolder();
	status_t ReadSettings();
	status_t SaveSettings();

	void _BuildViews();
	void _BuildMenus();
	void _BuildPanel(float menuHeight);
	bool _CanBeLaidOut(BRect frame) const;
	bool _CanBeShown(BRect frame);

	const HandlerProfile& fProfile;
	FrameFile fFrameFile;
	BRect fDefaultFrame;
	BBox* fBackground;
	EditView* fEditView;
	BMenuBar* fMenuBar;
	IconMenu* fIconItem;
	float fMenuHeight;
	bool fViewsBuilt;
	bool fFrameStored;
	BMenu* fAppMenu;
	BMenuItem* fAboutItem;
	BMenuItem* fQuitItem;
	BMenuItem* fHelpItem;
};

#endif
