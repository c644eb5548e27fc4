#ifndef _WINDOW_H
#define _WINDOW_H

#include <mutex>
#include <vector>

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Rect.h>

class BButton;
class BMenuBar;
class BMenuItem;
class MenuTracker;
class ShortcutTable;
class BMessage;
class BView;
class BackendWindow;
class BackendWindowListener;
class Canvas;
struct IntRect;

// A window: a looper whose thread starts with the first Show(), holding
// a tree of views. It is built hidden and keeps its frame, title and
// limits whether or not a display is there; only a shown window on a
// display gets a backend window. Frame values of any kind are stored as
// given; every conversion to pixels is clamped.
class BWindow : public BLooper {
public:
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
		uint32 workspace = B_CURRENT_WORKSPACE);
	virtual ~BWindow();

	virtual void Quit();
	virtual bool QuitRequested();
	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void WindowActivated(bool active);

	virtual void Show();
	virtual void Hide();
	bool IsHidden() const;
	void Activate(bool active = true);
	bool IsActive() const;

	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;
	BView* FindView(BPoint point) const;
	BView* CurrentFocus() const;

	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	void MoveBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ResizeBy(float dWidth, float dHeight);
	BRect Frame() const;
	BRect Bounds() const;
	BPoint ConvertToScreen(BPoint point) const;
	BRect ConvertToScreen(BRect rect) const;
	BPoint ConvertFromScreen(BPoint point) const;
	BRect ConvertFromScreen(BRect rect) const;

	void SetSizeLimits(float minWidth, float maxWidth, float minHeight,
		float maxHeight);
	void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
		float* maxHeight);

	void SetTitle(const char* title);
	const char* Title() const;
	window_type Type() const;
	uint32 Flags() const;
	void SetFlags(uint32 flags);
	uint32 Workspaces() const;

	// A shortcut is a key with the command key and any further
	// modifiers; the message is posted to the target, or to the window.
	// The window owns the message.
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message,
		BHandler* target);
	void RemoveShortcut(uint32 key, uint32 modifiers);
	bool HasShortcut(uint32 key, uint32 modifiers) const;

	void SetKeyMenuBar(BMenuBar* bar);
	BMenuBar* KeyMenuBar() const;

	// Enter presses the default button, wherever the focus is.
	void SetDefaultButton(BButton* button);
	BButton* DefaultButton() const;

	void UpdateIfNeeded();

protected:
	// Moves the focus to the next (or previous) navigable view, in the
	// order of the view tree, going round at the end.
	void _NavigateFocus(bool forward);

private:
	friend class BView;
	friend class BMenu;
	friend class BMenuItem;
	friend class BMenuBar;
	friend class MenuTracker;
	friend class MenuWindow;
	friend struct WindowPrivate;
	class BackendLink;

	// Draws the whole view tree into the window's canvas, making the
	// canvas first if need be; for tests and the display path.
	void _RenderToCanvas();
	const Canvas* _Canvas() const;
	// A user resize as a display reports it, limits applied.
	void _UserResize(float width, float height);
	// Whether one of the window's menus is open.
	bool _IsTrackingMenu() const;

	void _BoundsChanged();
	void _CreateBackendWindow();
	void _SetBackendIcons();
	void _Render(const IntRect& area);
	void _RenderPending();
	void _Present();
	bool _HandleShortcut(BMessage* message);
	void _HandleMouse(BMessage* message);
	void _HandleKey(BMessage* message);
	bool _HandleNavigationKey(const char* bytes, uint32 modifiers);
	void _MouseToView(BView* view, uint32 what, BPoint where,
		uint32 transit);
	void _CollectNavigable(BView* view, std::vector<BView*>& views);

	// For the views.
	Canvas* _DrawingCanvas() const;
	IntRect _DrawingClip() const;
	void _InvalidateArea(BRect area);
	void _SetFocus(BView* view);
	void _ViewDetached(BView* view);
	void _GetMouse(BPoint* where, uint32* buttons);
	void _SetMouse(BPoint where, uint32 buttons);

	// For the menus.
	void _AddItemShortcut(BMenuItem* item);
	void _RemoveItemShortcut(BMenuItem* item);
	void _StartMenuTracking(BMenuBar* bar, int32 index, bool pressed);

	BRect fFrame;
	char* fTitle;
	window_type fType;
	uint32 fFlags;
	uint32 fWorkspaces;
	float fMinWidth;
	float fMaxWidth;
	float fMinHeight;
	float fMaxHeight;
	int32 fShowLevel;
	bool fStarted;
	bool fActive;

	BView* fTopView;
	BView* fFocus;
	BView* fMouseView;
	BView* fMouseCapture;
	BMenuBar* fKeyMenuBar;
	BButton* fDefaultButton;
	MenuTracker* fMenuTracker;
	ShortcutTable* fShortcuts;

	Canvas* fCanvas;
	IntRect* fPendingUpdate;
	IntRect* fRenderClip;
	bool fUpdatePosted;

	BackendWindow* fBackendWindow;
	BackendLink* fBackendLink;
	std::mutex fMouseLock;
	BPoint fMousePosition;
	uint32 fMouseButtons;
};

#endif
