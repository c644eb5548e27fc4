#include <gtest/gtest.h>

#include <math.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <Box.h>
#include <Button.h>
#include <Canvas.h>
#include <DisplayBackend.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <TextControl.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>
#include <WindowPrivate.h>

#include "FakeDisplay.h"
#include "CaseName.h"

namespace {

const float kNaN = NAN;
const float kInf = INFINITY;

struct FrameCase {
	const char* name;
	BRect frame;
	float dWidth;
	float dHeight;
};

void
PrintTo(const FrameCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// Near 1e30 a float cannot resolve a step of 50, so the far_away frame has equal left and right
// and a width of 0.
const FrameCase kFrameCases[] = {
	{ "nan", BRect(kNaN, kNaN, kNaN, kNaN), 10, 10 },
	{ "infinite", BRect(-kInf, -kInf, kInf, kInf), 10, 10 },
	{ "huge", BRect(0, 0, 1e9f, 1e9f), 0, 0 },
	{ "far_away", BRect(-1e30f, -1e30f, -1e30f + 50, -1e30f + 50), 0, 0 },
	{ "negative_size", BRect(100, 100, 50, 20), 0, 0 },
	{ "nan_resize", BRect(0, 0, 99, 99), kNaN, kNaN },
	{ "infinite_resize", BRect(0, 0, 99, 99), kInf, -kInf },
};

bool
SameFloat(float a, float b)
{
	// NaN compares unequal even to itself, so a stored NaN needs its own test. Infinities of the
	// same sign compare equal.
	return (isnan(a) && isnan(b)) || a == b;
}

class FrameValueTest : public testing::TestWithParam<FrameCase> {};

}


TEST_P(FrameValueTest, AnyFrameIsStoredAndRenderedClamped)
{
	const FrameCase& test = GetParam();
	BWindow* window = new BWindow(test.frame, "frames", B_TITLED_WINDOW, 0);
	BView* child = new BView(BRect(1, 1, 20, 20), "child", B_FOLLOW_ALL,
		B_WILL_DRAW | B_FRAME_EVENTS);
	window->AddChild(child);
	window->ResizeBy(test.dWidth, test.dHeight);
	window->MoveTo(test.frame.left, test.frame.top);
	window->SetSizeLimits(kNaN, kInf, -kInf, kNaN);
	WindowPrivate::UserResize(window, kInf, kNaN);
	child->Invalidate();

	BRect frame = window->Frame();
	EXPECT_TRUE(SameFloat(frame.left, test.frame.left));
	EXPECT_TRUE(SameFloat(frame.top, test.frame.top));

	WindowPrivate::RenderToCanvas(window);
	const Canvas* canvas = WindowPrivate::GetCanvas(window);
	ASSERT_NE(canvas, (const Canvas*)NULL);
	EXPECT_GE(canvas->Width(), 1);
	EXPECT_LE(canvas->Width(), Canvas::kMaxSide);
	EXPECT_GE(canvas->Height(), 1);
	EXPECT_LE(canvas->Height(), Canvas::kMaxSide);
	window->Lock();
	window->Quit();
}

INSTANTIATE_TEST_SUITE_P(Values, FrameValueTest, testing::ValuesIn(kFrameCases),
	CaseName<FrameCase>);


TEST(WindowTest, FrameIncludesBothEdges)
{
	BWindow* window = new BWindow(BRect(300, 200, 636, 310), "edges",
		B_TITLED_WINDOW, B_NOT_V_RESIZABLE);
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 336, 110));
	EXPECT_TRUE(window->IsHidden());
	EXPECT_STREQ(window->Title(), "edges");
	WindowPrivate::RenderToCanvas(window);
	ASSERT_NE(WindowPrivate::GetCanvas(window), (const Canvas*)NULL);
	EXPECT_EQ(WindowPrivate::GetCanvas(window)->Width(), 337);
	EXPECT_EQ(WindowPrivate::GetCanvas(window)->Height(), 111);
	window->ResizeBy(0, 23);
	WindowPrivate::RenderToCanvas(window);
	EXPECT_EQ(WindowPrivate::GetCanvas(window)->Height(), 134);
	window->Lock();
	window->Quit();
}


