#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <Alert.h>
#include <Button.h>
#include <DisplayBackend.h>
#include <OS.h>
#include <TextView.h>

#include "FakeDisplay.h"
#include "CaseName.h"

namespace {

// Sets the flag in its destructor, so a test can tell that the alert was deleted without touching
// it. The flag must outlive the alert.
class WatchedAlert : public BAlert {
public:
	WatchedAlert(std::atomic<bool>* gone, const char* button0,
		const char* button1 = NULL, const char* button2 = NULL)
		: BAlert("Title", "Some text that is long enough to be wrapped over "
			"more than one line in an alert of the usual width.", button0,
			button1, button2),
		  fGone(gone) {}
	virtual ~WatchedAlert() { *fGone = true; }

	std::atomic<bool>* fGone;
};

}


// Buttons in label order from left to right, of one width, right-aligned
// at the margin; the last is the default and has the focus.
TEST(AlertTest, ButtonsAreOrderedEqualAndTheLastIsDefault)
{
	BAlert* alert = new BAlert("About", "Short", "Help", "A much longer label",
		"Ok");
	ASSERT_EQ(alert->CountButtons(), 3);
	BRect bounds = alert->Bounds();
	float width = alert->ButtonAt(0)->Frame().Width();
	float widest = alert->ButtonAt(1)->StringWidth("A much longer label");
	EXPECT_GT(width, widest);
	// Width() is right minus left, one less than the number of pixels covered, hence the + 1.
	EXPECT_GE(width + 1, BAlert::kMinButtonWidth);
	for (int32 index = 0; index < 3; index++) {
		BButton* button = alert->ButtonAt(index);
		EXPECT_STREQ(button->Label(), alert->ButtonLabel(index));
		EXPECT_EQ(button->Frame().Width(), width) << index;
		EXPECT_EQ(button->Frame().bottom, bounds.bottom - BAlert::kMargin)
			<< index;
		if (index > 0) {
			// Frames include their right edge: the gap starts one pixel after it and is
			// kButtonSpacing wide.
			EXPECT_EQ(button->Frame().left, alert->ButtonAt(index - 1)->Frame()
				.right + 1 + BAlert::kButtonSpacing) << index;
		}
		EXPECT_EQ(button->IsDefault(), index == 2) << index;
	}
	EXPECT_EQ(alert->ButtonAt(2)->Frame().right, bounds.right - BAlert::kMargin);
	EXPECT_EQ(alert->DefaultButton(), alert->ButtonAt(2));
	EXPECT_EQ(alert->CurrentFocus(), alert->ButtonAt(2));
	EXPECT_EQ(alert->ButtonAt(3), (BButton*)NULL);

	// Short labels still get the usual minimum.
	BAlert* small = new BAlert("Small", "Text", "Ok", "No");
	EXPECT_EQ(small->ButtonAt(0)->Frame().Width() + 1, BAlert::kMinButtonWidth);
	EXPECT_EQ(small->ButtonAt(1)->Frame().Width() + 1, BAlert::kMinButtonWidth);
	// These alerts never run Go(), which would delete them, so the test quits them itself. Quit()
	// has to be called with the window locked.
	alert->Lock();
	alert->Quit();
	small->Lock();
	small->Quit();
}


TEST(AlertTest, LongTextWrapsAndMakesTheAlertTaller)
{
	std::string text;
	// 40 words of 5 characters each, 200 in all, are too long for the three lines checked below.
	for (int count = 0; count < 40; count++)
		text += "word ";
	BAlert* shortAlert = new BAlert("A", "Short", "Ok");
	BAlert* longAlert = new BAlert("B", text.c_str(), "Ok", NULL, NULL,
		B_WIDTH_AS_USUAL, B_IDEA_ALERT);
	EXPECT_EQ(longAlert->Bounds().Width(), shortAlert->Bounds().Width());
	EXPECT_EQ(longAlert->Bounds().Width() + 1, BAlert::kAlertWidth);
	BTextView* view = longAlert->TextView();
	EXPECT_GT(view->CountLines(), 3);
	EXPECT_LE(view->Frame().right, longAlert->Bounds().right - BAlert::kMargin);
	EXPECT_EQ(view->Frame().left, BAlert::kTextLeft);
	// The short text has one line and this one more than three, so the alert must grow by more
	// than two line heights.
	EXPECT_GT(longAlert->Bounds().Height(), shortAlert->Bounds().Height()
		+ 2 * view->LineHeight());
	EXPECT_LT(view->Frame().bottom, longAlert->ButtonAt(0)->Frame().top);
	shortAlert->Lock();
	shortAlert->Quit();
	longAlert->Lock();
	longAlert->Quit();
}


