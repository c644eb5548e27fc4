/*
 * Implements a node of a window's view tree: its geometry, attachment, focus, invalidation and
 * drawing. Each view keeps its frame in its parent's coordinates and a scroll origin for its
 * contents; walking up fParent combines both into window coordinates, on which drawing,
 * invalidation and screen conversion rest. Changes of geometry or background hand an area to the
 * window's _InvalidateArea, while pixels are written only when the window offers a drawing canvas,
 * usually as _Render goes from parent to children. Attaching and detaching each take two passes
 * over a subtree, and fWindow is set throughout the hooks of both.
 */
#include <View.h>

#include <algorithm>
#include <math.h>
#include <string.h>

#include <Bitmap.h>
#include <Canvas.h>
#include <Message.h>
#include <Window.h>


// The view starts without parent or window. Until AddChild links it below an attached view,
// invalidation and drawing calls do nothing, though colours, font and pen can already be set.
BView::BView(BRect frame, const char* name, uint32 resizingMode,
	uint32 flags)
	:
	BHandler(name),
	fParent(NULL),
	fWindow(NULL),
	fFrame(frame),
	fScrollOrigin(0, 0),
	fResizingMode(resizingMode),
	fFlags(flags),
	fHidden(false),
	fAttachPending(false),
	fIsTopView(false),
	fViewColor(ui_color(B_PANEL_BACKGROUND_COLOR)),
	fHighColor(make_color(0, 0, 0)),
	fLowColor(make_color(255, 255, 255)),
	fDrawingMode(B_OP_COPY),
	fPenSize(1.0f),
	fPenLocation(0, 0),
	fFont(be_plain_font)
{
}


BView::~BView()
{
	// Leaving the parent also detaches the view from its window, while its children are still in
	// place. The subclass part is already destroyed here, so the detach hooks that run for this
	// view are BView's own empty ones; a subclass that relies on its overrides must be removed
	// before it is deleted.
	if (fParent != NULL)
		fParent->RemoveChild(this);
	// A view owns its children. Each is unlinked before it is deleted, so its destructor finds no
	// parent and does not reach back into fChildren.
	while (!fChildren.empty()) {
		BView* child = fChildren.back();
		RemoveChild(child);
		delete child;
	}
}



// The hooks do nothing by default, so callers need no test and a subclass overrides just those it
// wants.
void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}
void BView::KeyDown(const char*, int32) {}
void BView::KeyUp(const char*, int32) {}
void BView::WindowActivated(bool) {}
bool BView::_WantsNavigationKey(char) const { return false; }


void
BView::MakeFocus(bool focus)
{
	// A request made before the view is attached is dropped, not remembered for later.
	if (fWindow == NULL)
		return;
	BView* current = fWindow->CurrentFocus();
	if (focus) {
		if (current == this)
			return;
		// The old focus hears of its loss while it still has the focus.
		if (current != NULL)
			current->MakeFocus(false);
		// MakeFocus is virtual, and an override may not have given the focus up or may have passed
		// it on. It is cleared here only if the old view still holds it.
		if (fWindow->CurrentFocus() == current)
			fWindow->_SetFocus(NULL);
		fWindow->_SetFocus(this);
		// The redraw lets Draw show or remove a focus mark, as IsFocus has just changed its
		// answer.
		Invalidate();
	} else if (current == this) {
		fWindow->_SetFocus(NULL);
		Invalidate();
	}
}


void
BView::GetPreferredSize(float* width, float* height)
{
	// The default preferred size is the present one, so ResizeToPreferred changes nothing unless a
	// subclass overrides this. Either pointer may be NULL.
	if (width != NULL)
		*width = fFrame.Width();
	if (height != NULL)
		*height = fFrame.Height();
}


void
BView::ResizeToPreferred()
{
	float width;
	float height;
	// Both values are uninitialised before this call, so an override must set both.
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}


void
BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == NULL)
		return;
	// Family, style or face takes over the whole font, and the old size is then put back unless
	// the mask asks for the size too. With a 12 point view and an 18 point font, a mask of family
	// and style alone keeps 12.
	if ((mask & B_FONT_FAMILY_AND_STYLE) != 0 || (mask & B_FONT_FACE) != 0) {
		float size = fFont.Size();
		fFont = *font;
		if ((mask & B_FONT_SIZE) == 0)
			fFont.SetSize(size);
	} else if ((mask & B_FONT_SIZE) != 0)
		fFont.SetSize(font->Size());
	Invalidate();
}


