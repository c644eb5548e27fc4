#include <gtest/gtest.h>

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

#include "EditView.h"
#include "Profiles.h"

namespace {

// A copy of the built program, with or without the icons beside it, and
// with a local directory on it.
class EditViewTest : public testing::TestWithParam<bool> {
protected:
	void SetUp() override
	{
		// The test binary lives in the build folder's "tests" folder.
		char self[4096];
		ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
		ASSERT_GT(length, 0);
		self[length] = '\0';
		std::string build = self;
		build.erase(build.rfind('/'));
		build.erase(build.rfind('/'));
		char folder[] = "/tmp/editview-XXXXXX";
		ASSERT_NE(mkdtemp(folder), (char*)NULL);
		fFolder = folder;
		fProgram = fFolder + "/My Haulport";
		std::string copy = "cp '" + build + "/Haulport' '"
			+ fProgram + "'";
		ASSERT_EQ(system(copy.c_str()), 0);
		if (GetParam()) {
			ASSERT_EQ(symlink((build + "/share").c_str(),
				(fFolder + "/share").c_str()), 0);
		}
		ASSERT_EQ(setxattr(fProgram.c_str(), "user.haulport:dir", "/srv/ftp", 9,
			0), 0);
	}

	void TearDown() override
	{
		if (!fFolder.empty())
			system(("rm -rf '" + fFolder + "'").c_str());
	}

	std::string fFolder;
	std::string fProgram;
};


TEST_P(EditViewTest, ShowsIconNameAndLocalDir)
{
	bool withIcon = GetParam();
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(fProgram.c_str(), &ref), B_OK);

	BWindow* window = new BWindow(BRect(0, 0, 336, 134), "panel",
		B_TITLED_WINDOW, 0);
	BBox* box = new BBox(BRect(1, 23, 336, 134), "view", B_FOLLOW_ALL,
		B_NAVIGABLE, B_FANCY_BORDER);
	EditView* panel = new EditView(kHaulportProfile, ref);
	box->AddChild(panel);
	panel->MoveTo(5, 5);
	panel->ResizeTo(325, 100);
	window->AddChild(box);

	BTextControl* field
		= dynamic_cast<BTextControl*>(panel->FindView("Local dir"));
	ASSERT_NE(field, (BTextControl*)NULL);
	EXPECT_STREQ(field->Text(), "/srv/ftp");

	window->_RenderToCanvas();
	const Canvas* canvas = window->_Canvas();
	ASSERT_NE(canvas, (const Canvas*)NULL);
	float column = panel->StringWidth("Working dir");
	BPoint origin(1 + 5, 23 + 5);
	rgb_color background = box->ViewColor();
	int32 iconLeft = (int32)(origin.x + column * 0.5 - 15);
	int32 iconTop = (int32)origin.y + 15;
	int32 differing = 0;
	for (int32 y = iconTop; y <= iconTop + 31; y++) {
		for (int32 x = iconLeft; x <= iconLeft + 31; x++) {
			rgb_color c = canvas->ColorAt(x, y);
			if (c.red != background.red || c.green != background.green
				|| c.blue != background.blue)
				differing++;
		}
	}
	if (withIcon)
		EXPECT_GT(differing, 100);
	else
		EXPECT_EQ(differing, 0);

	// The name, "My Haulport", is drawn in black around its pen position.
	float penX = (325 - column) * 0.5 + column
		- panel->StringWidth("My Haulport") * 0.5 - 7;
	float baseline = panel->StringWidth("W") * 0.5 + 30;
	int32 dark = 0;
	for (int32 y = (int32)(origin.y + baseline - 8);
			y <= (int32)(origin.y + baseline); y++) {
		for (int32 x = (int32)(origin.x + penX);
				x < (int32)(origin.x + penX + 20); x++) {
			if (canvas->ColorAt(x, y).red < 80)
				dark++;
		}
	}
	EXPECT_GT(dark, 5);

	window->Lock();
	window->Quit();
}

INSTANTIATE_TEST_SUITE_P(Icons, EditViewTest, testing::Bool(),
	[](const testing::TestParamInfo<bool>& info) {
		return std::string(info.param ? "WithIcon" : "WithoutIcon");
	});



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

	BWindow* window = new BWindow(BRect(0, 0, 336, 134), "panel",
		B_TITLED_WINDOW, 0);
	BBox* box = new BBox(BRect(1, 23, 336, 134), "view", B_FOLLOW_ALL,
		B_NAVIGABLE, B_FANCY_BORDER);
	entry_ref ref;
	EditView* panel = new EditView(kHaulportProfile, ref);
	box->AddChild(panel);
	panel->MoveTo(5, 5);
	panel->ResizeTo(325, 100);
	window->AddChild(box);
	BTextControl* field
		= dynamic_cast<BTextControl*>(panel->FindView("Local dir"));
	ASSERT_NE(field, (BTextControl*)NULL);
	EXPECT_EQ(field->Frame(), BRect(5, 60, 318, 80));

	window->_RenderToCanvas();
	const Canvas* canvas = window->_Canvas();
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
