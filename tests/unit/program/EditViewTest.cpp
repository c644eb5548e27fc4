#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include <Box.h>
#include <Canvas.h>
#include <Entry.h>
#include <TextControl.h>
#include <Window.h>

#include "EditView.h"
#include "Profiles.h"
#include "TestFolder.h"
#include "TestShell.h"

namespace {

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

}
