#include <Window.h>

#include <stdlib.h>
#include <string.h>

#include <AppFileInfo.h>
#include <AppFileInfoPrivate.h>
#include <Application.h>
#include <ApplicationPrivate.h>
#include <Button.h>
#include <Canvas.h>
#include <DisplayBackend.h>
#include <EventLink.h>
#include <File.h>
#include <IconLoader.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <MenuTracker.h>
#include <Message.h>
#include <OS.h>
#include <ShortcutTable.h>
#include <View.h>

// kMsgUpdate carries no data, since its area waits in fPendingUpdate; kMsgExpose brings its own
// area along.
enum {
	kMsgUpdate = '_wup',
	kMsgExpose = '_wex',
	kMsgSetIcons = '_wic',
};

// The sizes of the program's artwork a desktop may show for a window.
static const int32 kWindowIconSizes[] = { 16, 32, 48, 64, 128, 256 };

// Upper limit for user resizes until SetSizeLimits() gives another.
static const float kDefaultMaxSide = 32768.0f;


// Sets left and top as given, keeping the size, even where the float
// arithmetic of an offset would turn them into NaN.
static void
MoveFrame(BRect& frame, float x, float y)
{
	// The size is read before Set() overwrites the edges. Moving from an infinite left edge to 10
	// by an offset would add -infinity to infinity and give NaN; writing x directly gives 10.
	float width = frame.Width();
	float height = frame.Height();
	frame.Set(x, y, x + width, y + height);
}


// Runs in the backend's thread: it only records the pointer and posts.
class BWindow::BackendLink : public EventLink {
public:
	// The window owns this link and deletes it after the backend window that calls it.
	BackendLink(BWindow* window) : fWindow(window) {}

	// Leaves the frame alone; it changes when the window's thread dispatches the message.
	virtual void WindowMoved(BPoint leftTop)
	{
		BMessage message(B_WINDOW_MOVED);
		message.AddPoint("where", leftTop);
		Post(message);
	}

	// Passes on the size as reported. Limits and the not-resizable flags are applied later, in
	// _UserResize().
	virtual void WindowResized(float width, float height)
	{
		BMessage message(B_WINDOW_RESIZED);
		message.AddFloat("width", width);
		message.AddFloat("height", height);
		Post(message);
	}

	virtual void CloseRequested()
	{
		BMessage message(B_QUIT_REQUESTED);
		Post(message);
	}

	virtual void Activated(bool active)
	{
		BMessage message(B_WINDOW_ACTIVATED);
		message.AddBool("active", active);
		Post(message);
	}

	virtual void ExposeRequested(BRect area)
	{
		BMessage message(kMsgExpose);
		message.AddRect("area", area);
		Post(message);
	}

	// Posting moves the decoding of the icons out of the backend's thread.
	virtual void Shown()
	{
		BMessage message(kMsgSetIcons);
		Post(message);
	}

protected:
	// The events above all pass through here, so their time stamp tells when the backend reported
	// them, not when the window got round to them.
	virtual void Post(BMessage& message)
	{
		message.AddInt64("when", system_time());
		fWindow->PostMessage(&message, fWindow);
	}

	// Stored at once instead of being queued, so _GetMouse() can be ahead of the messages that
	// still wait.
	virtual void MouseAt(BPoint where, uint32 buttons)
	{
		fWindow->_SetMouse(where, buttons);
	}

private:
	BWindow* fWindow;
};


BWindow::BWindow(BRect frame, const char* title, window_type type,
	uint32 flags, uint32 workspace)
	:
	BLooper(title),
	fFrame(frame),
	fTitle(strdup(title != NULL ? title : "")),
	fType(type),
	fFlags(flags),
	fWorkspaces(workspace),
	fMinWidth(0.0f),
	fMaxWidth(kDefaultMaxSide),
	fMinHeight(0.0f),
	fMaxHeight(kDefaultMaxSide),
	fShowLevel(1),
	fStarted(false),
	fActive(false),
	fTopView(NULL),
	fFocus(NULL),
	fMouseView(NULL),
	fMouseCapture(NULL),
	fKeyMenuBar(NULL),
	fDefaultButton(NULL),
	fMenuTracker(NULL),
	fShortcuts(new ShortcutTable),
	fCanvas(NULL),
	fPendingUpdate(new IntRect),
	fRenderClip(NULL),
	fUpdatePosted(false),
	fBackendWindow(NULL),
	fBackendLink(new BackendLink(this)),
	fMousePosition(0, 0),
	fMouseButtons(0)
{
	fTopView = new BView(Bounds(), "top view", B_FOLLOW_ALL, 0);
	fTopView->fIsTopView = true;
	fTopView->fWindow = this;
	if (be_app != NULL)
		ApplicationPrivate::RegisterWindow(be_app, this);
}


