/*
 * Checks the view tree: how children follow a resized parent, which hooks run when views join or
 * leave a window, and how parent links and focus are kept. The resize cases run on a parent
 * without a window, and a second test repeats the arithmetic through a window and three nested
 * levels. RecordingView supplies the evidence, counting frame hooks and writing attach and detach
 * hooks to a log the test owns. Views still attached go away with the window on Quit, while
 * removed ones are deleted by the test.
 */
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include <View.h>
#include <Window.h>

#include "CaseName.h"

namespace {

struct ResizeCase {
	const char* name;
	uint32 mode;
	float dWidth;
	float dHeight;
	// The child's frame in its parent's coordinates. With the parent 40 wider, following the right
	// edge moves the child by the full 40 (20 to 60), centring moves it by half (20 to 40), and
	// following both edges keeps the left and adds 40 to the width. At 30 narrower, the last of
	// these leaves 40 - 30 = 10 of width.
	BRect expected;
	// Whether FrameResized and FrameMoved should have run. A child whose frame stays the same must
	// get neither.
	bool resized;
	bool moved;
};

void
PrintTo(const ResizeCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// Parent (0, 0, 200, 100), child (20, 20, 60, 40) before the change.
const ResizeCase kResizeCases[] = {
	{ "left_top_wider", B_FOLLOW_LEFT | B_FOLLOW_TOP, 40, 0,
		BRect(20, 20, 60, 40), false, false },
	{ "none_wider", B_FOLLOW_NONE, 40, 30, BRect(20, 20, 60, 40), false,
		false },
	{ "right_wider", B_FOLLOW_RIGHT | B_FOLLOW_TOP, 40, 0,
		BRect(60, 20, 100, 40), false, true },
	{ "right_narrower", B_FOLLOW_RIGHT | B_FOLLOW_TOP, -30, 0,
		BRect(-10, 20, 30, 40), false, true },
	{ "left_right_wider", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 40, 0,
		BRect(20, 20, 100, 40), true, false },
	{ "left_right_narrower", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, -30, 0,
		BRect(20, 20, 30, 40), true, false },
	{ "h_center_wider", B_FOLLOW_H_CENTER | B_FOLLOW_TOP, 40, 0,
		BRect(40, 20, 80, 40), false, true },
	{ "all_both", B_FOLLOW_ALL, 40, 20, BRect(20, 20, 100, 60), true, false },
	{ "all_narrower", B_FOLLOW_ALL, -30, -10, BRect(20, 20, 30, 30), true,
		false },
	{ "bottom_higher", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, 0, 20,
		BRect(20, 40, 60, 60), false, true },
	{ "top_bottom_higher", B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, 0, 20,
		BRect(20, 20, 60, 60), true, false },
	{ "v_center_higher", B_FOLLOW_LEFT | B_FOLLOW_V_CENTER, 0, 20,
		BRect(20, 30, 60, 50), false, true },
	{ "top_only_higher", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 0, 20,
		BRect(20, 20, 60, 40), false, false },
};

class RecordingView : public BView {
public:
	// B_FRAME_EVENTS is what asks for the FrameResized and FrameMoved calls; without it the
	// counters would stay at 0. The log may be NULL for tests that only look at the counters.
	RecordingView(BRect frame, const char* name, uint32 mode,
		std::vector<std::string>* log = NULL)
		: BView(frame, name, mode, B_WILL_DRAW | B_FRAME_EVENTS), fLog(log),
		  fResized(0), fMoved(0) {}

	virtual void AttachedToWindow() { _Log("attached"); }
	virtual void AllAttached() { _Log("all_attached"); }
	virtual void DetachedFromWindow() { _Log("detached"); }
	virtual void AllDetached() { _Log("all_detached"); }
	virtual void FrameResized(float width, float height)
	{
		fResized++;
		fLastSize.Set(width, height);
	}
	virtual void FrameMoved(BPoint) { fMoved++; }

	// Not owned; the vector has to outlive the view, as the detach hooks write to it too.
	std::vector<std::string>* fLog;
	int fResized;
	int fMoved;
	BPoint fLastSize;

private:
	void _Log(const char* what)
	{
		if (fLog != NULL)
			fLog->push_back(std::string(what) + " " + Name());
	}
};

class ResizeModeTest : public testing::TestWithParam<ResizeCase> {};

}


TEST_P(ResizeModeTest, ChildFollowsParent)
{
	const ResizeCase& test = GetParam();
	BView parent(BRect(0, 0, 200, 100), "parent", B_FOLLOW_NONE, 0);
	RecordingView* child = new RecordingView(BRect(20, 20, 60, 40), "child",
		test.mode);
	parent.AddChild(child);

	parent.ResizeBy(test.dWidth, test.dHeight);

	EXPECT_EQ(child->Frame(), test.expected);
	// Only whether the hook ran is compared, so a resize that reports its change in several calls
	// passes as well.
	EXPECT_EQ(child->fResized > 0, test.resized);
	EXPECT_EQ(child->fMoved > 0, test.moved);
	if (test.resized) {
		EXPECT_EQ(child->fLastSize.x, test.expected.Width());
		EXPECT_EQ(child->fLastSize.y, test.expected.Height());
	}
	// Moving the child must leave its own coordinates at (0, 0); only the size may show up in its
	// bounds.
	EXPECT_EQ(child->Bounds(), BRect(0, 0, test.expected.Width(),
		test.expected.Height()));
}

INSTANTIATE_TEST_SUITE_P(Modes, ResizeModeTest, testing::ValuesIn(kResizeCases),
	CaseName<ResizeCase>);


TEST(ViewTest, GrandchildrenFollowThroughTheWindow)
{
	BWindow* window = new BWindow(BRect(300, 200, 636, 310), "test",
		B_TITLED_WINDOW, 0);
	BView* box = new BView(BRect(1, 22, 336, 110), "box", B_FOLLOW_ALL, 0);
	BView* panel = new BView(BRect(5, 5, 330, 83), "panel", B_FOLLOW_ALL, 0);
	BView* field = new BView(BRect(5, 60, 318, 80), "field",
		B_FOLLOW_LEFT_RIGHT, 0);
	panel->AddChild(field);
	box->AddChild(panel);
	window->AddChild(box);

	// The 100 passes down through box and panel, both following all edges, to the field, whose
	// right edge goes from 318 to 418.
	window->ResizeBy(100, 0);

	EXPECT_EQ(window->Frame(), BRect(300, 200, 736, 310));
	EXPECT_EQ(box->Frame(), BRect(1, 22, 436, 110));
	EXPECT_EQ(panel->Frame(), BRect(5, 5, 430, 83));
	EXPECT_EQ(field->Frame(), BRect(5, 60, 418, 80));
	EXPECT_EQ(window->FindView("field"), field);
	// A view added straight to the window has no parent view, though it is attached.
	EXPECT_EQ(box->Parent(), (BView*)NULL);
	EXPECT_EQ(field->Parent(), panel);
	// Sums the left and top offsets on the way up: 300 + 1 + 5 + 5 = 311 and 200 + 22 + 5 + 60 =
	// 287.
	EXPECT_EQ(field->ConvertToScreen(BPoint(0, 0)), BPoint(311, 287));
	window->Lock();
	window->Quit();
}


TEST(ViewTest, AttachAndDetachOrder)
{
	std::vector<std::string> log;
	RecordingView* a = new RecordingView(BRect(0, 0, 50, 50), "a", 0, &log);
	RecordingView* b = new RecordingView(BRect(0, 0, 20, 20), "b", 0, &log);
	RecordingView* c = new RecordingView(BRect(0, 0, 10, 10), "c", 0, &log);
	RecordingView* d = new RecordingView(BRect(20, 20, 30, 30), "d", 0, &log);
	b->AddChild(c);
	a->AddChild(b);
	a->AddChild(d);
	BWindow* window = new BWindow(BRect(0, 0, 100, 100), "order",
		B_TITLED_WINDOW, 0);
	// The tree was put together outside a window, and that alone must not run any attach hook.
	EXPECT_TRUE(log.empty());

	window->AddChild(a);
	// AttachedToWindow goes from parent to children, AllAttached from children to parent. So a
	// comes first in one and last in the other, and c, the deepest, is told before b the second
	// time.
	const std::vector<std::string> attached = { "attached a", "attached b",
		"attached c", "attached d", "all_attached c", "all_attached b",
		"all_attached d", "all_attached a" };
	EXPECT_EQ(log, attached);
	EXPECT_EQ(c->Window(), window);
	EXPECT_EQ(c->Looper(), window);

	log.clear();
	EXPECT_TRUE(window->RemoveChild(a));
	// Detaching keeps the same order as attaching: parents first for the first hook, children
	// first for the second.
	const std::vector<std::string> detached = { "detached a", "detached b",
		"detached c", "detached d", "all_detached c", "all_detached b",
		"all_detached d", "all_detached a" };
	EXPECT_EQ(log, detached);
	EXPECT_EQ(c->Window(), (BWindow*)NULL);
	EXPECT_EQ(c->Looper(), (BLooper*)NULL);

	window->Lock();
	window->Quit();
	// RemoveChild handed a back to the test, so Quit does not delete it. Deleting a takes b, c and
	// d along.
	delete a;
}


namespace {

// Adds a child of its own while being attached, as some views do.
class GrowingView : public BView {
public:
	GrowingView(std::vector<std::string>* log)
		: BView(BRect(0, 0, 10, 10), "grower", 0, 0), fLog(log) {}

