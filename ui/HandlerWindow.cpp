#include "HandlerWindow.h"

#include <Application.h>
#include <Box.h>
#include <Directory.h>
#include <Entry.h>
#include <FindDirectory.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Path.h>
#include <SeparatorItem.h>

#include "AppMessages.h"
#include "EditView.h"
#include "IconMenu.h"

HandlerWindow::HandlerWindow(const HandlerProfile& profile)
	:
	BWindow(BRect(300, 200, 636, 310), profile.displayName, B_TITLED_WINDOW,
		B_NOT_V_RESIZABLE, B_CURRENT_WORKSPACE),
	fProfile(profile),
	fFrameFile(profile.settingsPath),
	fBackground(NULL),
	fEditView(NULL),
	fMenuBar(NULL),
	fIconItem(NULL),
	fViewsBuilt(false),
	fFrameStored(false)
{
	app_info info;
	be_app->GetAppInfo(&info);
	fEditView = new EditView(fProfile, info.ref);

	MakeSettingsFolder();
	ReadSettings();
	SetSizeLimits(336, 800, 100, 15000);
}


HandlerWindow::~HandlerWindow()
{
	if (!fViewsBuilt)
		delete fEditView;
}


void
HandlerWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_ABOUT_REQUESTED:
		case MSG_HELP:
			be_app->PostMessage(message);
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}


void
HandlerWindow::Show()
{
	_BuildViews();
	BWindow::Show();
}


bool
HandlerWindow::QuitRequested()
{
	SaveSettings();
	fEditView->Save();
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}


status_t
HandlerWindow::MakeSettingsFolder()
{
	BPath path;
	// The settings folder is the user's, wherever a link takes it; a
	// fresh account may not have one yet.
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, true);
	if (status != B_OK)
		return status;

	BEntry entry(path.Path(), true);
	if (!entry.Exists() || !entry.IsDirectory())
		return B_ERROR;

	BDirectory directory(path.Path());
	const char* names[] = { kMakerName, fProfile.displayName };
	for (const char* name : names) {
		path.Append(name);
		entry.SetTo(path.Path(), false);
		if (!entry.Exists()) {
			status = directory.CreateDirectory(name, NULL);
			if (status != B_OK && status != B_FILE_EXISTS)
				return status;
		} else if (!entry.IsDirectory())
			return B_FILE_EXISTS;
		status = directory.SetTo(path.Path());
		if (status != B_OK)
			return status;
	}

	entry.SetTo(path.Path(), false);
	return entry.Exists() && entry.IsDirectory() ? B_OK : B_ERROR;
}


status_t
HandlerWindow::ReadSettings()
{
	BRect frame(0, 0, -1, -1);
	bool found;
	status_t status = fFrameFile.Read(frame, found);
	if (status == B_OK && found) {
		MoveTo(BPoint(frame.left, frame.top));
		ResizeTo(frame.right - frame.left, frame.bottom - frame.top);
		fFrameStored = true;
	}
	return status;
}


status_t
HandlerWindow::SaveSettings()
{
	// The default frame's height follows from the menu bar's.
	if (!fFrameStored)
		_BuildViews();
	return fFrameFile.Write(Frame());
}


// Built at the window's current frame: a stored frame applied before the
// views exist gives them the same frames as a window built first and
// moved and resized to it afterwards, since the box and the panel follow
// every edge of the window.
void
HandlerWindow::_BuildViews()
{
	if (fViewsBuilt)
		return;
	fViewsBuilt = true;
	_BuildMenus();

	float width;
	float menuHeight;
	fMenuBar->GetPreferredSize(&width, &menuHeight);
	if (!fFrameStored)
		ResizeBy(0, menuHeight + 2);
	_BuildPanel(menuHeight);

	AddChild(fMenuBar);
	AddChild(fBackground);
}


void
HandlerWindow::_BuildMenus()
{
	fMenuBar = new BMenuBar(BRect(0, 0, 195, 20), "menubar",
		B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
	fAppMenu = new BMenu("App", B_ITEMS_IN_COLUMN);
	fIconItem = new IconMenu(fAppMenu);
	fMenuBar->AddItem(fIconItem);

	fAboutItem = new BMenuItem("About\xE2\x80\xA6",
		new BMessage(B_ABOUT_REQUESTED));
	fHelpItem = new BMenuItem("Help\xE2\x80\xA6", new BMessage(MSG_HELP));
	fQuitItem = new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q');

	fAppMenu->AddItem(fAboutItem);
	fAppMenu->AddItem(fHelpItem);
	fAppMenu->AddItem(new BSeparatorItem());
	fAppMenu->AddItem(fQuitItem);
}


void
HandlerWindow::_BuildPanel(float menuHeight)
{
	BRect bounds = Bounds();
	fBackground = new BBox(BRect(1, menuHeight + 2, bounds.right,
			bounds.bottom), "view", B_FOLLOW_ALL, B_NAVIGABLE, B_FANCY_BORDER);
	fBackground->AddChild(fEditView);
	fEditView->MoveTo(5, 5);
	BRect box = fBackground->Bounds();
	fEditView->ResizeTo(box.right - box.left - 10, box.bottom - box.top - 10);
}