struct UserResizeCase {
	uint32 flags;
	float width;
	float height;
	// A request of 1000 by 500 is cut to the widest 800, and 100 by 20 is raised to 336 by 100. A
	// side the flags lock keeps its size even outside the limits: the height stays 50 although the
	// minimum is 100.
	BRect expected;
};

// A frame of (0, 0, 200, 50), set before limits of 336..800 by 100..15000.
const UserResizeCase kUserResizeCases[] = {
	{ 0, 1000, 500, BRect(0, 0, 800, 500) },
	{ 0, 100, 20, BRect(0, 0, 336, 100) },
	{ B_NOT_V_RESIZABLE, 500, 500, BRect(0, 0, 500, 50) },
	{ B_NOT_H_RESIZABLE, 500, 500, BRect(0, 0, 200, 500) },
	{ B_NOT_RESIZABLE, 500, 500, BRect(0, 0, 200, 50) },
};


TEST(WindowTest, SizeLimitsBindLaterUserResizesOnly)
{
	for (const UserResizeCase& test : kUserResizeCases) {
		BWindow* window = new BWindow(BRect(0, 0, 200, 50), "limits",
			B_TITLED_WINDOW, test.flags);
		BView* top = new BView(BRect(0, 0, 200, 50), "top", B_FOLLOW_ALL, 0);
		window->AddChild(top);
		window->SetSizeLimits(336, 800, 100, 15000);
		EXPECT_EQ(window->Frame(), BRect(0, 0, 200, 50));
		float minWidth, maxWidth, minHeight, maxHeight;
		window->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
		EXPECT_EQ(minWidth, 336);
		EXPECT_EQ(maxHeight, 15000);

		WindowPrivate::UserResize(window, test.width, test.height);
		EXPECT_EQ(window->Frame(), test.expected) << test.flags;
		EXPECT_EQ(top->Frame(), test.expected) << test.flags;
		window->Lock();
		window->Quit();
	}
}


namespace {

class RecordingWindow : public BWindow {
public:
	RecordingWindow()
		: BWindow(BRect(0, 0, 200, 100), "recording", B_TITLED_WINDOW, 0),
		  fLastWhat(0), fCount(0) {}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case 'quit':
			case 'abou':
			case 'save':
				// Stored before the count goes up, so a test that sees the new count also sees the
				// code that belongs to it.
				fLastWhat = message->what;
				fCount++;
				break;
			default:
				BWindow::MessageReceived(message);
				break;
		}
	}

	bool WaitFor(int count)
	{
		// Polls for up to 500 rounds of 2000 microseconds, about a second, so a lost message fails
		// the test and does not hang it.
		for (int tries = 0; tries < 500 && fCount.load() < count; tries++)
			snooze(2000);
		return fCount.load() >= count;
	}

	// Atomic because the window's thread writes them while the test polls.
	std::atomic<uint32> fLastWhat;
	std::atomic<int> fCount;
};

BMessage
KeyDown(const char* bytes, uint32 modifiers)
{
	BMessage message(B_KEY_DOWN);
	message.AddString("bytes", bytes);
	message.AddInt32("raw_char", (uint8)bytes[0]);
	message.AddInt32("modifiers", (int32)modifiers);
	return message;
}

}


TEST(WindowTest, MenuShortcutsReachTheWindow)
{
	RecordingWindow* window = new RecordingWindow;
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 100, 20), "bar");
	BMenu* menu = new BMenu("App");
	BMenuItem* quit = new BMenuItem("Quit", new BMessage('quit'), 'Q');
	menu->AddItem(new BMenuItem("About", new BMessage('abou')));
	menu->AddItem(quit);
	bar->AddItem(new BMenuItem(menu));
	// The shortcut is looked up through the menus attached to the window, so it is unknown until
	// the bar is added.
	EXPECT_FALSE(window->HasShortcut('q', 0));

	window->AddChild(bar);
	// Letter case does not matter and the command key is implied, so 0 and B_COMMAND_KEY both
	// match. Shift is a real difference and must not match.
	EXPECT_TRUE(window->HasShortcut('q', 0));
	EXPECT_TRUE(window->HasShortcut('Q', B_COMMAND_KEY));
	EXPECT_FALSE(window->HasShortcut('q', B_SHIFT_KEY));
	// Added after the bar is attached, in the submenu.
	menu->AddItem(new BMenuItem("Save", new BMessage('save'), 'S',
		B_SHIFT_KEY));
	EXPECT_TRUE(window->HasShortcut('s', B_SHIFT_KEY));

	window->Show();
	BMessage plain = KeyDown("q", 0);
	BMessage command = KeyDown("q", B_COMMAND_KEY);
	BMessage shifted = KeyDown("S", B_COMMAND_KEY | B_SHIFT_KEY);
	window->PostMessage(&plain);
	window->PostMessage(&command);
	ASSERT_TRUE(window->WaitFor(1));
	EXPECT_EQ(window->fLastWhat.load(), (uint32)'quit');
	window->PostMessage(&shifted);
	ASSERT_TRUE(window->WaitFor(2));
	EXPECT_EQ(window->fLastWhat.load(), (uint32)'save');

	// The window's thread is running and uses the same menu, so the item is removed under the
	// window's lock.
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(menu->RemoveItem(quit));
	// RemoveItem gives the item back to the caller, who has to delete it.
	delete quit;
	EXPECT_FALSE(window->HasShortcut('q', 0));
	window->Quit();
}