void
BView::SetFlags(uint32 flags)
{
	fFlags = flags;
}


void
BView::SetResizingMode(uint32 mode)
{
	fResizingMode = mode;
}


void
BView::Show()
{
	if (!fHidden)
		return;
	// The flag changes before the area is invalidated, because _InvalidateInParent ignores a
	// hidden view; Hide needs the opposite order. It is a plain flag and no counter: one Show
	// undoes several calls of Hide.
	fHidden = false;
	_InvalidateInParent();
}


void
BView::Hide()
{
	if (fHidden)
		return;
	_InvalidateInParent();
	fHidden = true;
}


// The ancestor test keeps a view from becoming its own descendant.
void
BView::AddChild(BView* child, BView* before)
{
	// A refused child is left untouched and no error is reported. A view that has a parent must be
	// removed from it before it can be added elsewhere.
	if (child == NULL || child->fParent != NULL || child->fIsTopView
		|| child == this || child->_IsAncestorOf(this))
		return;
	// If before is NULL or no child of this view, the search ends at end() and the child is
	// appended, which puts it on top of its siblings.
	auto position = std::find(fChildren.begin(), fChildren.end(), before);
	fChildren.insert(position, child);
	// The parent link must be set before attaching, since _AttachSubtree picks the next handler
	// from it. Below an unattached view the child just waits until an ancestor is attached.
	child->fParent = this;
	if (fWindow == NULL)
		return;
	child->_AttachSubtree(fWindow);
	child->_AllAttachedSubtree();
	child->_InvalidateInParent();
}


bool
BView::RemoveChild(BView* child)
{
	if (child == NULL || child->fParent != this)
		return false;
	// The area is invalidated first, as its place in the window can be worked out only while the
	// parent and window links stand.
	child->_InvalidateInParent();
	// The detach hooks run with the child still in the tree, so they can use Parent() and
	// Window().
	if (child->fWindow != NULL) {
		child->_DetachSubtree();
		child->_AllDetachedSubtree();
	}
	// The position is looked up only after the hooks, which may have changed the list of siblings.
	// The child is not deleted: it belongs to the caller from here on.
	fChildren.erase(std::find(fChildren.begin(), fChildren.end(), child));
	child->fParent = NULL;
	return true;
}


bool
BView::RemoveSelf()
{
	return fParent != NULL && fParent->RemoveChild(this);
}


// A window's own top view stays out of sight: its children have no
// parent as far as they can tell.
BView*
BView::Parent() const
{
	return fParent != NULL && fParent->fIsTopView ? NULL : fParent;
}


BWindow*
BView::Window() const
{
	return fWindow;
}


BView*
BView::ChildAt(int32 index) const
{
	if (index < 0 || index >= (int32)fChildren.size())
		return NULL;
	return fChildren[index];
}


int32
BView::CountChildren() const
{
	return (int32)fChildren.size();
}


BView*
BView::NextSibling() const
{
	if (fParent == NULL)
		return NULL;
	const std::vector<BView*>& siblings = fParent->fChildren;
	auto position = std::find(siblings.begin(), siblings.end(), this);
	// A view with a parent is in that parent's list, so the search succeeds. The next sibling is
	// the one drawn after this view, and so above it.
	return position + 1 < siblings.end() ? *(position + 1) : NULL;
}


BView*
BView::PreviousSibling() const
{
	if (fParent == NULL)
		return NULL;
	const std::vector<BView*>& siblings = fParent->fChildren;
	auto position = std::find(siblings.begin(), siblings.end(), this);
	return position != siblings.begin() ? *(position - 1) : NULL;
}


BView*
BView::FindView(const char* name) const
{
	if (name == NULL)
		return NULL;
	// The search is depth first and leaves out this view itself: a match deep inside the first
	// child wins over the second child.
	for (BView* child : fChildren) {
		if (child->Name() != NULL && strcmp(child->Name(), name) == 0)
			return child;
		if (BView* found = child->FindView(name))
			return found;
	}
	return NULL;
}


BRect
BView::Frame() const
{
	return fFrame;
}


BRect
BView::Bounds() const
{
	// Bounds begin at the scroll origin, not at zero. A frame of (10, 10, 110, 60) scrolled to (0,
	// 20) has the bounds (0, 20, 100, 70).
	return BRect(fScrollOrigin.x, fScrollOrigin.y,
		fScrollOrigin.x + fFrame.Width(), fScrollOrigin.y + fFrame.Height());
}