TEST(AlertTest, GoWithoutDisplayReturnsMinusOneAndDeletes)
{
	// This backend has no display, so Go() has nobody to wait for and must come back by itself.
	set_display_backend(null_display_backend());
	std::atomic<bool> gone(false);
	WatchedAlert* alert = new WatchedAlert(&gone, "Ok");
	bigtime_t start = system_time();
	EXPECT_EQ(alert->Go(), -1);
	// system_time() counts microseconds, so the limit is one second.
	EXPECT_LT(system_time() - start, 1000000);
	EXPECT_TRUE(gone.load());
	set_display_backend(NULL);
}


namespace {

// One action of the user. With click set only button is used, otherwise only bytes and modifiers.
struct Press {
	std::string bytes;
	uint32 modifiers;
	bool click;
	int32 button;
};

// A shortcutButton of -1 leaves the alert without an extra shortcut; expected is the index Go()
// must return.
struct GoCase {
	const char* name;
	int32 buttons;
	int32 shortcutButton;
	char shortcut;
	std::vector<Press> presses;
	int32 expected;
};

void
PrintTo(const GoCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const std::string kEnter(1, (char)B_RETURN);
const std::string kTab(1, (char)B_TAB);
const std::string kLeft(1, (char)B_LEFT_ARROW);
const std::string kRight(1, (char)B_RIGHT_ARROW);
const std::string kEscape(1, (char)B_ESCAPE);

Press
Typed(const std::string& bytes, uint32 modifiers = 0)
{
	return Press{ bytes, modifiers, false, 0 };
}

Press
Click(int32 button)
{
	return Press{ "", 0, true, button };
}

const GoCase kGoCases[] = {
	{ "enter_presses_default", 3, -1, 0, { Typed(kEnter) }, 2 },
	{ "space_presses_default_focus", 3, -1, 0, { Typed(" ") }, 2 },
	{ "left_then_space", 3, -1, 0, { Typed(kLeft), Typed(" ") }, 1 },
	{ "left_then_enter_still_default", 3, -1, 0,
		{ Typed(kLeft), Typed(kEnter) }, 2 },
	{ "tab_wraps_to_first", 3, -1, 0, { Typed(kTab), Typed(" ") }, 0 },
	{ "shift_tab_goes_back", 3, -1, 0,
		{ Typed(kTab, B_SHIFT_KEY), Typed(" ") }, 1 },
	{ "right_wraps_to_first", 3, -1, 0, { Typed(kRight), Typed(" ") }, 0 },
	{ "escape_presses_the_rightmost", 3, -1, 0,
		{ Typed(kLeft), Typed(kLeft), Typed(kEscape) }, 2 },
	{ "escape_with_two_presses_the_rightmost", 2, -1, 0,
		{ Typed(kTab), Typed(kEscape) }, 1 },
	{ "escape_with_one_presses_it", 1, -1, 0, { Typed(kEscape) }, 0 },
	{ "shortcut_key", 2, 0, 'h', { Typed("H") }, 0 },
	{ "escape_as_shortcut", 2, 0, B_ESCAPE, { Typed(kEscape) }, 0 },
	{ "click_first", 3, -1, 0, { Click(0) }, 0 },
	{ "click_middle", 3, -1, 0, { Click(1) }, 1 },
};

// Puts the fake display in place before each case and takes it out again while fBackend still
// exists.
class AlertGoTest : public testing::TestWithParam<GoCase> {
protected:
	virtual void SetUp() { set_display_backend(&fBackend); }
	virtual void TearDown() { set_display_backend(NULL); }

	FakeBackend fBackend;
};

}


// Go() blocks the calling thread; the presses come from another thread,
// through the alert's window as a display would send them.
TEST_P(AlertGoTest, PressesComeBackAsTheButtonIndex)
{
	const GoCase& test = GetParam();
	std::atomic<bool> gone(false);
	const char* labels[3] = { "Help", "Maker", "Ok" };
	// A NULL label ends the list, so the case's button count decides how many labels are passed.
	WatchedAlert* alert = new WatchedAlert(&gone, labels[0],
		test.buttons > 1 ? labels[1] : NULL, test.buttons > 2 ? labels[2] : NULL);
	if (test.shortcutButton >= 0)
		alert->SetShortcut(test.shortcutButton, test.shortcut);
	// Measured before Go(), while this thread still has the alert to itself; afterwards the other
	// thread needs only the points.
	std::vector<BPoint> middles;
	for (int32 index = 0; index < test.buttons; index++) {
		BRect frame = alert->ButtonAt(index)->Frame();
		middles.push_back(BPoint((frame.left + frame.right) / 2,
			(frame.top + frame.bottom) / 2));
	}

	std::atomic<bool> modal(false);
	std::thread user([&] {
		std::shared_ptr<FakeWindowRecord> window;
		if (!WaitFor([&] { return (window = fBackend.Newest(false)) != NULL
				&& window->shown; }))
			return;
		// Noted while the window is there and checked after the join, when Go() has already
		// deleted the alert.
		modal = window->type == B_MODAL_WINDOW && window->title == "Title";
		for (const Press& press : test.presses) {
			window->Send([&](BackendWindowListener* listener) {
				if (press.click) {
					// A click is a press and a release at the same point, the middle of the
					// button.
					BPoint where = middles[press.button];
					listener->MouseDown(where, B_PRIMARY_MOUSE_BUTTON, 0, 1);
					listener->MouseUp(where, 0, 0);
				} else {
					// The first byte is also passed on its own, so a typed press needs at least
					// one byte.
					listener->KeyDown(press.bytes.c_str(),
						(int32)press.bytes.size(), 0, (uint8)press.bytes[0],
						press.modifiers);
				}
			});
		}
	});
	int32 result = alert->Go();
	// The thread uses this function's locals by reference, so it must end before they are checked
	// or go away.
	user.join();
	EXPECT_EQ(result, test.expected);
	EXPECT_TRUE(modal.load());
	EXPECT_TRUE(gone.load());
	EXPECT_EQ(fBackend.CountAlive(false), 0);
}

INSTANTIATE_TEST_SUITE_P(Presses, AlertGoTest, testing::ValuesIn(kGoCases),
	CaseName<GoCase>);


namespace {

// Counts the 'work' messages it handles. The count is atomic because the window's thread raises it
// while another thread reads it.
class BusyWindow : public BWindow {
public:
	BusyWindow()
		: BWindow(BRect(0, 0, 99, 99), "busy", B_TITLED_WINDOW, 0),
		  fHandled(0) {}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case 'work':
				fHandled++;
				break;
			default:
				BWindow::MessageReceived(message);
				break;
		}
	}

