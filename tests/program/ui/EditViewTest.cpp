#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>

#include <stdlib.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include <Box.h>
#include <Canvas.h>
#include <Entry.h>
#include <FontEngine.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>
#include <WindowPrivate.h>

#include "EditView.h"
#include "Profiles.h"
#include "TestFolder.h"
#include "TestShell.h"

namespace {

// A window holding the panel inside its box, as the settings window
// lays it out by default.
BWindow*
PanelWindow(const entry_ref& ref, BBox** box)
{
	BWindow* window = new BWindow(BRect(0, 0, 336, 134), "panel",
		B_TITLED_WINDOW, 0);
	*box = new BBox(BRect(1, 23, 336, 134), "view", B_FOLLOW_ALL,
		B_NAVIGABLE, B_FANCY_BORDER);
	EditView* panel = new EditView(kHaulportProfile, ref);
	(*box)->AddChild(panel);
	panel->MoveTo(5, 5);
	panel->ResizeTo(325, 100);
	window->AddChild(*box);
	return window;
}

// A copy of the built program, with or without the icons beside it, and
// with a local directory on it.
class EditViewTest : public testing::TestWithParam<bool> {
protected:
	void SetUp() override
	{
		// The test binary lives in the build folder's "tests" folder.
		std::string build = Folder(Folder(Executable()));
		fProgram = fFolder / "My Haulport";
		std::string copy = "cp '" + build + "/Haulport' '"
			+ fProgram + "'";
		ASSERT_EQ(system(copy.c_str()), 0);
		if (GetParam()) {
			ASSERT_EQ(symlink((build + "/share").c_str(),
				(fFolder / "share").c_str()), 0);
		}
		ASSERT_EQ(setxattr(fProgram.c_str(), "user.haulport:dir", "/srv/ftp", 9,
			0), 0);
	}

	TestFolder fFolder;
	std::string fProgram;
};


TEST_P(EditViewTest, ShowsIconNameAndLocalDir)
{
	bool withIcon = GetParam();
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(fProgram.c_str(), &ref), B_OK);

	BBox* box;
	BWindow* window = PanelWindow(ref, &box);
	EditView* panel = dynamic_cast<EditView*>(box->ChildAt(0));

	BTextControl* field
		= dynamic_cast<BTextControl*>(panel->FindView("Local dir"));
	ASSERT_NE(field, (BTextControl*)NULL);
	EXPECT_STREQ(field->Text(), "/srv/ftp");

	WindowPrivate::RenderToCanvas(window);
	const Canvas* canvas = WindowPrivate::GetCanvas(window);
	ASSERT_NE(canvas, (const Canvas*)NULL);
	// Inside the panel's border and above the field: the icon in the left
	// third, the name, "My Haulport", in black to the right of it.
	int32 left = 1 + 5 + 4;
	int32 top = 23 + 5 + 4;
	int32 right = 1 + 5 + 325 - 4;
	int32 third = left + 325 / 3;
	int32 fieldTop = 23 + 5 + (int32)field->Frame().top;
	rgb_color background = box->ViewColor();
	int32 differing = 0;
	BRect icon;
	int32 dark = 0;
	int32 darkLeft = INT32_MAX;
	for (int32 y = top; y < fieldTop; y++) {
		for (int32 x = left; x < right; x++) {
			rgb_color c = canvas->ColorAt(x, y);
			bool drawn = c.red != background.red
				|| c.green != background.green || c.blue != background.blue;
			if (drawn && x < third) {
				BRect pixel(x, y, x, y);
				icon = differing++ == 0 ? pixel : icon | pixel;
			} else if (c.red < 80 && c.green < 80 && c.blue < 80) {
				dark++;
				darkLeft = std::min(darkLeft, x);
			}
		}
	}
	if (withIcon) {
		EXPECT_GT(differing, 100);
		EXPECT_LE(icon.Width() + 1, 32);
		EXPECT_LE(icon.Height() + 1, 32);
		EXPECT_GT(darkLeft, (int32)icon.right);
	} else
		EXPECT_EQ(differing, 0);
	EXPECT_GT(dark, 5);

	window->Lock();
	window->Quit();
}

INSTANTIATE_TEST_SUITE_P(Icons, EditViewTest, testing::Bool(),
	[](const testing::TestParamInfo<bool>& info) {
		return std::string(info.param ? "WithIcon" : "WithoutIcon"); });



// The field's label, in each font the kit may use, is drawn whole left of
// the field's frame, a few pixels before it.
class EditViewLabelTest : public testing::TestWithParam<const char*> {
protected:
	void TearDown() override
	{
		set_plain_font_file(fPrevious.c_str());
	}

	std::string fPrevious = font_engine(BFont::kPlainFamily)->Path();
};


TEST_P(EditViewLabelTest, LabelShowsWholeBeforeTheField)
{
	if (access(GetParam(), R_OK) != 0)
		GTEST_SKIP() << GetParam() << " is not installed";
	ASSERT_EQ(set_plain_font_file(GetParam()), B_OK);

	BBox* box;
	BWindow* window = PanelWindow(entry_ref(), &box);
	EditView* panel = dynamic_cast<EditView*>(box->ChildAt(0));
	BTextControl* field
		= dynamic_cast<BTextControl*>(panel->FindView("Local dir"));
	ASSERT_NE(field, (BTextControl*)NULL);
	EXPECT_EQ(field->Frame(), BRect(5, 60, 318, 80));

	WindowPrivate::RenderToCanvas(window);
	const Canvas* canvas = WindowPrivate::GetCanvas(window);
	ASSERT_NE(canvas, (const Canvas*)NULL);
	BPoint origin = field->ConvertToScreen(BPoint(0, 0))
		- window->Frame().LeftTop();
	float labelWidth = field->StringWidth("Local dir");
	float fieldLeft = field->TextView()->Frame().left;
	int32 rightmostInk = -1;
	for (int32 y = 0; y <= 20; y++) {
		for (int32 x = 0; x < (int32)fieldLeft; x++) {
			if (canvas->ColorAt((int32)origin.x + x, (int32)origin.y + y).red
					< 60)
				rightmostInk = std::max(rightmostInk, x);
		}
	}
	// The last letter's right edge lies within its own advance.
	EXPECT_GE(rightmostInk, (int32)labelWidth - 3) << GetParam();
	EXPECT_GE(fieldLeft - labelWidth, 3.0f) << GetParam();
	EXPECT_LE(fieldLeft - labelWidth, 12.0f) << GetParam();

	window->Lock();
	window->Quit();
}

INSTANTIATE_TEST_SUITE_P(Fonts, EditViewLabelTest, testing::Values(
	"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
	"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
	"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
	"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
	"/usr/share/fonts/truetype/freefont/FreeSans.ttf"),
	[](const testing::TestParamInfo<const char*>& info) {
		std::string name = strrchr(info.param, '/') + 1;
		name = name.substr(0, name.find('.'));
		std::replace(name.begin(), name.end(), '-', '_');
		return name;
	});

}