void
BView::MoveTo(BPoint where)
{
	MoveTo(where.x, where.y);
}


void
BView::MoveTo(float x, float y)
{
	_SetFrame(BRect(x, y, x + fFrame.Width(), y + fFrame.Height()));
}


void
BView::MoveBy(float dx, float dy)
{
	_SetFrame(fFrame.OffsetByCopy(dx, dy));
}


void
BView::ResizeTo(float width, float height)
{
	// The left top stays fixed and the size is given as right minus left, so a width of 100 from
	// left 10 puts the right edge at 110.
	_SetFrame(BRect(fFrame.left, fFrame.top, fFrame.left + width,
		fFrame.top + height));
}


void
BView::ResizeBy(float dWidth, float dHeight)
{
	_SetFrame(BRect(fFrame.left, fFrame.top, fFrame.right + dWidth,
		fFrame.bottom + dHeight));
}


void
BView::ScrollTo(BPoint where)
{
	// Children scroll along without a change to their frames, because _OriginInWindow takes this
	// origin off for them. The value is not limited to any range.
	fScrollOrigin = where;
	Invalidate();
}


void
BView::ScrollBy(float dx, float dy)
{
	ScrollTo(BPoint(fScrollOrigin.x + dx, fScrollOrigin.y + dy));
}


static bool
Differs(float a, float b)
{
	// NaN counts as a change, so that the hooks still see it.
	return !(a == b);
}


// Moves and sizes the view; the children follow a change of size by
// their resizing modes before the view's own hooks run.
void
BView::_SetFrame(BRect frame)
{
	BRect old = fFrame;
	bool moved = Differs(old.left, frame.left) || Differs(old.top, frame.top);
	float dWidth = frame.Width() - old.Width();
	float dHeight = frame.Height() - old.Height();
	// Sizes are compared rather than the right and bottom edges, so a mere move does not count as
	// a resize.
	bool resized = Differs(frame.Width(), old.Width())
		|| Differs(frame.Height(), old.Height());
	if (!moved && !resized)
		return;

	// The area is invalidated both before and after the change, so the place the view leaves is
	// repainted as well as the one it takes.
	_InvalidateInParent();
	fFrame = frame;
	if (resized) {
		// The size of the list is read anew on each turn, since a child's FrameResized may add or
		// remove views.
		for (size_t index = 0; index < fChildren.size(); index++)
			fChildren[index]->_ParentResized(dWidth, dHeight);
	}
	_InvalidateInParent();

	// The flag governs just the hooks; children have been laid out either way.
	if ((fFlags & B_FRAME_EVENTS) == 0)
		return;
	if (moved)
		FrameMoved(frame.LeftTop());
	// The size comes from the argument and not from fFrame, which FrameMoved may have changed in
	// the meantime.
	if (resized)
		FrameResized(frame.Width(), frame.Height());
}


static float
EdgeShift(uint32 rule, float delta)
{
	// Gives the shift of one edge. Rules other than the far edge and the centre leave it at its
	// distance from the parent's left or top.
	switch (rule) {
		case B_FOLLOW_FAR_EDGE_:
			return delta;
		case B_FOLLOW_CENTER_:
			return delta / 2;
		default:
			return 0;
	}
}


void
BView::_ParentResized(float dWidth, float dHeight)
{
	// The mode packs one rule per edge into four bits each: left, right, top, bottom from high to
	// low. If the parent grows by 20, a view from 10 to 50 becomes 10 to 70 with only its right
	// edge on the far edge, 30 to 70 with both edges on it, and 20 to 60 with both on the centre.
	uint32 mode = fResizingMode;
	BRect frame = fFrame;
	frame.left += EdgeShift((mode >> 12) & 0xf, dWidth);
	frame.right += EdgeShift((mode >> 8) & 0xf, dWidth);
	frame.top += EdgeShift((mode >> 4) & 0xf, dHeight);
	frame.bottom += EdgeShift(mode & 0xf, dHeight);
	// Going through _SetFrame passes the change on to the grandchildren and runs the hooks of this
	// view.
	_SetFrame(frame);
}


