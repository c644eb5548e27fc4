#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <atomic>
#include <string>
#include <vector>

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <MenuTracker.h>
#include <Message.h>
#include <SeparatorItem.h>
#include <Window.h>
#include <WindowPrivate.h>

#include "FakeDisplay.h"
#include "CaseName.h"

namespace {

// Items of the first menu: About, Help, a separator, a disabled item
// and Quit; the second menu holds Copy.
enum { kAbout, kHelp, kSeparator, kDisabled, kQuit };

// Remembers the last menu command and how many came. The window's thread writes both values and
// the test's thread reads them, so they are atomic.
class BarWindow : public BWindow {
public:
	BarWindow()
		: BWindow(BRect(100, 50, 399, 199), "menus", B_TITLED_WINDOW, 0),
		  fInvoked(0), fCount(0)
	{
		fBar = new BMenuBar(BRect(0, 0, 299, 20), "bar");
		fApp = new BMenu("App");
		fApp->AddItem(new BMenuItem("About", new BMessage('abou')));
		fApp->AddItem(new BMenuItem("Help", new BMessage('help')));
		fApp->AddItem(new BSeparatorItem());
		BMenuItem* disabled = new BMenuItem("Gone", new BMessage('gone'));
		disabled->SetEnabled(false);
		fApp->AddItem(disabled);
		fApp->AddItem(new BMenuItem("Quit", new BMessage('quit'), 'Q'));
		BMenu* edit = new BMenu("Edit");
		edit->AddItem(new BMenuItem("Copy", new BMessage('copy')));
		fBar->AddItem(fApp);
		fBar->AddItem(edit);
		AddChild(fBar);
		// Sync() posts through the handler's looper, so the handler has to be added before its
		// first use.
		AddHandler(&fSync);
	}

	// fSync is a member and is destroyed right after this body, so the looper must let go of it
	// first.
	virtual ~BarWindow() { RemoveHandler(&fSync); }

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case 'abou':
			case 'help':
			// The disabled item's command is counted as well, so that a wrong invocation would be
			// seen.
			case 'gone':
			case 'quit':
			case 'copy':
				fInvoked = message->what;
				fCount++;
				break;
			default:
				BWindow::MessageReceived(message);
				break;
		}
	}

	BMenuBar* fBar;
	BMenu* fApp;
	QueueSync fSync;
	std::atomic<uint32> fInvoked;
	std::atomic<int> fCount;
};

enum Action { kDown, kUp, kMove, kKey };
// Bar and popup items are looked up by the step's index. The other two places leave the point at
// its far-away default, and key steps do not use it.
enum Place { kBarItem, kPopupItem, kOutside, kNowhere };

struct Step {
	Action action;
	Place place;
	int32 index;
	// Read for kKey steps, NULL in the others.
	const char* key;
};

struct TrackCase {
	const char* name;
	std::vector<Step> steps;
	// 0 if no command may arrive; otherwise exactly one must.
	uint32 invoked;
	// Whether a menu should still be open after the last step.
	bool tracking;
};

