#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include <DisplayBackend.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

#include "FakeDisplay.h"
#include "CaseName.h"

namespace {

struct Key {
	std::string bytes;
	uint32 modifiers;
};

// Both bits are set, for a backend that reports Control as the command key too; one case below
// sends B_CONTROL_KEY alone.
const uint32 kCtrl = B_CONTROL_KEY | B_COMMAND_KEY;
const std::string kLeft(1, (char)B_LEFT_ARROW);
const std::string kRight(1, (char)B_RIGHT_ARROW);
const std::string kUp(1, (char)B_UP_ARROW);
const std::string kHome(1, (char)B_HOME);
const std::string kEnd(1, (char)B_END);
const std::string kBackspace(1, (char)B_BACKSPACE);
const std::string kDelete(1, (char)B_DELETE);
const std::string kEnter(1, (char)B_RETURN);

struct EditCase {
	const char* name;
	const char* initial;
	int32 start;
	int32 end;
	// NULL means nothing is put on the clipboard before the keys run. The cases that pass NULL
	// here also pass it for expectedClipboard, which skips the final check.
	const char* clipboard;
	std::vector<Key> keys;
	const char* text;
	int32 expectedStart;
	int32 expectedEnd;
	const char* expectedClipboard;
};

void
PrintTo(const EditCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const EditCase kEditCases[] = {
	{ "shift_left_twice_then_type", "abcd", 4, 4, NULL,
		{ { kLeft, B_SHIFT_KEY }, { kLeft, B_SHIFT_KEY }, { "X", B_SHIFT_KEY } },
		"abX", 3, 3, NULL },
	{ "shift_home", "abc", 3, 3, NULL, { { kHome, B_SHIFT_KEY } }, "abc", 0, 3,
		NULL },
	{ "shift_end_from_middle", "abcd", 1, 1, NULL, { { kEnd, B_SHIFT_KEY } },
		"abcd", 1, 4, NULL },
	{ "shift_right_then_back", "abcd", 0, 0, NULL, { { kRight, B_SHIFT_KEY },
		{ kRight, B_SHIFT_KEY }, { kRight, B_SHIFT_KEY }, { kLeft, B_SHIFT_KEY } },
		"abcd", 0, 2, NULL },
	{ "shift_across_the_anchor", "abcd", 2, 2, NULL, { { kRight, B_SHIFT_KEY },
		{ kLeft, B_SHIFT_KEY }, { kLeft, B_SHIFT_KEY } }, "abcd", 1, 2, NULL },
	{ "left_collapses_to_start", "abcd", 1, 3, NULL, { { kLeft, 0 } }, "abcd",
		1, 1, NULL },
	{ "right_collapses_to_end", "abcd", 1, 3, NULL, { { kRight, 0 } }, "abcd",
		3, 3, NULL },
	{ "home_and_end", "abc", 1, 1, NULL, { { kEnd, 0 } }, "abc", 3, 3, NULL },
	{ "backspace_selection", "abcd", 1, 3, NULL, { { kBackspace, 0 } }, "ad",
		1, 1, NULL },
	{ "delete_selection", "abcd", 1, 3, NULL, { { kDelete, 0 } }, "ad", 1, 1,
		NULL },
	{ "delete_multibyte", "\xC3\xA9x", 0, 0, NULL, { { kDelete, 0 } }, "x", 0,
		0, NULL },
	{ "backspace_three_bytes", "a\xE2\x82\xAC", 4, 4, NULL,
		{ { kBackspace, 0 } }, "a", 1, 1, NULL },
	{ "type_utf8", "", 0, 0, NULL, { { "\xC3\xBC", 0 }, { "\xE2\x82\xAC", 0 } },
		"\xC3\xBC\xE2\x82\xAC", 5, 5, NULL },
	{ "shift_left_over_multibyte", "a\xC3\xA9", 3, 3, NULL,
		{ { kLeft, B_SHIFT_KEY } }, "a\xC3\xA9", 1, 3, NULL },
	{ "select_all_then_type", "abc", 1, 1, NULL, { { "a", kCtrl }, { "z", 0 } },
		"z", 1, 1, NULL },
	{ "copy_then_paste_at_end", "hello", 0, 2, "old",
		{ { "c", kCtrl }, { kEnd, 0 }, { "v", kCtrl } }, "hellohe", 7, 7, "he" },
	{ "cut", "hello", 1, 3, "old", { { "x", kCtrl } }, "hlo", 1, 1, "el" },
	{ "paste_replaces_selection", "abc", 0, 3, "XY", { { "V", kCtrl } }, "XY",
		2, 2, "XY" },
	{ "copy_of_nothing_keeps_clipboard", "abc", 2, 2, "keep",
		{ { "c", kCtrl } }, "abc", 2, 2, "keep" },
	{ "other_ctrl_letters_type_nothing", "abc", 3, 3, NULL,
		{ { "b", kCtrl }, { "q", B_COMMAND_KEY } }, "abc", 3, 3, NULL },
	{ "enter_and_up_leave_the_line", "abc", 1, 1, NULL,
		{ { kEnter, 0 }, { kUp, 0 } }, "abc", 1, 1, NULL },
};

std::string
Clipboard()
{
	char* text = NULL;
	int32 length = 0;
	// A failed read gives an empty string, the same as an empty clipboard would.
	if (null_display_backend()->GetClipboardText(&text, &length) != B_OK)
		return std::string();
	// Built from the reported length, so the buffer needs no terminator. The buffer is the
	// caller's and has to be released with free.
	std::string result(text, length);
	free(text);
	return result;
}

class FieldWindow : public BWindow {
public:
	FieldWindow(float width)
		: BWindow(BRect(0, 0, width + 19, 59), "field", B_TITLED_WINDOW, 0)
	{
		// The control ends 10 before the window's right edge, matching the 10 on its left: for a
		// width of 300 the window ends at 319 and the control at 309.
		fControl = new BTextControl(BRect(10, 10, width + 9, 30), "name",
			"Name", "", NULL);
		AddChild(fControl);
		AddHandler(&fSync);
	}
	// The handler is a member, so it has to leave the window here, before the members are
	// destroyed and the base destructor runs.
	virtual ~FieldWindow() { RemoveHandler(&fSync); }

	// Shows the window, the field focused with a selection, and types.
	void Type(const char* clipboard, int32 start, int32 end,
		const std::vector<Key>& keys)
	{
		if (clipboard != NULL)
			null_display_backend()->SetClipboardText(clipboard, -1);
		fControl->MakeFocus(true);
		fControl->TextView()->Select(start, end);
		Show();
		for (const Key& key : keys) {
			BMessage message = KeyMessage(key.bytes.c_str(), key.modifiers);
			PostMessage(&message);
		}
	}

	BTextControl* fControl;
	QueueSync fSync;
};

class TextViewTest : public testing::TestWithParam<EditCase> {
protected:
	virtual void SetUp() { set_display_backend(null_display_backend()); }
	virtual void TearDown() { set_display_backend(NULL); }
};

}


TEST_P(TextViewTest, KeysAndClipboardEditTheField)
{
	const EditCase& test = GetParam();
	FieldWindow* window = new FieldWindow(300);
	BTextView* text = window->fControl->TextView();
	window->fControl->SetText(test.initial);
	window->Type(test.clipboard, test.start, test.end, test.keys);
	ASSERT_TRUE(window->fSync.Sync());
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(text->Text(), test.text);
	int32 start;
	int32 end;
	text->GetSelection(&start, &end);
	EXPECT_EQ(start, test.expectedStart);
	EXPECT_EQ(end, test.expectedEnd);
	if (test.expectedClipboard != NULL) {
		EXPECT_EQ(Clipboard(), test.expectedClipboard);
	}
	window->Quit();
}

INSTANTIATE_TEST_SUITE_P(Sequences, TextViewTest,
	testing::ValuesIn(kEditCases),
	CaseName<EditCase>);


namespace {

class TextMouseTest : public testing::Test {
protected:
	virtual void SetUp() { set_display_backend(null_display_backend()); }
	virtual void TearDown() { set_display_backend(NULL); }
};

BMessage
Mouse(uint32 what, BPoint where, int32 clicks = 1, uint32 modifiers = 0)
{
	BMessage message(what);
	message.AddPoint("where", where);
	// A release reports no button held; a press or a move reports the primary one, which is what
	// makes the moves below a drag.
	message.AddInt32("buttons", what == B_MOUSE_UP ? 0 : B_PRIMARY_MOUSE_BUTTON);
	message.AddInt32("modifiers", (int32)modifiers);
	if (what == B_MOUSE_DOWN)
		message.AddInt32("clicks", clicks);
	return message;
}

}


// Points come from the view's own layout, so the cases hold for any font.
TEST_F(TextMouseTest, ClickDragDoubleClickAndShiftClick)
{
	FieldWindow* window = new FieldWindow(300);
	BTextView* text = window->fControl->TextView();
	window->fControl->SetText("one two three");
	window->Show();
	ASSERT_TRUE(window->Lock());
	// In window coordinates, a little inside the characters' left edges.
	auto at = [&](int32 offset) {
		float height;
		BPoint point = text->PointAt(offset, &height);
		// Taking the window's corner off the screen position leaves window coordinates. The extra
		// 1 and half the line height keep the point inside the character, clear of its edges.
		return text->ConvertToScreen(point) - window->Frame().LeftTop()
			+ BPoint(1, height / 2);
	};
	// In "one two three", offset 4 is the start of "two", 6 is its last letter and 10 lies inside
	// "three".
	BPoint four = at(4);
	BPoint six = at(6);
	BPoint ten = at(10);
	window->Unlock();

	struct MouseCase {
		std::vector<BMessage> events;
		int32 start;
		int32 end;
	};
	// Dragging back from 10 to 4 must report 4..10 just as the forward drag does. The double click
	// at 6 takes the word around it, 4..7. The shift click extends from the caret that the click
	// at 4 left behind.
	MouseCase cases[] = {
		{ { Mouse(B_MOUSE_DOWN, four), Mouse(B_MOUSE_UP, four) }, 4, 4 },
		{ { Mouse(B_MOUSE_DOWN, four), Mouse(B_MOUSE_MOVED, six),
			Mouse(B_MOUSE_MOVED, ten), Mouse(B_MOUSE_UP, ten) }, 4, 10 },
		{ { Mouse(B_MOUSE_DOWN, ten), Mouse(B_MOUSE_MOVED, four),
			Mouse(B_MOUSE_UP, four) }, 4, 10 },
		{ { Mouse(B_MOUSE_DOWN, six, 2), Mouse(B_MOUSE_UP, six) }, 4, 7 },
		{ { Mouse(B_MOUSE_DOWN, four), Mouse(B_MOUSE_UP, four),
			Mouse(B_MOUSE_DOWN, ten, 1, B_SHIFT_KEY), Mouse(B_MOUSE_UP, ten) },
			4, 10 },
	};
	for (size_t index = 0; index < sizeof(cases) / sizeof(cases[0]); index++) {
		for (BMessage& event : cases[index].events)
			window->PostMessage(&event);
		ASSERT_TRUE(window->fSync.Sync());
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(window->CurrentFocus(), text) << index;
		int32 start;
		int32 end;
		text->GetSelection(&start, &end);
		EXPECT_EQ(start, cases[index].start) << index;
		EXPECT_EQ(end, cases[index].end) << index;
		// Focus is dropped so that the next case shows its own mouse press bringing it back.
		text->MakeFocus(false);
		window->Unlock();
	}
	ASSERT_TRUE(window->Lock());
	window->Quit();
}


// A text wider than the field scrolls to keep the caret inside.
TEST_F(TextMouseTest, LongTextScrollsSideways)
{
	FieldWindow* window = new FieldWindow(120);
	BTextView* text = window->fControl->TextView();
	window->fControl->MakeFocus(true);
	window->Show();
	std::string typed = "/a/rather/long/path/that/does/not/fit";
	for (char character : typed) {
		char bytes[2] = { character, 0 };
		BMessage message = KeyMessage(bytes, 0);
		window->PostMessage(&message);
	}
	ASSERT_TRUE(window->fSync.Sync());
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(text->Text(), typed);
	BRect textRect = text->TextRect();
	// Asserted first because the scrolling checks below prove nothing if the text happens to fit.
	ASSERT_GT(text->StringWidth(typed.c_str()), textRect.Width());
	float caret = text->PointAt(text->TextLength()).x;
	EXPECT_LE(caret, textRect.right);
	EXPECT_GE(caret, textRect.left);
	// The caret is at the end and in view, so the start must have been pushed out past the left
	// edge.
	EXPECT_LT(text->PointAt(0).x, textRect.left);
	window->Unlock();

	std::string home(1, (char)B_HOME);
	BMessage message = KeyMessage(home.c_str(), 0);
	window->PostMessage(&message);
	ASSERT_TRUE(window->fSync.Sync());
	ASSERT_TRUE(window->Lock());
	// Home brings the caret to offset 0, so the text scrolls back to the left edge and its end is
	// cut off on the right.
	EXPECT_EQ(text->PointAt(0).x, textRect.left);
	EXPECT_GT(text->PointAt(text->TextLength()).x, textRect.right);
	window->Quit();
}


namespace {

// What a field of at most five bytes keeps of the keys, and how often it
// said that it refused some.
struct LimitCase {
	const char* name;
	const char* initial;
	int32 start;
	int32 end;
	const char* clipboard;
	std::vector<Key> keys;
	const char* text;
	int32 refusals;
	int32 changes;
};

void
PrintTo(const LimitCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const LimitCase kLimitCases[] = {
	{ "typing_stops_at_the_limit", "abc", 3, 3, NULL,
		{ { "d", 0 }, { "e", 0 }, { "f", 0 } }, "abcde", 1, 2 },
	{ "paste_past_it_is_refused_whole", "abc", 3, 3, "XYZ",
		{ { "v", kCtrl } }, "abc", 1, 0 },
	{ "selection_makes_room", "abcde", 1, 4, "XYZ", { { "v", kCtrl } },
		"aXYZe", 0, 1 },
	{ "bytes_not_characters", "abcd", 4, 4, NULL, { { "\xC3\xA9", 0 } },
		"abcd", 1, 0 },
	{ "deleting_makes_room", "abcde", 5, 5, NULL,
		{ { "f", 0 }, { kBackspace, 0 }, { "f", 0 } }, "abcdf", 1, 2 },
};

enum {
	kMsgRefused = 'rfsd',
	kMsgChanged = 'chgd',
};

class Counter : public BHandler {
public:
	Counter() : BHandler("counter") {}

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what == kMsgRefused)
			refusals++;
		else if (message->what == kMsgChanged)
			changes++;
		else
			BHandler::MessageReceived(message);
	}