// The hooks may add children: a child attached on the way is not
// attached twice, and gets its AllAttached only once.
void
BView::_AttachSubtree(BWindow* window)
{
	// The window is set before the hook runs, so AttachedToWindow can use it, and a child added
	// there is attached at once by AddChild.
	fWindow = window;
	fAttachPending = true;
	window->AddHandler(this);
	// Messages a view does not handle climb from parent to parent and end at the window; the top
	// view is left out of the chain.
	SetNextHandler(fParent != NULL && !fParent->fIsTopView
		? (BHandler*)fParent : (BHandler*)window);
	AttachedToWindow();
	for (size_t index = 0; index < fChildren.size(); index++) {
		if (fChildren[index]->fWindow == NULL)
			fChildren[index]->_AttachSubtree(window);
	}
}


void
BView::_AllAttachedSubtree()
{
	// Children come first, so a view's AllAttached runs once those below it have had theirs. The
	// pending flag is tested after the loop, so children are still visited when this view has
	// already been served.
	for (size_t index = 0; index < fChildren.size(); index++)
		fChildren[index]->_AllAttachedSubtree();
	if (!fAttachPending)
		return;
	fAttachPending = false;
	AllAttached();
}


void
BView::_DetachSubtree()
{
	if (fWindow == NULL)
		return;
	// Parents hear of the detaching before their children. fWindow stays set here; the second pass
	// clears it.
	DetachedFromWindow();
	for (size_t index = 0; index < fChildren.size(); index++)
		fChildren[index]->_DetachSubtree();
}


void
BView::_AllDetachedSubtree()
{
	for (size_t index = 0; index < fChildren.size(); index++)
		fChildren[index]->_AllDetachedSubtree();
	if (fWindow == NULL)
		return;
	// The hook and the window's _ViewDetached run while fWindow is still valid. Clearing it last
	// makes a repeated pass stop at the test above.
	AllDetached();
	BWindow* window = fWindow;
	window->_ViewDetached(this);
	window->RemoveHandler(this);
	SetNextHandler(NULL);
	fWindow = NULL;
	fAttachPending = false;
}


void
BView::_InvalidateInParent()
{
	if (fWindow == NULL || fHidden)
		return;
	BPoint origin = _OriginInWindow();
	fWindow->_InvalidateArea(BRect(origin.x, origin.y,
		origin.x + fFrame.Width(), origin.y + fFrame.Height()));
}


bool
BView::_IsAncestorOf(const BView* view) const
{
	// The walk starts at the view's parent, so a view is not its own ancestor; AddChild tests that
	// case separately.
	for (const BView* parent = view->fParent; parent != NULL;
			parent = parent->fParent) {
		if (parent == this)
			return true;
	}
	return false;
}


// Where the view's bounds' left top lies in window coordinates.
BPoint
BView::_OriginInWindow() const
{
	BPoint origin(0, 0);
	// Each step adds a frame's left top and takes off a scroll origin, this view's own included,
	// so the result is where the point (0, 0) of this view's coordinates falls. A child at (10,
	// 30) in a view at (5, 5) scrolled to (0, 20) gives (15, 15).
	for (const BView* view = this; view != NULL; view = view->fParent) {
		origin.x += view->fFrame.left - view->fScrollOrigin.x;
		origin.y += view->fFrame.top - view->fScrollOrigin.y;
	}
	return origin;
}


IntRect
BView::_VisibleRect() const
{
	BPoint origin(0, 0);
	for (const BView* view = this; view != NULL; view = view->fParent) {
		origin.x += view->fFrame.left - view->fScrollOrigin.x;
		origin.y += view->fFrame.top - view->fScrollOrigin.y;
	}
	// The view's own scroll origin is added back, because scrolling moves the contents and not the
	// frame.
	IntRect visible = pixel_rect(BRect(origin.x + fScrollOrigin.x,
		origin.y + fScrollOrigin.y, origin.x + fScrollOrigin.x + fFrame.Width(),
		origin.y + fScrollOrigin.y + fFrame.Height()));
	if (fHidden)
		return IntRect();
	// Each ancestor cuts the rectangle down to its own visible part, so a child never draws
	// outside its parent.
	if (fParent != NULL)
		visible = visible & fParent->_VisibleRect();
	return visible;
}


Canvas*
BView::_DrawTarget(IntRect* clip) const
{
	// NULL means there is nothing to draw on: no window, no canvas at the moment, or nothing
	// visible inside the clip. Callers must not use clip then, as it may not have been written.
	if (fWindow == NULL)
		return NULL;
	Canvas* canvas = fWindow->_DrawingCanvas();
	if (canvas == NULL)
		return NULL;
	*clip = _VisibleRect() & fWindow->_DrawingClip();
	return clip->IsEmpty() ? NULL : canvas;
}