BWindow::~BWindow()
{
	if (be_app != NULL)
		ApplicationPrivate::UnregisterWindow(be_app, this);
	delete fMenuTracker;
	fMenuTracker = NULL;
	delete fBackendWindow;
	fBackendWindow = NULL;

	while (fTopView->CountChildren() > 0) {
		BView* child = fTopView->ChildAt(fTopView->CountChildren() - 1);
		fTopView->RemoveChild(child);
		delete child;
	}
	delete fTopView;
	delete fShortcuts;
	delete fCanvas;
	delete fPendingUpdate;
	delete fBackendLink;
	free(fTitle);
}


void
BWindow::Quit()
{
	if (fMenuTracker != NULL)
		fMenuTracker->Stop();
	if (fBackendWindow != NULL)
		fBackendWindow->Hide();
	// Comes last: a looper's Quit() deletes the object, so no member may be used after it.
	BLooper::Quit();
}


bool
BWindow::QuitRequested()
{
	return true;
}


// Cases leave with break and not with return, because the work after the switch has to follow
// whatever the message did. Drawing done in a hook reaches the display there, without a flush by
// the view.
void
BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	switch (message->what) {
		case kMsgUpdate:
			// The flag is cleared and the area emptied before painting, so that an invalidation
			// made while a view draws posts a new message instead of being wiped out.
			fUpdatePosted = false;
			if (!fPendingUpdate->IsEmpty()) {
				IntRect area = *fPendingUpdate;
				*fPendingUpdate = IntRect();
				_Render(area);
			}
			break;
		case kMsgSetIcons:
			_SetBackendIcons();
			break;
		case kMsgExpose:
		{
			// Painted straight from the message; an area waiting in fPendingUpdate is left for its
			// own update.
			BRect area;
			if (message->FindRect("area", &area) == B_OK)
				_Render(pixel_rect(area));
			break;
		}
		case B_WINDOW_MOVED:
		{
			// The backend reported this move, so it is stored but not sent back with SetFrame().
			BPoint where;
			if (message->FindPoint("where", &where) == B_OK) {
				MoveFrame(fFrame, where.x, where.y);
				FrameMoved(where);
			}
			break;
		}
		case B_WINDOW_RESIZED:
		{
			float width;
			float height;
			if (message->FindFloat("width", &width) == B_OK
				&& message->FindFloat("height", &height) == B_OK)
				_UserResize(width, height);
			break;
		}
		case B_WINDOW_ACTIVATED:
		{
			bool active;
			if (message->FindBool("active", &active) == B_OK) {
				// Set before the hook runs, so that IsActive() already gives the new state inside
				// it.
				fActive = active;
				WindowActivated(active);
			}
			break;
		}
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
		case B_KEY_DOWN:
		case B_KEY_UP:
			// An open menu takes every event; one left over from a menu
			// that has closed goes nowhere.
			if (fMenuTracker != NULL && fMenuTracker->IsTracking()) {
				// When the tracker declines an event, it goes on to the normal handling below.
				if (fMenuTracker->HandleEvent(message))
					break;
			} else if (MenuTracker::IsPopupEvent(message))
				break;
			if (message->what == B_KEY_DOWN || message->what == B_KEY_UP)
				_HandleKey(message);
			else
				_HandleMouse(message);
			break;
		case MenuTracker::kMsgPopupExpose:
		case MenuTracker::kMsgPopupMoved:
			if (fMenuTracker != NULL)
				fMenuTracker->HandlePopupMessage(message);
			break;
		default:
			BLooper::DispatchMessage(message, handler);
			break;
	}
	// Needed after the default case too, since a handler may have drawn there. The tracker is
	// tested anew because the message may have created it.
	_Present();
	if (fMenuTracker != NULL)
		fMenuTracker->Update();
}