void
PrintTo(const TrackCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// Keys are strings of one byte with a terminator, so that strlen() gives the length to send.
const char kUpKey[] = { B_UP_ARROW, 0 };
const char kDownKey[] = { B_DOWN_ARROW, 0 };
const char kLeftKey[] = { B_LEFT_ARROW, 0 };
const char kRightKey[] = { B_RIGHT_ARROW, 0 };
const char kEnterKey[] = { B_RETURN, 0 };
const char kEscapeKey[] = { B_ESCAPE, 0 };

// A press and release on the first bar item, which leaves its menu open.
const Step kOpen[] = { { kDown, kBarItem, 0, NULL }, { kUp, kBarItem, 0, NULL } };

std::vector<Step>
Opened(std::vector<Step> then)
{
	std::vector<Step> steps(kOpen, kOpen + 2);
	steps.insert(steps.end(), then.begin(), then.end());
	return steps;
}

Step
Key(const char* key)
{
	return Step{ kKey, kNowhere, 0, key };
}

// The keyboard cases start with nothing highlighted. Down then goes to About, Help, past the
// separator and the disabled item to Quit, and with the fourth press round to About. With two
// menus, both Left and Right lead from the first to the second, whose one item is Copy.
const TrackCase kTrackCases[] = {
	{ "click_bar_then_item", Opened({ { kMove, kPopupItem, kHelp, NULL },
		{ kDown, kPopupItem, kHelp, NULL }, { kUp, kPopupItem, kHelp, NULL } }),
		'help', false },
	{ "press_drag_release", { { kDown, kBarItem, 0, NULL },
		{ kMove, kPopupItem, kAbout, NULL }, { kUp, kPopupItem, kAbout, NULL } },
		'abou', false },
	{ "release_on_bar_keeps_open", Opened({}), 0, true },
	{ "separator_does_nothing", Opened({ { kDown, kPopupItem, kSeparator, NULL },
		{ kUp, kPopupItem, kSeparator, NULL } }), 0, true },
	{ "disabled_does_nothing", Opened({ { kDown, kPopupItem, kDisabled, NULL },
		{ kUp, kPopupItem, kDisabled, NULL } }), 0, true },
	{ "click_outside_closes", Opened({ { kDown, kOutside, 0, NULL },
		{ kUp, kOutside, 0, NULL } }), 0, false },
	{ "drag_out_and_release_closes", { { kDown, kBarItem, 0, NULL },
		{ kMove, kOutside, 0, NULL }, { kUp, kOutside, 0, NULL } }, 0, false },
	{ "click_on_open_item_closes", Opened({ { kDown, kBarItem, 0, NULL },
		{ kUp, kBarItem, 0, NULL } }), 0, false },
	{ "escape_closes", Opened({ Key(kDownKey), Key(kEscapeKey) }), 0, false },
	{ "down_down_enter", Opened({ Key(kDownKey), Key(kDownKey),
		Key(kEnterKey) }), 'help', false },
	{ "down_skips_separator_and_disabled_and_wraps", Opened({ Key(kDownKey),
		Key(kDownKey), Key(kDownKey), Key(kDownKey), Key(kEnterKey) }),
		'abou', false },
	{ "up_from_nothing_takes_last", Opened({ Key(kUpKey), Key(" ") }), 'quit',
		false },
	{ "right_opens_next_menu", Opened({ Key(kRightKey), Key(kEnterKey) }),
		'copy', false },
	{ "left_wraps_to_last_menu", Opened({ Key(kLeftKey), Key(kEnterKey) }),
		'copy', false },
	{ "mouse_to_next_bar_item", Opened({ { kMove, kBarItem, 1, NULL },
		{ kDown, kPopupItem, 0, NULL }, { kUp, kPopupItem, 0, NULL } }),
		'copy', false },
	{ "enter_without_highlight_stays", Opened({ Key(kEnterKey) }), 0, true },
};

class MenuTrackerTest : public testing::TestWithParam<TrackCase> {
protected:
	virtual void SetUp() { set_display_backend(&fBackend); }
	virtual void TearDown() { set_display_backend(NULL); }

	FakeBackend fBackend;
};

BPoint
Middle(BRect frame)
{
	// Rounded down to whole pixels, as a pointer reports them: a frame from (0, 0) to (31, 21)
	// gives (15, 10).
	return BPoint(floorf((frame.left + frame.right) / 2),
		floorf((frame.top + frame.bottom) / 2));
}

}