// Erases the view in its view colour, lets it draw, then its children.
void
BView::_Render(const IntRect& clip)
{
	// Returning here skips the children too, so hiding a view hides its whole subtree.
	if (fHidden)
		return;
	IntRect visible = _VisibleRect() & clip;
	if (visible.IsEmpty())
		return;
	Canvas* canvas = fWindow->_DrawingCanvas();
	if (canvas == NULL)
		return;
	// A transparent view keeps the pixels its parent has just drawn.
	if (fViewColor != B_TRANSPARENT_COLOR) {
		canvas->FillRect(visible, visible, B_SOLID_HIGH, fViewColor,
			fViewColor, B_OP_COPY);
	}
	if ((fFlags & B_WILL_DRAW) != 0) {
		BPoint origin = _OriginInWindow();
		// The visible part is turned back into the view's own coordinates, the ones Draw works in.
		Draw(BRect(visible.left - origin.x, visible.top - origin.y,
			visible.right - origin.x, visible.bottom - origin.y));
	}
	// Children are drawn later and so lie above this view, the last one on top. They get the full
	// clip, since each cuts it by its own visible rectangle.
	for (size_t index = 0; index < fChildren.size(); index++)
		fChildren[index]->_Render(clip);
}


// The deepest visible view under a point given in this view's parent's
// coordinates.
BView*
BView::_ViewAt(BPoint where)
{
	if (fHidden || !fFrame.Contains(where))
		return NULL;
	BPoint local = ConvertFromParent(where);
	// Goes from last to first, the reverse of the drawing order, so the topmost child wins. The
	// test comes before the decrement, which ends the loop at zero without the unsigned index
	// wrapping.
	for (size_t index = fChildren.size(); index-- > 0;) {
		if (BView* found = fChildren[index]->_ViewAt(local))
			return found;
	}
	return this;
}


BPoint
BView::ConvertToParent(BPoint point) const
{
	// With a frame at left 10 and a scroll origin of 20, x = 25 becomes 15 in the parent;
	// ConvertFromParent turns 15 back into 25.
	return BPoint(point.x + fFrame.left - fScrollOrigin.x,
		point.y + fFrame.top - fScrollOrigin.y);
}


BRect
BView::ConvertToParent(BRect rect) const
{
	return BRect(ConvertToParent(rect.LeftTop()),
		ConvertToParent(rect.RightBottom()));
}


BPoint
BView::ConvertFromParent(BPoint point) const
{
	return BPoint(point.x - fFrame.left + fScrollOrigin.x,
		point.y - fFrame.top + fScrollOrigin.y);
}


BRect
BView::ConvertFromParent(BRect rect) const
{
	return BRect(ConvertFromParent(rect.LeftTop()),
		ConvertFromParent(rect.RightBottom()));
}


BPoint
BView::ConvertToScreen(BPoint point) const
{
	// Without a window the result is relative to the parent of the topmost ancestor, as no screen
	// position is known.
	BPoint origin = _OriginInWindow();
	point += origin;
	if (fWindow != NULL)
		point += fWindow->Frame().LeftTop();
	return point;
}


BRect
BView::ConvertToScreen(BRect rect) const
{
	return BRect(ConvertToScreen(rect.LeftTop()),
		ConvertToScreen(rect.RightBottom()));
}


BPoint
BView::ConvertFromScreen(BPoint point) const
{
	BPoint origin = _OriginInWindow();
	point -= origin;
	if (fWindow != NULL)
		point -= fWindow->Frame().LeftTop();
	return point;
}


BRect
BView::ConvertFromScreen(BRect rect) const
{
	return BRect(ConvertFromScreen(rect.LeftTop()),
		ConvertFromScreen(rect.RightBottom()));
}


uint32
BView::Flags() const
{
	return fFlags;
}


uint32
BView::ResizingMode() const
{
	return fResizingMode;
}


bool
BView::IsFocus() const
{
	return fWindow != NULL && fWindow->CurrentFocus() == this;
}


bool
BView::IsHidden() const
{
	// Looks at the ancestors too, unlike fHidden, which tells only of this view's own Hide.
	for (const BView* view = this; view != NULL; view = view->fParent) {
		if (view->fHidden)
			return true;
	}
	return false;
}


void
BView::Invalidate()
{
	Invalidate(Bounds());
}


