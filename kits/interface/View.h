#ifndef _VIEW_H
#define _VIEW_H

#include <vector>

#include <Font.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Rect.h>

class BBitmap;
class BMessage;
class BWindow;
class Canvas;
struct IntRect;

// A rectangle of a window that draws itself and takes events. Its frame
// lies in the parent's coordinates, its bounds in its own. Drawing goes
// to the window's canvas, clipped to the part of the view its parents
// leave visible; without a window or a canvas it goes nowhere.
class BView : public BHandler {
public:
	// The window builds its root with this constructor too, with B_FOLLOW_ALL and no flags, and
	// then sets fIsTopView and fWindow itself.
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	// Virtual because the window deletes its remaining children through BView pointers.
	virtual ~BView();


	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void DetachedFromWindow();
	virtual void AllDetached();

	virtual void Draw(BRect updateRect);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	// The window captures the mouse for this view before the call, so the release comes here even
	// from outside the view, unless the view is detached or a menu opens meanwhile.
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	// B_ENTERED_VIEW and B_EXITED_VIEW mark a crossing, B_INSIDE_VIEW a further move, and
	// B_OUTSIDE_VIEW a move away from a view that holds the capture. In the exit and outside cases
	// the point can lie beyond the bounds. The window passes NULL as dragMessage.
	virtual void MouseMoved(BPoint where, uint32 transit,
		const BMessage* dragMessage);
	// numBytes is the strlen() of bytes and can be 0. A press used up as a shortcut or for
	// navigation does not arrive, but its release still reaches KeyUp() of whichever view has the
	// focus by then.
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void KeyUp(const char* bytes, int32 numBytes);
	virtual void WindowActivated(bool active);
	// Tab navigation moves the focus through this hook, so an override sees those moves as well.
	virtual void MakeFocus(bool focus = true);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();
	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	virtual void SetFlags(uint32 flags);
	virtual void SetResizingMode(uint32 mode);
	virtual void Show();
	virtual void Hide();

	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	bool RemoveSelf();
	BView* Parent() const;
	BWindow* Window() const;
	BView* ChildAt(int32 index) const;
	int32 CountChildren() const;
	BView* NextSibling() const;
	BView* PreviousSibling() const;
	BView* FindView(const char* name) const;

	BRect Frame() const;
	BRect Bounds() const;
	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	void MoveBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ResizeBy(float dWidth, float dHeight);
	void ScrollTo(BPoint where);
	void ScrollBy(float dx, float dy);

	BPoint ConvertToParent(BPoint point) const;
	BRect ConvertToParent(BRect rect) const;
	BPoint ConvertFromParent(BPoint point) const;
	BRect ConvertFromParent(BRect rect) const;
	BPoint ConvertToScreen(BPoint point) const;
	BRect ConvertToScreen(BRect rect) const;
	BPoint ConvertFromScreen(BPoint point) const;
	BRect ConvertFromScreen(BRect rect) const;

	// Read afresh at each Tab press, so a change of B_NAVIGABLE counts from the next one.
	uint32 Flags() const;
	uint32 ResizingMode() const;
	bool IsFocus() const;
	bool IsHidden() const;

	void Invalidate();
	void Invalidate(BRect rect);
	void GetMouse(BPoint* location, uint32* buttons,
		bool checkMessageQueue = true);

	void SetViewColor(rgb_color color);
	void SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color ViewColor() const;
	void SetHighColor(rgb_color color);
	void SetHighColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color HighColor() const;
	void SetLowColor(rgb_color color);
	void SetLowColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color LowColor() const;
	void SetDrawingMode(drawing_mode mode);
	drawing_mode DrawingMode() const;
	void SetPenSize(float size);
	float PenSize() const;

	void GetFont(BFont* font) const;
	void SetFontSize(float size);
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;
	void GetFontHeight(font_height* height) const;

	void MovePenTo(BPoint where);
	void MovePenTo(float x, float y);
	void MovePenBy(float dx, float dy);
	BPoint PenLocation() const;

	void DrawString(const char* string);
	void DrawString(const char* string, BPoint where);
	void DrawString(const char* string, int32 length);
	void DrawString(const char* string, int32 length, BPoint where);
	void FillRect(BRect rect, const pattern& fill = B_SOLID_HIGH);
	void StrokeRect(BRect rect, const pattern& fill = B_SOLID_HIGH);
	// Smoothed at the edge: the high colour is blended in there.
	void FillEllipse(BRect rect, const pattern& fill = B_SOLID_HIGH);
	void FillEllipse(BPoint center, float xRadius, float yRadius,
		const pattern& fill = B_SOLID_HIGH);
	void StrokeLine(BPoint end, const pattern& fill = B_SOLID_HIGH);
	void StrokeLine(BPoint start, BPoint end,
		const pattern& fill = B_SOLID_HIGH);
	void DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination);
	void DrawBitmap(const BBitmap* bitmap, BRect destination);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);
	void DrawBitmap(const BBitmap* bitmap);
	void Sync() const;
	void Flush() const;

private:
	friend class BWindow;

	// True when the view takes Tab or Enter itself instead of leaving it
	// to the window's keyboard navigation; the kit's views that do
	// override it.
	virtual bool _WantsNavigationKey(char key) const;

	// Private, so that outside code cannot copy a view; a copy would claim the same children and
	// the same place in the tree.
	BView(const BView&);
	BView& operator=(const BView&);

	// For the root, the window calls this with its new bounds before it resizes the canvas.
	void _SetFrame(BRect frame);
	void _ParentResized(float dWidth, float dHeight);
	void _AttachSubtree(BWindow* window);
	void _AllAttachedSubtree();
	void _DetachSubtree();
	void _AllDetachedSubtree();
	void _InvalidateInParent();
	bool _IsAncestorOf(const BView* view) const;
	// Subtracted from a window point to get a local one: with an origin of (30, 20), the point
	// (35, 28) becomes (5, 8).
	BPoint _OriginInWindow() const;
	IntRect _VisibleRect() const;
	Canvas* _DrawTarget(IntRect* clip) const;
	// The window starts this at the root with a clip that is already cut to the canvas and not
	// empty.
	void _Render(const IntRect& clip);
	BView* _ViewAt(BPoint where);

	BView* fParent;
	BWindow* fWindow;
	std::vector<BView*> fChildren;
	BRect fFrame;
	BPoint fScrollOrigin;
	uint32 fResizingMode;
	uint32 fFlags;
	bool fHidden;
	bool fAttachPending;
	bool fIsTopView;

	rgb_color fViewColor;
	rgb_color fHighColor;
	rgb_color fLowColor;
	drawing_mode fDrawingMode;
	float fPenSize;
	BPoint fPenLocation;
	BFont fFont;
};

#endif