	int32 refusals = 0;
	int32 changes = 0;
};

class TextLimitTest : public testing::TestWithParam<LimitCase> {
protected:
	virtual void SetUp() { set_display_backend(null_display_backend()); }
	virtual void TearDown() { set_display_backend(NULL); }
};

}


TEST_P(TextLimitTest, KeepsAtMostMaxBytes)
{
	const LimitCase& test = GetParam();
	FieldWindow* window = new FieldWindow(300);
	Counter counter;
	window->AddHandler(&counter);
	BTextControl* control = window->fControl;
	BTextView* text = control->TextView();
	control->SetText(test.initial);
	text->SetMaxBytes(5);
	control->SetRefusalMessage(new BMessage(kMsgRefused));
	control->SetModificationMessage(new BMessage(kMsgChanged));
	control->SetTarget(&counter);
	window->Type(test.clipboard, test.start, test.end, test.keys);
	ASSERT_TRUE(window->fSync.Sync());
	// The field's messages were posted behind the first sync.
	ASSERT_TRUE(window->fSync.Sync());
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(text->Text(), test.text);
	EXPECT_EQ(counter.refusals, test.refusals);
	EXPECT_EQ(counter.changes, test.changes);
	window->RemoveHandler(&counter);
	window->Quit();
}

INSTANTIATE_TEST_SUITE_P(Cases, TextLimitTest, testing::ValuesIn(kLimitCases),
	CaseName<LimitCase>);