TEST_P(MenuTrackerTest, EventsInvokeTheRightItem)
{
	const TrackCase& test = GetParam();
	BarWindow* window = new BarWindow;
	window->Show();
	std::shared_ptr<FakeWindowRecord> main = fBackend.Newest(false);
	ASSERT_NE(main, nullptr);

	for (const Step& step : test.steps) {
		std::shared_ptr<FakeWindowRecord> target = main;
		BPoint where(500, 500);
		if (step.place == kBarItem) {
			ASSERT_TRUE(window->Lock());
			where = Middle(window->fBar->ItemAt(step.index)->Frame());
			window->Unlock();
		}
		if (step.place == kPopupItem || WindowPrivate::IsTrackingMenu(window))
			target = fBackend.Newest(true);
		if (step.place == kPopupItem) {
			ASSERT_NE(target, nullptr) << test.name;
			ASSERT_TRUE(window->Lock());
			BMenu* menu = NULL;
			for (int32 bar = 0; bar < window->fBar->CountItems(); bar++) {
				if (window->fBar->SubmenuAt(bar)->Window() != NULL)
					menu = window->fBar->SubmenuAt(bar);
			}
			ASSERT_NE(menu, (BMenu*)NULL) << test.name;
			where = Middle(menu->ItemAt(step.index)->Frame());
			window->Unlock();
		} else if (target != main && target != NULL) {
			// Points of the main window, seen from the popup that has the
			// pointer.
			where += main->frame.LeftTop() - target->frame.LeftTop();
		}
		ASSERT_NE(target, nullptr) << test.name;
		target->Send([&](BackendWindowListener* listener) {
			switch (step.action) {
				case kDown:
					listener->MouseDown(where, B_PRIMARY_MOUSE_BUTTON, 0, 1);
					break;
				case kUp:
					listener->MouseUp(where, 0, 0);
					break;
				case kMove:
					listener->MouseMoved(where, 0, 0);
					break;
				case kKey:
					listener->KeyDown(step.key, (int32)strlen(step.key), 0,
						(uint8)step.key[0], 0);
					break;
			}
		});
		ASSERT_TRUE(window->fSync.Sync());
	}

	EXPECT_EQ(window->fInvoked.load(), test.invoked) << test.name;
	EXPECT_EQ(window->fCount.load(), test.invoked != 0 ? 1 : 0) << test.name;
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(WindowPrivate::IsTrackingMenu(window), test.tracking)
		<< test.name;
	EXPECT_EQ(fBackend.CountAlive(true), test.tracking ? 1 : 0) << test.name;
	if (!test.tracking) {
		EXPECT_FALSE(window->fBar->ItemAt(0)->IsSelected());
		EXPECT_FALSE(window->fBar->ItemAt(1)->IsSelected());
	}
	window->Quit();
}

INSTANTIATE_TEST_SUITE_P(Sequences, MenuTrackerTest,
	testing::ValuesIn(kTrackCases),
	CaseName<TrackCase>);


namespace {

class MenuPopupTest : public testing::Test {
protected:
	virtual void SetUp() { set_display_backend(&fBackend); }
	virtual void TearDown() { set_display_backend(NULL); }