TEST(WindowTest, ShownWithoutDisplayRunsItsThread)
{
	RecordingWindow* window = new RecordingWindow;
	// No backend is set in this test; the posted message proves that the window's thread runs all
	// the same.
	window->Show();
	EXPECT_FALSE(window->IsHidden());
	window->PostMessage('abou');
	ASSERT_TRUE(window->WaitFor(1));
	window->Hide();
	EXPECT_TRUE(window->IsHidden());
	window->Lock();
	window->Quit();
}


namespace {

struct ShortcutCase {
	const char* name;
	const char* bytes;
	uint32 modifiers;
	// The command the window should get, or 0 when the key must not trigger one.
	uint32 expected;
};

void
PrintTo(const ShortcutCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// Control is the command key here: the backend reports B_COMMAND_KEY
// for it (with B_CONTROL_KEY), and the window reads the command key only.
const ShortcutCase kShortcutCases[] = {
	{ "ctrl_q", "q", B_CONTROL_KEY | B_COMMAND_KEY, 'quit' },
	{ "command_only", "q", B_COMMAND_KEY, 'quit' },
	{ "control_without_command", "q", B_CONTROL_KEY, 0 },
	{ "caps_lock", "Q", B_CONTROL_KEY | B_COMMAND_KEY | B_CAPS_LOCK, 'quit' },
	{ "plain_q", "q", 0, 0 },
	{ "shift_q", "Q", B_SHIFT_KEY, 0 },
	{ "ctrl_shift_q", "Q", B_CONTROL_KEY | B_COMMAND_KEY | B_SHIFT_KEY, 0 },
	{ "ctrl_alt_q", "q", B_CONTROL_KEY | B_COMMAND_KEY | B_OPTION_KEY, 0 },
	{ "ctrl_shift_s", "S", B_CONTROL_KEY | B_COMMAND_KEY | B_SHIFT_KEY,
		'save' },
	{ "ctrl_s_without_shift", "s", B_CONTROL_KEY | B_COMMAND_KEY, 0 },
};

class ShortcutTest : public testing::TestWithParam<ShortcutCase> {};

// Keeps every command it gets, in order.
class CommandWindow : public BWindow {
public:
	// The sync handler joins the window in the constructor and leaves it in the destructor, before
	// the member itself is destroyed.
	CommandWindow()
		: BWindow(BRect(0, 0, 200, 100), "commands", B_TITLED_WINDOW, 0)
		{ AddHandler(&fSync); }
	virtual ~CommandWindow() { RemoveHandler(&fSync); }

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case 'quit':
			case 'save':
			{
				// The window's thread appends here while the test may be asking for the list.
				std::lock_guard<std::mutex> guard(fLock);
				fCommands.push_back(message->what);
				break;
			}
			default:
				BWindow::MessageReceived(message);
				break;
		}
	}

	std::vector<uint32> Commands()
	{
		std::lock_guard<std::mutex> guard(fLock);
		// Returns a copy made under the lock, so the test compares a list that no longer changes.
		return fCommands;
	}

	QueueSync fSync;
	std::mutex fLock;
	std::vector<uint32> fCommands;
};

}