void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}


void
BWindow::WindowActivated(bool active)
{
	// The count is read again in each round, so the index stays in range when a hook removes a
	// child.
	for (int32 index = 0; index < fTopView->CountChildren(); index++)
		fTopView->ChildAt(index)->WindowActivated(active);
}


// The first Show() starts the window's thread; with a display it also
// maps the window. Without one the window runs unseen.
void
BWindow::Show()
{
	bool start = false;
	Lock();
	if (!fStarted) {
		fStarted = true;
		start = true;
	}
	// From before the display opens, which may be what waits: a quit
	// signal then gives it up.
	if (start && be_app != NULL) {
		ApplicationPrivate::SetQuitSignalHook(display_quit_signalled);
		ApplicationPrivate::WatchSignals(be_app);
	}
	fShowLevel--;
	if (fShowLevel == 0) {
		_CreateBackendWindow();
		if (fBackendWindow != NULL) {
			// The backend gets the first frame before the window maps,
			// so that it never shows empty.
			_InvalidateArea(Bounds());
			_RenderPending();
			fBackendWindow->Show();
		}
	}
	Unlock();
	if (start)
		Run();
}


void
BWindow::Hide()
{
	Lock();
	if (fMenuTracker != NULL)
		fMenuTracker->Stop();
	// Only the step from 0 to 1 takes the window off the display; deeper levels just count.
	fShowLevel++;
	if (fShowLevel == 1 && fBackendWindow != NULL)
		fBackendWindow->Hide();
	Unlock();
}


// Goes by the show level alone, so a shown window without a display does not count as hidden.
bool
BWindow::IsHidden() const
{
	return fShowLevel > 0;
}


// A call with false does nothing. IsActive() changes later, when the backend's report is
// dispatched.
void
BWindow::Activate(bool active)
{
	if (active && fBackendWindow != NULL && !IsHidden())
		fBackendWindow->Activate();
}


bool
BWindow::IsActive() const
{
	return fActive;
}


void
BWindow::AddChild(BView* child, BView* before)
{
	fTopView->AddChild(child, before);
}


bool
BWindow::RemoveChild(BView* child)
{
	return fTopView->RemoveChild(child);
}


int32
BWindow::CountChildren() const
{
	return fTopView->CountChildren();
}


BView*
BWindow::ChildAt(int32 index) const
{
	return fTopView->ChildAt(index);
}


BView*
BWindow::FindView(const char* name) const
{
	return fTopView->FindView(name);
}


// The point is in window coordinates. A hit on the root becomes NULL, so callers can treat bare
// background as no view.
BView*
BWindow::FindView(BPoint point) const
{
	BView* view = fTopView->_ViewAt(point);
	return view == fTopView ? NULL : view;
}


BView*
BWindow::CurrentFocus() const
{
	return fFocus;
}


void
BWindow::MoveTo(BPoint where)
{
	MoveTo(where.x, where.y);
}


// Asks for no repaint, since the canvas is in window coordinates and stays valid. FrameMoved() is
// called from the B_WINDOW_MOVED message, not from here.
void
BWindow::MoveTo(float x, float y)
{
	Lock();
	MoveFrame(fFrame, x, y);
	if (fBackendWindow != NULL)
		fBackendWindow->SetFrame(fFrame);
	Unlock();
}


void
BWindow::MoveBy(float dx, float dy)
{
	MoveTo(fFrame.left + dx, fFrame.top + dy);
}


// Takes the size without applying limits and does not call FrameResized(). The width is right
// minus left: with left at 10, a width of 100 puts right at 110.
void
BWindow::ResizeTo(float width, float height)
{
	Lock();
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	_BoundsChanged();
	if (fBackendWindow != NULL)
		fBackendWindow->SetFrame(fFrame);
	Unlock();
}


