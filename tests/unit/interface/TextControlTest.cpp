/*
 * Checks text editing on a bare view first, then how a labelled control wraps a text view. The
 * table cases feed key bytes straight into KeyDown of a view that has no window, then compare its
 * text and caret. The control test follows one child text view through SetText, a divider change,
 * a window resize and a focus request, reading results from both control and child.
 */
#include <gtest/gtest.h>

#include <string>

#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

#include "CaseName.h"

namespace {

struct EditCase {
	const char* name;
	const char* initial;
	int32 selectionStart;
	int32 selectionEnd;
	std::vector<std::string> keys;
	const char* expected;
	int32 caret;
};

void
PrintTo(const EditCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const std::string kBackspace(1, (char)B_BACKSPACE);
const std::string kDelete(1, (char)B_DELETE);
const std::string kLeft(1, (char)B_LEFT_ARROW);
const std::string kHome(1, (char)B_HOME);

// Offsets count bytes: in backspace_multibyte the caret starts at 3, behind a letter and a
// two-byte character, and one Backspace takes it to 1. In selection_clamped, -5..100 is cut to
// 0..3, so z replaces the whole text.
const EditCase kEditCases[] = {
	{ "type_at_end", "ab", 2, 2, { "c" }, "abc", 3 },
	{ "type_replaces_selection", "abcd", 1, 3, { "x" }, "axd", 2 },
	{ "backspace", "abc", 3, 3, { kBackspace }, "ab", 2 },
	{ "backspace_multibyte", "a\xC3\xA9", 3, 3, { kBackspace }, "a", 1 },
	{ "backspace_at_start", "abc", 0, 0, { kBackspace }, "abc", 0 },
	{ "delete_forward", "abc", 0, 0, { kDelete }, "bc", 0 },
	{ "left_then_type", "ac", 2, 2, { kLeft, "b" }, "abc", 2 },
	{ "home_then_type", "bc", 2, 2, { kHome, "a" }, "abc", 1 },
	{ "control_bytes_ignored", "a", 1, 1, { "\x02" }, "a", 1 },
	{ "selection_clamped", "abc", -5, 100, { "z" }, "z", 1 },
};

class TextEditTest : public testing::TestWithParam<EditCase> {};

}


TEST_P(TextEditTest, KeysEditTheText)
{
	const EditCase& test = GetParam();
	BTextView view(BRect(0, 0, 100, 20), "text", BRect(0, 0, 100, 20),
		B_FOLLOW_NONE, B_WILL_DRAW);
	view.SetText(test.initial);
	view.Select(test.selectionStart, test.selectionEnd);
	for (const std::string& key : test.keys)
		view.KeyDown(key.c_str(), (int32)key.size());
	EXPECT_STREQ(view.Text(), test.expected);
	int32 start;
	int32 end;
	view.GetSelection(&start, &end);
	EXPECT_EQ(start, test.caret);
	EXPECT_EQ(end, test.caret);
}

INSTANTIATE_TEST_SUITE_P(Keys, TextEditTest, testing::ValuesIn(kEditCases),
	CaseName<EditCase>);


TEST(TextControlTest, TextLivesInTheChildAndFollowsTheDivider)
{
	BTextControl* control = new BTextControl(BRect(5, 60, 318, 80),
		"Local dir", "Local dir", "", NULL, B_FOLLOW_LEFT_RIGHT);
	BTextView* text = control->TextView();
	ASSERT_NE(text, (BTextView*)NULL);
	EXPECT_EQ(text->Parent(), control);
	EXPECT_STREQ(control->Text(), "");
	EXPECT_STREQ(control->Label(), "Local dir");

	control->SetText("/home/me");
	EXPECT_STREQ(text->Text(), "/home/me");
	float divider = control->StringWidth("Local dir") - 5;
	control->SetDivider(divider);
	EXPECT_FLOAT_EQ(control->Divider(), divider);
	// The child's frame is in the control's coordinates. The control is 318 - 5 = 313 wide, which
	// puts the field's right edge at 313 less the inset.
	EXPECT_FLOAT_EQ(text->Frame().left, divider + BTextControl::kFieldInset);
	EXPECT_FLOAT_EQ(text->Frame().right, 313 - BTextControl::kFieldInset);

	BWindow* window = new BWindow(BRect(0, 0, 399, 99), "control",
		B_TITLED_WINDOW, 0);
	BView* panel = new BView(BRect(0, 0, 399, 99), "panel", B_FOLLOW_ALL, 0);
	panel->AddChild(control);
	window->AddChild(panel);
	// Panel and control both follow the right edge, so the control's right goes from 318 to 368.
	window->ResizeBy(50, 0);
	EXPECT_FLOAT_EQ(control->Frame().right, 368);
	EXPECT_FLOAT_EQ(text->Frame().right, 363 - BTextControl::kFieldInset);
	control->MakeFocus();
	EXPECT_EQ(window->CurrentFocus(), text);
	window->Lock();
	window->Quit();
}