TEST_P(ShortcutTest, OnlyTheExactModifiersMatch)
{
	const ShortcutCase& test = GetParam();
	CommandWindow* window = new CommandWindow;
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 100, 20), "bar");
	BMenu* menu = new BMenu("App");
	menu->AddItem(new BMenuItem("Quit", new BMessage('quit'), 'Q'));
	menu->AddItem(new BMenuItem("Save", new BMessage('save'), 'S',
		B_SHIFT_KEY));
	bar->AddItem(new BMenuItem(menu));
	window->AddChild(bar);
	window->Show();

	BMessage key = KeyMessage(test.bytes, test.modifiers);
	window->PostMessage(&key);
	// Waiting for a command to arrive would not do, since several cases expect none. An empty list
	// means something only once the key has been handled.
	ASSERT_TRUE(window->fSync.Sync());
	std::vector<uint32> expected;
	if (test.expected != 0)
		expected.push_back(test.expected);
	EXPECT_EQ(window->Commands(), expected) << test.name;
	window->Lock();
	window->Quit();
}

INSTANTIATE_TEST_SUITE_P(Keys, ShortcutTest, testing::ValuesIn(kShortcutCases),
	CaseName<ShortcutCase>);


namespace {

class QuittingWindow : public BWindow {
public:
	// Both flags live in the test, not in the window, because they are read after the window has
	// deleted itself.
	QuittingWindow(std::atomic<thread_id>* asker, std::atomic<bool>* gone)
		: BWindow(BRect(0, 0, 200, 100), "quitting", B_TITLED_WINDOW, 0),
		  fAsker(asker), fGone(gone) {}
	virtual ~QuittingWindow() { *fGone = true; }

	virtual bool QuitRequested()
	{
		*fAsker = find_thread(NULL);
		// Agreeing lets the window go on to quit, which ends in its destructor setting fGone.
		return true;
	}

	std::atomic<thread_id>* fAsker;
	std::atomic<bool>* fGone;
};

}


TEST(WindowTest, QuitItemShortcutQuitsTheWindowInItsThread)
{
	std::atomic<thread_id> asker(-1);
	std::atomic<bool> gone(false);
	QuittingWindow* window = new QuittingWindow(&asker, &gone);
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 100, 20), "bar");
	BMenu* menu = new BMenu("App");
	menu->AddItem(new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
	bar->AddItem(new BMenuItem(menu));
	window->AddChild(bar);
	window->Show();
	// Read before the key is posted; from then on the window may be deleted at any moment and must
	// not be touched. That is also why there is no Lock and Quit at the end.
	thread_id thread = window->Thread();
	BMessage key = KeyDown("q", B_CONTROL_KEY | B_COMMAND_KEY);
	window->PostMessage(&key);
	ASSERT_TRUE(WaitFor([&] { return gone.load(); }));
	EXPECT_EQ(asker.load(), thread);
}


namespace {

class PanelWindow : public BWindow {
public:
	PanelWindow()
		: BWindow(BRect(0, 0, 299, 199), "panel", B_TITLED_WINDOW, 0)
		{ AddHandler(&fSync); }
	virtual ~PanelWindow() { RemoveHandler(&fSync); }

	QueueSync fSync;
};

}