void
BWindow::ResizeBy(float dWidth, float dHeight)
{
	ResizeTo(fFrame.Width() + dWidth, fFrame.Height() + dHeight);
}


BRect
BWindow::Frame() const
{
	return fFrame;
}


BRect
BWindow::Bounds() const
{
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}


// With the frame's corner at (100, 50), the window point (5, 8) becomes (105, 58).
BPoint
BWindow::ConvertToScreen(BPoint point) const
{
	return point + fFrame.LeftTop();
}


BRect
BWindow::ConvertToScreen(BRect rect) const
{
	return rect.OffsetByCopy(fFrame.left, fFrame.top);
}


BPoint
BWindow::ConvertFromScreen(BPoint point) const
{
	return point - fFrame.LeftTop();
}


BRect
BWindow::ConvertFromScreen(BRect rect) const
{
	return rect.OffsetByCopy(-fFrame.left, -fFrame.top);
}


// Limits bind only the resizes that the user makes later; the frame
// that the program has set stays as it is.
void
BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight,
	float maxHeight)
{
	// The limits are stored even without a backend window; _CreateBackendWindow() passes them on
	// later.
	Lock();
	fMinWidth = minWidth;
	fMaxWidth = maxWidth;
	fMinHeight = minHeight;
	fMaxHeight = maxHeight;
	if (fBackendWindow != NULL)
		fBackendWindow->SetSizeLimits(minWidth, maxWidth, minHeight, maxHeight);
	Unlock();
}


void
BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
	float* maxHeight)
{
	if (minWidth != NULL)
		*minWidth = fMinWidth;
	if (maxWidth != NULL)
		*maxWidth = fMaxWidth;
	if (minHeight != NULL)
		*minHeight = fMinHeight;
	if (maxHeight != NULL)
		*maxHeight = fMaxHeight;
}


void
BWindow::SetTitle(const char* title)
{
	Lock();
	free(fTitle);
	fTitle = strdup(title != NULL ? title : "");
	if (fBackendWindow != NULL)
		fBackendWindow->SetTitle(fTitle);
	Unlock();
}


// Points to the window's own string, which SetTitle() frees; a caller that needs it longer has to
// copy it.
const char*
BWindow::Title() const
{
	return fTitle;
}


window_type
BWindow::Type() const
{
	return fType;
}


uint32
BWindow::Flags() const
{
	return fFlags;
}


// _UserResize() reads the flags afresh, so a change of the not-resizable bits binds the next user
// resize.
void
BWindow::SetFlags(uint32 flags)
{
	fFlags = flags;
}


uint32
BWindow::Workspaces() const
{
	return fWorkspaces;
}


void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message)
{
	// A NULL target stands for the window itself, as _HandleShortcut() resolves it.
	fShortcuts->Add(key, modifiers, message, NULL);
}


void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message,
	BHandler* target)
{
	fShortcuts->Add(key, modifiers, message, target);
}


void
BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	fShortcuts->Remove(key, modifiers);
}


bool
BWindow::HasShortcut(uint32 key, uint32 modifiers) const
{
	return fShortcuts->Find(key, modifiers) != NULL;
}


void
BWindow::_AddItemShortcut(BMenuItem* item)
{
	fShortcuts->AddItem(item);
}


void
BWindow::_RemoveItemShortcut(BMenuItem* item)
{
	fShortcuts->RemoveItem(item);
}


void
BWindow::_StartMenuTracking(BMenuBar* bar, int32 index, bool pressed)
{
	// Made for the first menu and then kept for later ones.
	if (fMenuTracker == NULL)
		fMenuTracker = new MenuTracker(this);
	// Without this, a bar whose press opened the menu would still hold the mouse after the menu
	// has closed.
	fMouseCapture = NULL;
	fMenuTracker->Start(bar, index, pressed);
}


bool
BWindow::_IsTrackingMenu() const
{
	return fMenuTracker != NULL && fMenuTracker->IsTracking();
}