	virtual void AttachedToWindow()
	{
		// The new child joins a view that is in the middle of being attached, so both AddChild and
		// the running walk over the children could reach it.
		AddChild(new RecordingView(BRect(0, 0, 5, 5), "late", 0, fLog));
	}

	std::vector<std::string>* fLog;
};

}


TEST(ViewTest, ChildAddedWhileAttachingIsAttachedOnce)
{
	std::vector<std::string> log;
	BWindow* window = new BWindow(BRect(0, 0, 100, 100), "grow",
		B_TITLED_WINDOW, 0);
	window->AddChild(new GrowingView(&log));
	// The growing view logs nothing itself, so a second pair of entries could only come from the
	// child being attached twice.
	const std::vector<std::string> expected = { "attached late",
		"all_attached late" };
	EXPECT_EQ(log, expected);
	window->Lock();
	window->Quit();
}


TEST(ViewTest, HierarchyRejectsCyclesAndSecondParents)
{
	BView* a = new BView(BRect(0, 0, 10, 10), "a", 0, 0);
	BView* b = new BView(BRect(0, 0, 10, 10), "b", 0, 0);
	BView other(BRect(0, 0, 10, 10), "other", 0, 0);
	a->AddChild(b);
	// This would make a its own grandparent, and the next call would give b a second parent. Both
	// must leave the tree as it was.
	b->AddChild(a);
	other.AddChild(b);
	EXPECT_EQ(a->Parent(), (BView*)NULL);
	EXPECT_EQ(b->Parent(), a);
	EXPECT_EQ(other.CountChildren(), 0);
	EXPECT_TRUE(b->RemoveSelf());
	EXPECT_EQ(a->CountChildren(), 0);
	// After RemoveSelf the two views are separate, so both need their own delete.
	delete a;
	delete b;
}


TEST(ViewTest, FocusFollowsMakeFocusAndDetach)
{
	BWindow* window = new BWindow(BRect(0, 0, 100, 100), "focus",
		B_TITLED_WINDOW, 0);
	BView* first = new BView(BRect(0, 0, 10, 10), "first", 0, 0);
	BView* second = new BView(BRect(20, 0, 30, 10), "second", 0, 0);
	window->AddChild(first);
	window->AddChild(second);
	first->MakeFocus();
	EXPECT_TRUE(first->IsFocus());
	second->MakeFocus();
	EXPECT_FALSE(first->IsFocus());
	EXPECT_EQ(window->CurrentFocus(), second);
	window->RemoveChild(second);
	// The focus must be cleared on removal, since the view is deleted next and the window would
	// keep a dangling pointer.
	EXPECT_EQ(window->CurrentFocus(), (BView*)NULL);
	delete second;
	window->Lock();
	window->Quit();
}
