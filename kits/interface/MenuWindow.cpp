#include <MenuWindow.h>

#include <string.h>

#include <Application.h>
#include <Canvas.h>
#include <DisplayBackend.h>
#include <Menu.h>
#include <MenuTracker.h>
#include <Message.h>

const char* const MenuWindow::kPopupField = "_popup";


// Runs in the backend's thread and only posts to the owner.
class MenuWindow::PopupLink : public BackendWindowListener {
public:
	PopupLink(BWindow* owner, int32 serial)
		: fOwner(owner), fSerial(serial) {}

	virtual void WindowMoved(BPoint leftTop)
	{
		BMessage message(MenuTracker::kMsgPopupMoved);
		message.AddPoint("where", leftTop);
		_Post(message);
	}

	virtual void WindowResized(float, float) {}
	virtual void CloseRequested() {}
	virtual void Activated(bool) {}

	virtual void ExposeRequested(BRect area)
	{
		BMessage message(MenuTracker::kMsgPopupExpose);
		message.AddRect("area", area);
		_Post(message);
	}

	virtual void MouseDown(BPoint where, uint32 buttons, uint32 modifiers,
		int32 clicks)
	{
		BMessage message(B_MOUSE_DOWN);
		_AddMouse(message, where, buttons, modifiers);
		message.AddInt32("clicks", clicks);
		_Post(message);
	}

	virtual void MouseUp(BPoint where, uint32 buttons, uint32 modifiers)
	{
		BMessage message(B_MOUSE_UP);
		_AddMouse(message, where, buttons, modifiers);
		_Post(message);
	}

	virtual void MouseMoved(BPoint where, uint32 buttons, uint32 modifiers)
	{
		BMessage message(B_MOUSE_MOVED);
		_AddMouse(message, where, buttons, modifiers);
		_Post(message);
	}

	virtual void KeyDown(const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers)
	{
		_PostKey(B_KEY_DOWN, bytes, numBytes, key, rawChar, modifiers);
	}

	virtual void KeyUp(const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers)
	{
		_PostKey(B_KEY_UP, bytes, numBytes, key, rawChar, modifiers);
	}

private:
	void _Post(BMessage& message)
	{
		message.AddInt32(kPopupField, fSerial);
		fOwner->PostMessage(&message, fOwner);
	}

	void _AddMouse(BMessage& message, BPoint where, uint32 buttons,
		uint32 modifiers)
	{
		message.AddPoint("where", where);
		message.AddInt32("buttons", (int32)buttons);
		message.AddInt32("modifiers", (int32)modifiers);
	}

	void _PostKey(uint32 what, const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers)
	{
		BMessage message(what);
		char text[16] = { 0 };
		if (bytes != NULL && numBytes > 0)
			memcpy(text, bytes, min_c(numBytes, (int32)sizeof(text) - 1));
		message.AddString("bytes", text);
		message.AddInt32("key", key);
		message.AddInt32("raw_char", rawChar);
		message.AddInt32("modifiers", (int32)modifiers);
		_Post(message);
	}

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
		be_app->_UnregisterWindow(this);
}


MenuWindow::~MenuWindow()
{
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
	if (fMenu != NULL && fMenu->Window() == this)
		RemoveChild(fMenu);
}


void
MenuWindow::Update()
{
	if (fPendingUpdate->IsEmpty())
		return;
	IntRect area = *fPendingUpdate;
	*fPendingUpdate = IntRect();
	_Render(area);
	_Present();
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
	BRect frame = Frame();
	fFrame.Set(leftTop.x, leftTop.y, leftTop.x + frame.Width(),
		leftTop.y + frame.Height());
}