	std::atomic<int> fHandled;
};

}


// While Go() waits, other windows go on with their own work.
TEST(AlertTest, OtherWindowsWorkWhileGoWaits)
{
	FakeBackend backend;
	set_display_backend(&backend);
	BusyWindow* busy = new BusyWindow;
	busy->Show();
	// Kept to tell the two windows apart: until the alert's window is made, the newest one is
	// still this one.
	std::shared_ptr<FakeWindowRecord> busyRecord = backend.Newest(false);
	BAlert* alert = new BAlert("Title", "Text", "Ok");
	std::atomic<bool> worked(false);
	std::thread user([&] {
		std::shared_ptr<FakeWindowRecord> window;
		if (!WaitFor([&] { window = backend.Newest(false);
				return window != NULL && window != busyRecord && window->shown; }))
			return;
		// The order makes the proof: work is posted once the alert is shown, and Enter follows
		// after the wait for it, so work that was seen was handled while Go() still blocked.
		busy->PostMessage('work');
		worked = WaitFor([&] { return busy->fHandled.load() == 1; });
		window->Send([&](BackendWindowListener* listener) {
			listener->KeyDown(kEnter.c_str(), 1, 0, B_RETURN, 0);
		});
	});
	EXPECT_EQ(alert->Go(), 0);
	user.join();
	EXPECT_TRUE(worked.load());
	// The window has to go before the backend it was shown on is unset and leaves the stack.
	busy->Lock();
	busy->Quit();
	set_display_backend(NULL);
}