void
BView::Invalidate(BRect rect)
{
	if (fWindow == NULL)
		return;
	BPoint origin = _OriginInWindow();
	// The caller gives the rectangle in view coordinates; the window expects its own.
	rect.OffsetBy(origin.x, origin.y);
	fWindow->_InvalidateArea(rect);
}


void
BView::GetMouse(BPoint* location, uint32* buttons, bool)
{
	// Without a window the answer is (0, 0) and no buttons.
	BPoint where(0, 0);
	uint32 pressed = 0;
	if (fWindow != NULL) {
		fWindow->_GetMouse(&where, &pressed);
		BPoint origin = _OriginInWindow();
		where -= origin;
	}
	if (location != NULL)
		*location = where;
	if (buttons != NULL)
		*buttons = pressed;
}


void
BView::SetViewColor(rgb_color color)
{
	fViewColor = color;
	Invalidate();
}


void
BView::SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	SetViewColor(make_color(red, green, blue, alpha));
}


rgb_color
BView::ViewColor() const
{
	return fViewColor;
}


void
BView::SetHighColor(rgb_color color)
{
	// Pen colours affect only later drawing calls, so nothing is invalidated, unlike with the view
	// colour that _Render fills in.
	fHighColor = color;
}


void
BView::SetHighColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	fHighColor = make_color(red, green, blue, alpha);
}


rgb_color
BView::HighColor() const
{
	return fHighColor;
}


void
BView::SetLowColor(rgb_color color)
{
	fLowColor = color;
}


void
BView::SetLowColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	fLowColor = make_color(red, green, blue, alpha);
}


rgb_color
BView::LowColor() const
{
	return fLowColor;
}


void
BView::SetDrawingMode(drawing_mode mode)
{
	fDrawingMode = mode;
}


drawing_mode
BView::DrawingMode() const
{
	return fDrawingMode;
}


void
BView::SetPenSize(float size)
{
	// A size out of range is ignored and the old one kept; NaN fails both comparisons and is
	// ignored too.
	if (size >= 0.0f && size <= 1000.0f)
		fPenSize = size;
}


float
BView::PenSize() const
{
	return fPenSize;
}


void
BView::GetFont(BFont* font) const
{
	if (font != NULL)
		*font = fFont;
}


void
BView::SetFontSize(float size)
{
	fFont.SetSize(size);
	Invalidate();
}


float
BView::StringWidth(const char* string) const
{
	return fFont.StringWidth(string);
}


float
BView::StringWidth(const char* string, int32 length) const
{
	return fFont.StringWidth(string, length);
}


void
BView::GetFontHeight(font_height* height) const
{
	fFont.GetHeight(height);
}


void
BView::MovePenTo(BPoint where)
{
	fPenLocation = where;
}


void
BView::MovePenTo(float x, float y)
{
	fPenLocation.Set(x, y);
}


void
BView::MovePenBy(float dx, float dy)
{
	fPenLocation.x += dx;
	fPenLocation.y += dy;
}


BPoint
BView::PenLocation() const
{
	return fPenLocation;
}


void
BView::DrawString(const char* string)
{
	DrawString(string, fPenLocation);
}


void
BView::DrawString(const char* string, BPoint where)
{
	if (string == NULL)
		return;
	DrawString(string, (int32)strnlen(string, INT32_MAX), where);
}


void
BView::DrawString(const char* string, int32 length)
{
	DrawString(string, length, fPenLocation);
}


void
BView::DrawString(const char* string, int32 length, BPoint where)
{
	if (string == NULL || length <= 0) {
		// Even without text the pen moves to where, so a following call continues from there.
		fPenLocation = where;
		return;
	}
	// A length beyond the terminating zero is cut back, and no byte past the given length is read,
	// so the text needs no terminator.
	length = (int32)strnlen(string, length);
	IntRect clip;
	Canvas* canvas = _DrawTarget(&clip);
	if (canvas != NULL) {
		BPoint origin = _OriginInWindow();
		canvas->DrawString(fFont, string, length, where.x + origin.x,
			where.y + origin.y, clip, fHighColor, fDrawingMode);
	}
	// The pen advances even if there was no canvas, so its position does not depend on visibility.
	// Text 30 wide drawn at x = 10 leaves the pen at 40.
	fPenLocation.Set(where.x + fFont.StringWidth(string, length), where.y);
}


