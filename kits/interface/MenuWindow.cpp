#include <MenuWindow.h>

#include <string.h>

#include <Application.h>
#include <ApplicationPrivate.h>
#include <Canvas.h>
#include <DisplayBackend.h>
#include <EventLink.h>
#include <Menu.h>
#include <MenuTracker.h>
#include <Message.h>

const char* const MenuWindow::kPopupField = "_popup";


// Runs in the backend's thread and only posts to the owner.
class MenuWindow::PopupLink : public EventLink {
public:
	PopupLink(BWindow* owner, int32 serial)
		: fOwner(owner), fSerial(serial) {}

	virtual void WindowMoved(BPoint leftTop)
	{
		BMessage message(MenuTracker::kMsgPopupMoved);
		message.AddPoint("where", leftTop);
		Post(message);
	}

	// Size, closing and activation are left without effect, since the tracker alone decides how
	// long the popup lives and how large it is.
	virtual void WindowResized(float, float) {}
	virtual void CloseRequested() {}
	virtual void Activated(bool) {}

	virtual void ExposeRequested(BRect area)
	{
		BMessage message(MenuTracker::kMsgPopupExpose);
		message.AddRect("area", area);
		Post(message);
	}

protected:
	virtual void Post(BMessage& message)
	{
		message.AddInt32(kPopupField, fSerial);
		fOwner->PostMessage(&message, fOwner);
	}

private:
	BWindow* fOwner;
	int32 fSerial;
};


MenuWindow::MenuWindow(BWindow* owner, BMenu* menu, BRect frame,
	int32 serial)
	:
	BWindow(frame, "menu", B_BORDERED_WINDOW,
		B_NOT_MOVABLE | B_NOT_RESIZABLE | B_AVOID_FOCUS),
	fOwner(owner),
	fMenu(menu),
	fSerial(serial),
	fLink(new PopupLink(owner, serial))
{
	// A popup is part of its owner, not a window of the application.
	if (be_app != NULL)
		ApplicationPrivate::UnregisterWindow(be_app, this);
}


MenuWindow::~MenuWindow()
{
	// Closing deletes the backend window, which was given fLink, so the link can be freed only
	// afterwards. A second Close() finds nothing left to do.
	Close();
	delete fLink;
}


void
MenuWindow::Open()
{
	if (fMenu->Window() == NULL) {
		fMenu->MoveTo(0, 0);
		AddChild(fMenu);
		fMenu->ResizeTo(Bounds().Width(), Bounds().Height());
	}
	fShowLevel = 0;
	DisplayBackend* backend = display_backend();
	if (fBackendWindow == NULL && backend->InitCheck() == B_OK) {
		BackendWindowConfig config = { Title(), Frame(), Type(), Flags(),
			0, 0, 0, 0 };
		config.popup = true;
		fBackendWindow = backend->CreateWindow(config, fLink);
	}
	// The menu is drawn into the canvas even when there is no backend window to show it.
	_RenderToCanvas();
	if (fBackendWindow == NULL)
		return;
	fBackendWindow->Show();
	_InvalidateArea(Bounds());
	Update();
}


// The backend window goes first, so that its events stop before the
// menu leaves.
void
MenuWindow::Close()
{
	delete fBackendWindow;
	fBackendWindow = NULL;
	fShowLevel = 1;
	// The item owns its submenu, so the menu must be out of the window before the window is
	// destroyed.
	if (fMenu != NULL && fMenu->Window() == this)
		RemoveChild(fMenu);
}


void
MenuWindow::Update()
{
	_RenderPending();
}


void
MenuWindow::Expose(BRect area)
{
	_Render(pixel_rect(area));
	_Present();
}


void
MenuWindow::Moved(BPoint leftTop)
{
	// Only records where the display put the window. The tracker's hit tests use this frame, so it
	// has to follow; the size is kept.
	BRect frame = Frame();
	fFrame.Set(leftTop.x, leftTop.y, leftTop.x + frame.Width(),
		leftTop.y + frame.Height());
}