// Tab goes through the navigable views in the order of the view tree,
// past hidden, disabled and plain views, round at the end; a text
// control stands for its field.
TEST(WindowTest, TabAndShiftTabMoveTheFocus)
{
	set_display_backend(null_display_backend());
	PanelWindow* window = new PanelWindow;
	BTextControl* first = new BTextControl(BRect(5, 5, 200, 25), "first",
		"First", "", NULL);
	BButton* button = new BButton(BRect(5, 30, 80, 55), "ok", "Ok", NULL);
	BButton* hidden = new BButton(BRect(90, 30, 160, 55), "hidden", "Hidden",
		NULL);
	BTextControl* disabled = new BTextControl(BRect(5, 60, 200, 80), "off",
		"Off", "", NULL);
	BView* plain = new BView(BRect(5, 85, 50, 95), "plain", B_FOLLOW_NONE,
		B_WILL_DRAW);
	BBox* box = new BBox(BRect(5, 100, 290, 190), "box");
	BTextControl* last = new BTextControl(BRect(5, 10, 200, 30), "last",
		"Last", "", NULL);
	// The last field sits one level down, so Tab has to go into the box to find it.
	box->AddChild(last);
	window->AddChild(first);
	window->AddChild(button);
	window->AddChild(hidden);
	window->AddChild(disabled);
	window->AddChild(plain);
	window->AddChild(box);
	hidden->Hide();
	disabled->SetEnabled(false);
	// The control itself is no stop for Tab; its text view takes the focus. Otherwise the field
	// would need two presses to pass.
	EXPECT_EQ(first->Flags() & B_NAVIGABLE, 0u);
	window->Show();

	const std::string tab(1, (char)B_TAB);
	// Nothing has the focus at first, so the first Tab lands on the first field. From the button
	// it skips the hidden, disabled and plain views to the field in the box, then wraps to the
	// start. Shift-Tab wraps the other way and passes over the same three on its way back to the
	// button.
	struct { uint32 modifiers; BView* focus; } steps[] = {
		{ 0, first->TextView() },
		{ 0, button },
		{ 0, last->TextView() },
		{ 0, first->TextView() },
		{ B_SHIFT_KEY, last->TextView() },
		{ B_SHIFT_KEY, button },
	};
	for (size_t index = 0; index < sizeof(steps) / sizeof(steps[0]); index++) {
		BMessage key = KeyMessage(tab.c_str(), steps[index].modifiers);
		window->PostMessage(&key);
		ASSERT_TRUE(window->fSync.Sync());
		ASSERT_TRUE(window->Lock());
		// The steps build on each other: each press starts from the focus the one before it left.
		EXPECT_EQ(window->CurrentFocus(), steps[index].focus) << index;
		window->Unlock();
	}
	ASSERT_TRUE(window->Lock());
	// Tab must move the focus without being typed into the field.
	EXPECT_STREQ(first->Text(), "");
	window->Quit();
	set_display_backend(NULL);
}


namespace {

class FrameWindow : public BWindow {
public:
	FrameWindow()
		: BWindow(BRect(50, 60, 249, 159), "frames", B_TITLED_WINDOW, 0),
		  fMoves(0), fResizes(0) { AddHandler(&fSync); }
	virtual ~FrameWindow() { RemoveHandler(&fSync); }

	virtual void FrameMoved(BPoint where) { fMoves++; fWhere = where; }
	virtual void FrameResized(float width, float height)
	{
		fResizes++;
		fSize = BPoint(width, height);
	}

	QueueSync fSync;
	std::atomic<int> fMoves;
	std::atomic<int> fResizes;
	// Plain points, written by the hooks in the window's thread; the test reads them only after
	// the sync and with the window locked.
	BPoint fWhere;
	BPoint fSize;
};

}


// The frame follows what the display reports, the hooks run, and views
// follow by their resizing modes.
TEST(WindowTest, FrameFollowsTheUserMovesAndResizes)
{
	FakeBackend backend;
	set_display_backend(&backend);
	FrameWindow* window = new FrameWindow;
	BView* right = new BView(BRect(150, 10, 190, 30), "right", B_FOLLOW_RIGHT
		| B_FOLLOW_BOTTOM, 0);
	window->AddChild(right);
	window->Show();
	std::shared_ptr<FakeWindowRecord> record = backend.Newest(false);
	ASSERT_NE(record, nullptr);
	// Plays the part of the display reporting what the user did. The listener gets the new corner
	// and then width and height as right minus left, so 249 and 119 from (300, 200) end at (549,
	// 319).
	record->Send([](BackendWindowListener* listener) {
		listener->WindowMoved(BPoint(300, 200));
		listener->WindowResized(249, 119);
	});
	ASSERT_TRUE(window->fSync.Sync());
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->Frame(), BRect(300, 200, 549, 319));
	// One report must run its hook once; setting the frame from the report must not cause a second
	// call.
	EXPECT_EQ(window->fMoves.load(), 1);
	EXPECT_EQ(window->fWhere, BPoint(300, 200));
	EXPECT_EQ(window->fResizes.load(), 1);
	EXPECT_EQ(window->fSize, BPoint(249, 119));
	// The window grew from 199 by 99 to 249 by 119, which is 50 and 20 more. Following right and
	// bottom, the view moves by that much and keeps its size.
	EXPECT_EQ(right->Frame(), BRect(200, 30, 240, 50));
	// The window goes before the backend is taken out, as the backend is a local of this test and
	// the window was shown on it.
	window->Quit();
	set_display_backend(NULL);
}