void
BView::FillRect(BRect rect, const pattern& fill)
{
	IntRect clip;
	Canvas* canvas = _DrawTarget(&clip);
	if (canvas == NULL)
		return;
	BPoint origin = _OriginInWindow();
	// The offset is added before the conversion to pixels, so rounding happens once, on the final
	// position.
	canvas->FillRect(pixel_rect(rect.OffsetByCopy(origin.x, origin.y)), clip,
		fill, fHighColor, fLowColor, fDrawingMode);
}


void
BView::StrokeRect(BRect rect, const pattern& fill)
{
	IntRect clip;
	Canvas* canvas = _DrawTarget(&clip);
	if (canvas == NULL)
		return;
	BPoint origin = _OriginInWindow();
	IntRect area = pixel_rect(rect.OffsetByCopy(origin.x, origin.y));
	if (area.IsEmpty())
		return;
	// The outline is four filled rectangles, each one pixel thick because two of its opposite
	// sides are equal; the pattern applies to them as to any fill.
	IntRect edges[4] = {
		IntRect(area.left, area.top, area.right, area.top),
		IntRect(area.left, area.bottom, area.right, area.bottom),
		IntRect(area.left, area.top, area.left, area.bottom),
		IntRect(area.right, area.top, area.right, area.bottom),
	};
	for (const IntRect& edge : edges)
		canvas->FillRect(edge, clip, fill, fHighColor, fLowColor, fDrawingMode);
}


void
BView::FillEllipse(BRect rect, const pattern& fill)
{
	IntRect clip;
	Canvas* canvas = _DrawTarget(&clip);
	if (canvas == NULL)
		return;
	BPoint origin = _OriginInWindow();
	canvas->FillEllipse(rect.OffsetByCopy(origin.x, origin.y), clip, fill,
		fHighColor, fLowColor, fDrawingMode);
}


void
BView::FillEllipse(BPoint center, float xRadius, float yRadius,
	const pattern& fill)
{
	FillEllipse(BRect(center.x - xRadius, center.y - yRadius,
		center.x + xRadius, center.y + yRadius), fill);
}


void
BView::StrokeLine(BPoint end, const pattern& fill)
{
	StrokeLine(fPenLocation, end, fill);
}


void
BView::StrokeLine(BPoint start, BPoint end, const pattern& fill)
{
	// The pen moves even if nothing can be drawn. The start point was passed by value, so the
	// overload that starts at fPenLocation is not disturbed.
	fPenLocation = end;
	IntRect clip;
	Canvas* canvas = _DrawTarget(&clip);
	// NaN has no pixel position, so such a line is dropped before the conversion.
	if (canvas == NULL || isnan(start.x) || isnan(start.y) || isnan(end.x)
		|| isnan(end.y))
		return;
	BPoint origin = _OriginInWindow();
	canvas->StrokeLine(pixel_coordinate(start.x + origin.x),
		pixel_coordinate(start.y + origin.y), pixel_coordinate(end.x + origin.x),
		pixel_coordinate(end.y + origin.y), clip, fill, fHighColor, fLowColor,
		fDrawingMode);
}


void
BView::DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination)
{
	if (bitmap == NULL || !bitmap->IsValid())
		return;
	IntRect clip;
	Canvas* canvas = _DrawTarget(&clip);
	if (canvas == NULL)
		return;
	BPoint origin = _OriginInWindow();
	// The source stays in the bitmap's own coordinates; only the destination is moved into the
	// window's.
	canvas->DrawBitmap(bitmap, pixel_rect(source),
		pixel_rect(destination.OffsetByCopy(origin.x, origin.y)), clip,
		fDrawingMode);
}


void
BView::DrawBitmap(const BBitmap* bitmap, BRect destination)
{
	if (bitmap != NULL)
		DrawBitmap(bitmap, bitmap->Bounds(), destination);
}


void
BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	// The destination has the size of the bitmap's bounds, so it is drawn unscaled with its left
	// top at where.
	if (bitmap != NULL)
		DrawBitmap(bitmap, bitmap->Bounds(),
			bitmap->Bounds().OffsetToCopy(where.x, where.y));
}


void
BView::DrawBitmap(const BBitmap* bitmap)
{
	DrawBitmap(bitmap, fPenLocation);
}


// Each drawing call goes straight to the canvas and this class keeps no queue, so neither Sync nor
// Flush has anything to do.
void
BView::Sync() const
{
}


void
BView::Flush() const
{
}