void
BWindow::SetDefaultButton(BButton* button)
{
	if (button == fDefaultButton)
		return;
	BButton* old = fDefaultButton;
	// Stored before either button is told, so a button that asks for DefaultButton() during the
	// call sees the new one, and a call back with the same button ends at the test above.
	fDefaultButton = button;
	if (old != NULL)
		old->MakeDefault(false);
	if (button != NULL)
		button->MakeDefault(true);
}


BButton*
BWindow::DefaultButton() const
{
	return fDefaultButton;
}


void
BWindow::SetKeyMenuBar(BMenuBar* bar)
{
	fKeyMenuBar = bar;
}


BMenuBar*
BWindow::KeyMenuBar() const
{
	return fKeyMenuBar;
}


void
BWindow::UpdateIfNeeded()
{
	Lock();
	// Makes no canvas of its own; before the first paint the area simply stays pending.
	if (fCanvas != NULL)
		_RenderPending();
	Unlock();
}


// Paints and presents at once. An update message posted earlier stays in the queue and paints only
// what has been invalidated since.
void
BWindow::_RenderPending()
{
	if (fPendingUpdate->IsEmpty())
		return;
	IntRect area = *fPendingUpdate;
	*fPendingUpdate = IntRect();
	_Render(area);
	_Present();
}


// Asks for the largest area a canvas can have, which _Render() cuts to the real one. The pending
// area is dropped because it is covered by this, and nothing is presented here.
void
BWindow::_RenderToCanvas()
{
	Lock();
	*fPendingUpdate = IntRect();
	_Render(IntRect(0, 0, Canvas::kMaxSide - 1, Canvas::kMaxSide - 1));
	Unlock();
}


const Canvas*
BWindow::_Canvas() const
{
	return fCanvas;
}


void
BWindow::_UserResize(float width, float height)
{
	// Only NaN differs from itself. Such a report is dropped before it can reach the frame.
	if (!(width == width) || !(height == height))
		return;
	Lock();
	// A fixed side keeps its present size and a free one is clamped. With limits of 100 and 400, a
	// width of 450 becomes 400 and one of 60 becomes 100. The minimum is applied last, so it wins
	// over a smaller maximum.
	if ((fFlags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE)) != 0)
		width = fFrame.Width();
	else
		width = max_c(fMinWidth, min_c(fMaxWidth, width));
	if ((fFlags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE)) != 0)
		height = fFrame.Height();
	else
		height = max_c(fMinHeight, min_c(fMaxHeight, height));
	// Compared before the frame is overwritten below, or no change would ever show.
	bool changed = width != fFrame.Width() || height != fFrame.Height();
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	_BoundsChanged();
	// Sent even if the frame did not change, since the display may have reported a size that the
	// limits or flags refused.
	if (fBackendWindow != NULL)
		fBackendWindow->SetFrame(fFrame);
	if (changed)
		FrameResized(width, height);
	Unlock();
}


void
BWindow::_BoundsChanged()
{
	// The root's frame is in window coordinates, so it starts at (0, 0) and not at the window's
	// place on the screen. Without a canvas there is nothing to repaint; the first _Render() makes
	// one in the current size.
	fTopView->_SetFrame(Bounds());
	if (fCanvas != NULL) {
		BRect bounds = Bounds();
		fCanvas->SetSize(bounds.Width(), bounds.Height());
		_InvalidateArea(bounds);
	}
}


// Without a working display fBackendWindow stays NULL and the window runs on. The next Show() that
// brings the level to 0 tries again.
void
BWindow::_CreateBackendWindow()
{
	if (fBackendWindow != NULL)
		return;
	DisplayBackend* backend = display_backend();
	if (backend->InitCheck() != B_OK)
		return;
	BackendWindowConfig config = { fTitle, fFrame, fType, fFlags, fMinWidth,
		fMaxWidth, fMinHeight, fMaxHeight };
	fBackendWindow = backend->CreateWindow(config, fBackendLink);
}


