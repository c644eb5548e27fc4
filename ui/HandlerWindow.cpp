#include "HandlerWindow.h"

#include <math.h>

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
#include <Screen.h>
#include <SeparatorItem.h>

#include "AppMessages.h"
#include "EditView.h"
#include "IconMenu.h"

// The window manager's title bar sits above the frame's top edge; the
// user needs some of it, or of that edge, on the screen to move the
// window.
static const float kTitleHeight = 20;
// Far beyond any screen, and still where a float holds whole pixels.
static const float kLargestCoordinate = 1 << 22;


HandlerWindow::HandlerWindow(const HandlerProfile& profile)
	:
	BWindow(BRect(300, 200, 636, 310), profile.displayName, B_TITLED_WINDOW,
		B_NOT_V_RESIZABLE, B_CURRENT_WORKSPACE),
	fProfile(profile),
	fFrameFile(profile.displayName, profile.settingsPath),
	fBackground(NULL),
	fEditView(NULL),
	fMenuBar(NULL),
	fIconItem(NULL),
	fMenuHeight(0),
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
	if (fViewsBuilt)
		return;
	delete fEditView;
	delete fMenuBar;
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


// A frame stored on a larger screen, or made by hand, may leave the
// window out of reach: it then opens where it opens the first time.
void
HandlerWindow::Show()
{
	_BuildMenus();
	if (IsHidden() && !_CanBeShown(Frame())) {
		MoveTo(fDefaultFrame.LeftTop());
		ResizeTo(fDefaultFrame.Width(), fDefaultFrame.Height());
	}
	_BuildViews();
	BWindow::Show();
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

	// A folder exists: asking that alone answers both questions in the
	// usual case, where the folders are there already.
	BEntry entry(path.Path(), true);
	if (!entry.IsDirectory())
		return B_ERROR;

	BDirectory directory(path.Path());
	const char* names[] = { kMakerName, fProfile.displayName };
	for (const char* name : names) {
		path.Append(name);
		entry.SetTo(path.Path(), false);
		if (!entry.IsDirectory()) {
			if (entry.Exists())
				return B_FILE_EXISTS;
			status = directory.CreateDirectory(name, NULL);
			if (status != B_OK && status != B_FILE_EXISTS)
				return status;
		}
		status = directory.SetTo(path.Path());
		if (status != B_OK)
			return status;
	}

	entry.SetTo(path.Path(), false);
	return entry.IsDirectory() ? B_OK : B_ERROR;
}


status_t
HandlerWindow::ReadSettings()
{
	fDefaultFrame = Frame();
	BRect frame(0, 0, -1, -1);
	bool found;
	status_t status = fFrameFile.Read(frame, found);
	if (status == B_OK && found && _CanBeLaidOut(frame)) {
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
		_BuildMenus();
	return fFrameFile.Write(Frame());
}


// Built at the frame the window opens with: a stored frame applied before
// the views exist gives them the same frames as a window built first and
// moved and resized to it afterwards, since the box and the panel follow
// every edge of the window.
void
HandlerWindow::_BuildViews()
{
	if (fViewsBuilt)
		return;
	fViewsBuilt = true;
	_BuildMenus();
	_BuildPanel(fMenuHeight);

	AddChild(fMenuBar);
	AddChild(fBackground);
}


// The menus, and the menu bar's height, which the default frame adds to
// the window's.
void
HandlerWindow::_BuildMenus()
{
	if (fMenuBar != NULL)
		return;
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

	float width;
	fMenuBar->GetPreferredSize(&width, &fMenuHeight);
	fDefaultFrame.bottom += fMenuHeight + 2;
	if (!fFrameStored)
		ResizeBy(0, fMenuHeight + 2);
}


// The box only holds the panel: it takes no focus, so that Tab goes
// between the menu bar and the field.
void
HandlerWindow::_BuildPanel(float menuHeight)
{
	BRect bounds = Bounds();
	fBackground = new BBox(BRect(1, menuHeight + 2, bounds.right,
			bounds.bottom), "view", B_FOLLOW_ALL, 0, B_FANCY_BORDER);
	fBackground->AddChild(fEditView);
	fEditView->MoveTo(5, 5);
	BRect box = fBackground->Bounds();
	fEditView->ResizeTo(box.right - box.left - 10, box.bottom - box.top - 10);
}


// The views follow the window by adding each change of its size to their
// own frames: a value that is not a number, or one so large that the
// pixels beside it are lost, would leave them out of shape for good.
bool
HandlerWindow::_CanBeLaidOut(BRect frame) const
{
	const float values[] = { frame.left, frame.top, frame.right,
		frame.bottom };
	for (float value : values) {
		if (!(fabsf(value) <= kLargestCoordinate))
			return false;
	}
	return true;
}


// Sizes are left to the size limits; what counts here is that some of
// the title area is on the screen.
bool
HandlerWindow::_CanBeShown(BRect frame)
{
	BScreen screen(this);
	if (!screen.IsValid())
		return true;
	BRect visible = screen.Frame();
	return frame.left <= frame.right && frame.left <= visible.right
		&& frame.right >= visible.left && frame.top >= visible.top
		&& frame.top - kTitleHeight <= visible.bottom;
}
