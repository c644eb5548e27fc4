#include "HandlerWindow.h"

#include <string.h>

#include <Application.h>
#include <Box.h>
#include <DataIO.h>
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Path.h>
#include <SeparatorItem.h>
#include <String.h>

#include "AppMessages.h"
#include "EditView.h"
#include "IconMenu.h"

static const char* const kFrameField = "winframe";


HandlerWindow::HandlerWindow(const HandlerProfile& profile)
	:
	BWindow(BRect(300, 200, 636, 310), profile.displayName, B_TITLED_WINDOW,
		B_NOT_V_RESIZABLE, B_CURRENT_WORKSPACE),
	fProfile(profile),
	fBackground(NULL),
	fEditView(NULL)
{
	_BuildMenus();

	float width;
	float menuHeight;
	fMenuBar->GetPreferredSize(&width, &menuHeight);
	ResizeBy(0, menuHeight + 2);
	_BuildPanel(menuHeight);

	AddChild(fMenuBar);
	AddChild(fBackground);

	MakeSettingsFolder();
	ReadSettings();
	SetSizeLimits(336, 800, 100, 15000);
}


HandlerWindow::~HandlerWindow()
{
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
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, false);
	if (status != B_OK)
		return status;

	BEntry entry(path.Path(), false);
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
	BMessage settings;
	BPath path;
	BFile file;
	BRect frame(0, 0, -1, -1);

	status_t status = _SettingsFile(path);
	if (status != B_OK)
		return status;
	status = file.SetTo(path.Path(), B_READ_ONLY);
	if (status != B_OK)
		return status;
	status = settings.Unflatten(&file);
	if (status != B_OK)
		return status;

	if (settings.FindRect(kFrameField, &frame) == B_OK) {
		MoveTo(BPoint(frame.left, frame.top));
		ResizeTo(frame.right - frame.left, frame.bottom - frame.top);
	}
	return B_OK;
}


status_t
HandlerWindow::SaveSettings()
{
	BMessage settings;
	settings.AddRect(kFrameField, Frame());

	BPath path;
	status_t status = _SettingsFile(path);
	if (status != B_OK)
		return status;
	if (_HoldsAlready(path, settings))
		return B_OK;
	return _WriteAtomically(path, settings);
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

	app_info info;
	be_app->GetAppInfo(&info);
	fEditView = new EditView(fProfile, info.ref);

	fBackground->AddChild(fEditView);
	fEditView->MoveTo(5, 5);
	BRect box = fBackground->Bounds();
	fEditView->ResizeTo(box.right - box.left - 10, box.bottom - box.top - 10);
}


status_t
HandlerWindow::_SettingsFile(BPath& path) const
{
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, false);
	if (status != B_OK)
		return status;
	return path.Append(fProfile.settingsPath);
}


// Most runs end where they started: a file that already holds exactly
// these bytes is left as it is, which spares the file system a replace.
bool
HandlerWindow::_HoldsAlready(const BPath& path, const BMessage& settings)
	const
{
	BMallocIO flattened;
	if (settings.Flatten(&flattened) != B_OK)
		return false;
	BFile file(path.Path(), B_READ_ONLY);
	off_t size;
	if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK
		|| size != (off_t)flattened.BufferLength())
		return false;
	char stored[256];
	if (size > (off_t)sizeof(stored)
		|| file.ReadAt(0, stored, size) != (ssize_t)size)
		return false;
	return memcmp(stored, flattened.Buffer(), size) == 0;
}


// The new frame goes to a file of its own that then replaces the old one
// in one step: a failed save, or another instance saving at the same
// time, never leaves an empty or mixed file behind.
status_t
HandlerWindow::_WriteAtomically(const BPath& path, const BMessage& settings)
{
	BPath folderPath;
	status_t status = path.GetParent(&folderPath);
	if (status != B_OK)
		return status;
	BDirectory folder(folderPath.Path());
	status = folder.InitCheck();
	if (status != B_OK)
		return status;

	app_info info;
	be_app->GetAppInfo(&info);
	BString tempName(".");
	tempName << path.Leaf() << "." << (int32)info.team;

	BFile file;
	status = folder.CreateFile(tempName.String(), &file, true);
	if (status == B_FILE_EXISTS) {
		BEntry(&folder, tempName.String()).Remove();
		status = folder.CreateFile(tempName.String(), &file, true);
	}
	if (status != B_OK)
		return status;

	BEntry temp(&folder, tempName.String());
	status = settings.Flatten(&file);
	if (status == B_OK)
		status = temp.Rename(path.Leaf(), true);
	if (status != B_OK)
		temp.Remove();
	return status;
}