	FakeBackend fBackend;
};

rgb_color
Unpacked(uint32 pixel)
{
	// The colour is in the low 24 bits and the top byte is ignored: 0xff102030 gives red 16, green
	// 32 and blue 48.
	return make_color((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
}

}


// The popup's left edge is the item's, its top one pixel below the bar,
// in screen coordinates; it is as large as the menu wants to be and
// shows the highlighted item in the selection colour.
TEST_F(MenuPopupTest, OpensBelowTheItemAndDrawsTheHighlight)
{
	BarWindow* window = new BarWindow;
	window->Show();
	std::shared_ptr<FakeWindowRecord> main = fBackend.Newest(false);
	ASSERT_NE(main, nullptr);
	// The second menu matters because its item does not start at the window's left edge, so a
	// popup that ignored the item's offset would fail there.
	for (int32 index = 0; index < 2; index++) {
		ASSERT_TRUE(window->Lock());
		BRect itemFrame = window->fBar->ItemAt(index)->Frame();
		BRect barFrame = window->fBar->Frame();
		float width;
		float height;
		// Asked for before the popup opens, so that the size is the menu's own wish and not taken
		// from the window under test.
		window->fBar->SubmenuAt(index)->GetPreferredSize(&width, &height);
		window->Unlock();

		BPoint where = Middle(itemFrame);
		main->Send([&](BackendWindowListener* listener) {
			listener->MouseDown(where, B_PRIMARY_MOUSE_BUTTON, 0, 1);
		});
		ASSERT_TRUE(window->fSync.Sync());
		std::shared_ptr<FakeWindowRecord> popup = fBackend.Newest(true);
		ASSERT_NE(popup, nullptr);
		EXPECT_TRUE(popup->shown);
		// 100 and 50 are the window's place on the screen. A BRect's width is right minus left, so
		// adding it to the left edge gives the right edge.
		EXPECT_EQ(popup->frame, BRect(100 + itemFrame.left,
			50 + barFrame.bottom + 1, 100 + itemFrame.left + width,
			50 + barFrame.bottom + 1 + height)) << index;
		ASSERT_TRUE(window->Lock());
		EXPECT_TRUE(window->fBar->ItemAt(index)->IsSelected());
		window->Unlock();

		popup->Send([&](BackendWindowListener* listener) {
			listener->KeyDown(kDownKey, 1, 0, B_DOWN_ARROW, 0);
		});
		ASSERT_TRUE(window->fSync.Sync());
		ASSERT_TRUE(window->Lock());
		BMenuItem* first = window->fBar->SubmenuAt(index)->ItemAt(0);
		// Close to the item's corner, where the background is expected and not the label.
		BPoint inside(first->Frame().left + 3, first->Frame().top + 2);
		EXPECT_TRUE(first->IsSelected());
		window->Unlock();
		// The Sync() above also waited for the redraw, so the presented pixels already show the
		// highlight.
		EXPECT_EQ(Unpacked(popup->PixelAt((int32)inside.x, (int32)inside.y)),
			ui_color(B_MENU_SELECTION_BACKGROUND_COLOR));

		// Closes this menu before the next round, which would otherwise press on the bar while a
		// popup has the pointer.
		popup->Send([&](BackendWindowListener* listener) {
			listener->KeyDown(kEscapeKey, 1, 0, B_ESCAPE, 0);
		});
		ASSERT_TRUE(window->fSync.Sync());
		// The record can still be read because the test holds its own reference to it.
		EXPECT_FALSE(popup->alive);
	}
	ASSERT_TRUE(window->Lock());
	window->Quit();
}


// Events of a popup that has closed meanwhile are dropped, not taken
// for the window's own.
TEST_F(MenuPopupTest, LeftoverPopupEventsGoNowhere)
{
	BarWindow* window = new BarWindow;
	window->Show();
	std::shared_ptr<FakeWindowRecord> main = fBackend.Newest(false);
	ASSERT_NE(main, nullptr);
	ASSERT_TRUE(window->Lock());
	BPoint where = Middle(window->fBar->ItemAt(0)->Frame());
	window->Unlock();
	main->Send([&](BackendWindowListener* listener) {
		listener->MouseDown(where, B_PRIMARY_MOUSE_BUTTON, 0, 1);
	});
	ASSERT_TRUE(window->fSync.Sync());
	std::shared_ptr<FakeWindowRecord> popup = fBackend.Newest(true);
	ASSERT_NE(popup, nullptr);
	ASSERT_TRUE(window->Lock());
	BPoint about = Middle(window->fApp->ItemAt(kAbout)->Frame());
	window->Unlock();
	// Escape closes the menu and a press opens it again, in a new popup
	// at the same place; a release that the first popup sent before it
	// went arrives only then.
	popup->Send([&](BackendWindowListener* listener) {
		listener->KeyDown(kEscapeKey, 1, 0, B_ESCAPE, 0);
	});
	main->Send([&](BackendWindowListener* listener) {
		listener->MouseDown(where, B_PRIMARY_MOUSE_BUTTON, 0, 1);
	});
	popup->Send([&](BackendWindowListener* listener) {
		listener->MouseUp(about, 0, 0);
	});
	ASSERT_TRUE(window->fSync.Sync());
	EXPECT_EQ(window->fCount.load(), 0);
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(WindowPrivate::IsTrackingMenu(window));
	EXPECT_NE(fBackend.Newest(true), popup);
	window->Quit();
}