// The program's own artwork, as the icon theme holds it for its
// signature: decoded once the window is on the screen, since the first
// paint does not need it, and a manager busy showing the window would
// read the large property meanwhile.
void
BWindow::_SetBackendIcons()
{
	app_info info;
	if (fBackendWindow == NULL || be_app == NULL
		|| be_app->GetAppInfo(&info) != B_OK)
		return;
	BFile file(&info.ref, B_READ_ONLY);
	BAppFileInfo appFileInfo(&file);
	std::vector<std::vector<uint32>> images;
	std::vector<BackendWindow::Icon> icons;
	for (int32 size : kWindowIconSizes) {
		std::vector<std::string> files;
		AppFileInfoPrivate::IconFiles(&appFileInfo, size, files);
		for (const std::string& path : files) {
			std::vector<uint32> pixels;
			if (load_png_argb(path.c_str(), size, pixels) == B_OK) {
				images.push_back(std::move(pixels));
				break;
			}
		}
		if (images.size() > icons.size())
			icons.push_back({ size, NULL });
	}
	if (icons.empty())
		return;
	for (size_t index = 0; index < icons.size(); index++)
		icons[index].pixels = images[index].data();
	fBackendWindow->SetIcons(icons.data(), (int32)icons.size());
}


// A window on the display draws at the display's scale; one that is not
// there has no display to ask and draws in units.
void
BWindow::_Render(const IntRect& area)
{
	BRect bounds = Bounds();
	float scale = fBackendWindow != NULL ? display_backend()->Scale() : 1.0f;
	IntRect wanted = area;
	if (fCanvas == NULL) {
		fCanvas = new Canvas(bounds.Width(), bounds.Height(), scale);
		if (fCanvas->InitCheck() != B_OK) {
			delete fCanvas;
			fCanvas = NULL;
			return;
		}
	} else {
		if (fCanvas->Scale() != scale)
			wanted = fCanvas->Frame() | pixel_rect(bounds);
		fCanvas->SetSize(bounds.Width(), bounds.Height(), scale);
	}
	IntRect clip = wanted & fCanvas->Frame();
	if (clip.IsEmpty())
		return;
	fRenderClip = &clip;
	fTopView->_Render(clip);
	fRenderClip = NULL;
}


void
BWindow::_Present()
{
	// Tested before TakeDirty(), so that the changed area is not taken while there is nowhere to
	// send it.
	if (fCanvas == NULL || fBackendWindow == NULL || IsHidden())
		return;
	IntRect dirty = fCanvas->TakeDirty();
	if (dirty.IsEmpty())
		return;
	fBackendWindow->Present(fCanvas->Bits(), fCanvas->Width(),
		fCanvas->Height(), fCanvas->Width(), dirty.left, dirty.top,
		dirty.right, dirty.bottom);
}


bool
BWindow::_HandleShortcut(BMessage* message)
{
	int32 modifiers = 0;
	int32 rawChar = 0;
	message->FindInt32("modifiers", &modifiers);
	// The raw character comes first; without one, the first byte of the text serves as the key.
	// The cast keeps a byte such as 0xC3 at 195 instead of a negative number where char is signed.
	if (message->FindInt32("raw_char", &rawChar) != B_OK || rawChar == 0) {
		const char* bytes;
		if (message->FindString("bytes", &bytes) != B_OK || bytes[0] == '\0')
			return false;
		rawChar = (uint8)bytes[0];
	}
	const ShortcutTable::Shortcut* shortcut
		= fShortcuts->Find((uint32)rawChar, (uint32)modifiers);
	if (shortcut == NULL)
		return false;
	// A menu item is invoked right here, while other shortcuts are posted and run when their
	// message is dispatched.
	if (shortcut->item != NULL) {
		shortcut->item->Invoke();
		return true;
	}
	// A target that belongs to no looper cannot be posted to, so the window gets the message
	// instead.
	BHandler* target = shortcut->target;
	if (target != NULL && target->Looper() != NULL)
		target->Looper()->PostMessage(shortcut->message, target);
	else
		PostMessage(shortcut->message, this);
	return true;
}


void
BWindow::_HandleKey(BMessage* message)
{
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);
	const char* bytes;
	if (message->FindString("bytes", &bytes) != B_OK)
		bytes = "";
	if (message->what == B_KEY_DOWN) {
		if ((modifiers & B_COMMAND_KEY) != 0 && _HandleShortcut(message))
			return;
		// F10 opens the key menu bar's first menu, wherever the focus is.
		if (MenuTracker::IsMenuKey(message) && fKeyMenuBar != NULL
			&& fKeyMenuBar->IsEnabled() && !fKeyMenuBar->IsHidden()) {
			_StartMenuTracking(fKeyMenuBar, 0, false);
			return;
		}
		if (_HandleNavigationKey(bytes, (uint32)modifiers))
			return;
	}
	if (fFocus == NULL)
		return;
	int32 length = (int32)strlen(bytes);
	if (message->what == B_KEY_DOWN)
		fFocus->KeyDown(bytes, length);
	else
		fFocus->KeyUp(bytes, length);
}


// Tab moves the focus, Enter presses the default button; a view that
// edits text of several lines keeps both keys for itself.
bool
BWindow::_HandleNavigationKey(const char* bytes, uint32 modifiers)
{
	// Only single bytes can navigate. The first byte is tested for the end of the string before
	// the second one is read.
	if ((modifiers & (B_COMMAND_KEY | B_OPTION_KEY)) != 0 || bytes[0] == 0
		|| bytes[1] != 0)
		return false;
	if (fFocus != NULL && fFocus->_WantsNavigationKey(bytes[0]))
		return false;
	switch (bytes[0]) {
		case B_TAB:
			_NavigateFocus((modifiers & B_SHIFT_KEY) == 0);
			return true;
		case B_RETURN:
			// Returning false lets Enter go on to the focus view as an ordinary key.
			if (fDefaultButton == NULL || !fDefaultButton->IsEnabled()
				|| fDefaultButton->IsHidden())
				return false;
			fDefaultButton->Invoke();
			return true;
		default:
			return false;
	}
}


// Lists a view before its children, in child order. A hidden view drops out with its whole
// subtree, and the root is walked but not listed.
void
BWindow::_CollectNavigable(BView* view, std::vector<BView*>& views)
{
	if (view->fHidden)
		return;
	if (view != fTopView && (view->Flags() & B_NAVIGABLE) != 0)
		views.push_back(view);
	for (BView* child : view->fChildren)
		_CollectNavigable(child, views);
}


void
BWindow::_NavigateFocus(bool forward)
{
	std::vector<BView*> views;
	_CollectNavigable(fTopView, views);
	if (views.empty())
		return;
	int32 count = (int32)views.size();
	// Stays -1 when there is no focus or the focus view is not in the list; Tab then starts at the
	// first view and Shift-Tab at the last.
	int32 current = -1;
	for (int32 index = 0; index < count; index++) {
		if (views[index] == fFocus)
			current = index;
	}
	// Adding count - 1 steps back without going below zero: with four views, back from 0 is (0 +
	// 3) % 4 = 3, and forward from 3 is (3 + 1) % 4 = 0.
	int32 next;
	if (current < 0)
		next = forward ? 0 : count - 1;
	else
		next = (current + (forward ? 1 : count - 1)) % count;
	views[next]->MakeFocus(true);
}


void
BWindow::_MouseToView(BView* view, uint32 what, BPoint where, uint32 transit)
{
	BPoint local = where - view->_OriginInWindow();
	switch (what) {
		case B_MOUSE_DOWN:
			view->MouseDown(local);
			break;
		case B_MOUSE_UP:
			view->MouseUp(local);
			break;
		default:
			view->MouseMoved(local, transit, NULL);
			break;
	}
}


// The view that took a press gets the moves and the release that
// follow, wherever the pointer goes meanwhile.
void
BWindow::_HandleMouse(BMessage* message)
{
	BPoint where;
	if (message->FindPoint("where", &where) != B_OK)
		return;
	BView* view = FindView(where);
	// A new press ends any older capture, so a release that never arrived cannot tie the mouse to
	// one view for good.
	if (message->what == B_MOUSE_DOWN)
		fMouseCapture = NULL;
	if (fMouseCapture != NULL) {
		// Kept in a local because the release clears the member before the view is called.
		BView* capture = fMouseCapture;
		if (message->what == B_MOUSE_UP)
			fMouseCapture = NULL;
		uint32 transit = view == capture ? B_INSIDE_VIEW : B_OUTSIDE_VIEW;
		_MouseToView(capture, message->what, where, transit);
		return;
	}
	// The old view hears of its exit before the new one hears of its entry, and the move is used
	// up by that. fMouseView stands still during a capture, so a crossing made then is reported
	// with the first move after the release.
	if (message->what == B_MOUSE_MOVED && view != fMouseView) {
		if (fMouseView != NULL)
			_MouseToView(fMouseView, B_MOUSE_MOVED, where, B_EXITED_VIEW);
		fMouseView = view;
		if (view != NULL)
			_MouseToView(view, B_MOUSE_MOVED, where, B_ENTERED_VIEW);
		return;
	}
	if (view == NULL)
		return;
	// Set before MouseDown() runs, since that hook may detach the view or open a menu. Both clear
	// the capture, and setting it afterwards would undo that.
	if (message->what == B_MOUSE_DOWN)
		fMouseCapture = view;
	_MouseToView(view, message->what, where, B_INSIDE_VIEW);
}


Canvas*
BWindow::_DrawingCanvas() const
{
	return fCanvas;
}


// Outside a paint a view may draw on the whole canvas; without a canvas the clip is empty.
IntRect
BWindow::_DrawingClip() const
{
	if (fRenderClip != NULL)
		return *fRenderClip;
	return fCanvas != NULL ? fCanvas->Frame() : IntRect();
}


void
BWindow::_InvalidateArea(BRect area)
{
	// Nothing has been painted or shown yet, and the first paint covers the whole window anyway.
	if (fCanvas == NULL && fBackendWindow == NULL)
		return;
	// Cut to the largest canvas, so huge frame values cannot swell the pending area. The areas
	// merge into one rectangle: 0 to 9 and 20 to 29 become 0 to 29, and the gap is painted too.
	IntRect pixels = pixel_rect(area)
		& IntRect(0, 0, Canvas::kMaxSide - 1, Canvas::kMaxSide - 1);
	if (pixels.IsEmpty())
		return;
	*fPendingUpdate = *fPendingUpdate | pixels;
	// One message serves all invalidations until it is dispatched. Before the first Show() no
	// thread would take it, so the area just gathers.
	if (!fUpdatePosted && fStarted) {
		fUpdatePosted = true;
		PostMessage(kMsgUpdate, this);
	}
}


// The focus and the looper's preferred handler have to name the same view, so the focus is changed
// through here.
void
BWindow::_SetFocus(BView* view)
{
	fFocus = view;
	SetPreferredHandler(view);
}


// Drops the window's plain pointers to a view that leaves; otherwise a later key or mouse event
// could call a deleted object. It compares a single view, so it has to be called for each view of
// a subtree.
void
BWindow::_ViewDetached(BView* view)
{
	if (fFocus == view)
		_SetFocus(NULL);
	if (fMouseView == view)
		fMouseView = NULL;
	if (fMouseCapture == view)
		fMouseCapture = NULL;
	// Cleared directly and not through SetDefaultButton(), which would call MakeDefault() on a
	// button that is leaving.
	if (fDefaultButton != NULL && static_cast<BView*>(fDefaultButton) == view)
		fDefaultButton = NULL;
	if (fMenuTracker != NULL
		&& static_cast<BView*>(fMenuTracker->Bar()) == view)
		fMenuTracker->Stop();
	if (fKeyMenuBar != NULL && static_cast<BView*>(fKeyMenuBar) == view)
		fKeyMenuBar = NULL;
}


// Position and buttons are copied under one lock, so they belong to the same report. The separate
// mutex spares the backend's thread from waiting for the looper lock during a long paint.
void
BWindow::_GetMouse(BPoint* where, uint32* buttons)
{
	std::lock_guard<std::mutex> guard(fMouseLock);
	*where = fMousePosition;
	*buttons = fMouseButtons;
}


void
BWindow::_SetMouse(BPoint where, uint32 buttons)
{
	std::lock_guard<std::mutex> guard(fMouseLock);
	fMousePosition = where;
	fMouseButtons = buttons;
}
