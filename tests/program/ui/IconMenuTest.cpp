#include <gtest/gtest.h>

#include <string.h>

#include <Bitmap.h>
#include <Canvas.h>
#include <Menu.h>
#include <MenuBar.h>
#include <Window.h>
#include <WindowPrivate.h>

#include "IconMenu.h"
#include "CaseName.h"

namespace {

static const uint8 kRedIndex = 42;

struct IconCase {
	const char* name;
	color_space space;
	BRect bounds;
	bool drawn;
};

void
PrintTo(const IconCase& test, std::ostream* stream)
{
	*stream << test.name;
}

class IconMenuTest : public testing::TestWithParam<IconCase> {};

// The bitmap is copied as palette bytes whatever its colour space, and
// never beyond the copy's own bits; the icon then sits 8 from the bar's
// left edge and centred on the bar's preferred height.
TEST_P(IconMenuTest, CopiesAndDrawsTheIconInTheBar)
{
	const IconCase& test = GetParam();
	BBitmap source(test.bounds, test.space);
	if (source.IsValid())
		memset(source.Bits(), kRedIndex, source.BitsLength());

	BWindow* window = new BWindow(BRect(0, 0, 199, 59), "icon",
		B_TITLED_WINDOW, 0);
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 195, 20), "menubar");
	IconMenu* item = new IconMenu(test.bounds.IsValid() ? &source : NULL,
		new BMenu("App"));
	bar->AddItem(item);
	window->AddChild(bar);

	float width;
	float height;
	bar->GetPreferredSize(&width, &height);
	WindowPrivate::RenderToCanvas(window);
	const Canvas* canvas = WindowPrivate::GetCanvas(window);
	ASSERT_NE(canvas, (const Canvas*)NULL);

	rgb_color red = color_for_index(kRedIndex);
	auto isRed = [&](int32 x, int32 y) {
		rgb_color c = canvas->ColorAt(x, y);
		return c.red == red.red && c.green == red.green && c.blue == red.blue;
	};
	if (!test.drawn) {
		EXPECT_FALSE(isRed(15, (int32)(height / 2)));
	} else {
		// In a bar 21 high the 16 x 16 icon covers rows 2 to 17.
		EXPECT_EQ(height, 21);
		EXPECT_TRUE(isRed(8, 2));
		EXPECT_TRUE(isRed(23, 17));
		EXPECT_FALSE(isRed(7, 7));
		EXPECT_FALSE(isRed(24, 7));
		EXPECT_FALSE(isRed(12, 1));
		EXPECT_FALSE(isRed(12, 18));
	}
	window->Lock();
	window->Quit();
}

INSTANTIATE_TEST_SUITE_P(Sources, IconMenuTest, testing::Values(
	IconCase{"Palette", B_CMAP8, BRect(0, 0, 15, 15), true},
	IconCase{"WiderPixels", B_RGBA32, BRect(0, 0, 15, 15), true},
	IconCase{"NoBitmap", B_CMAP8, BRect(0, 0, -1, -1), false}),
	CaseName<IconCase>);


struct PlainItem : public BMenuItem {
	PlainItem(BMenu* menu) : BMenuItem(menu) {}
	using BMenuItem::GetContentSize;
};


TEST(IconMenuContentTest, SizeIsTheBoundsDifferenceOrTheLabel)
{
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	IconMenu withIcon(&mini, new BMenu("App"));
	IconMenu withoutIcon((BBitmap*)NULL, new BMenu("App"));
	PlainItem plain(new BMenu("App"));

	float w;
	float h;
	withIcon.GetContentSize(&w, &h);
	EXPECT_EQ(w, 15);
	EXPECT_EQ(h, 15);
	float plainWidth;
	float plainHeight;
	withoutIcon.GetContentSize(&w, &h);
	plain.GetContentSize(&plainWidth, &plainHeight);
	EXPECT_EQ(w, plainWidth);
	EXPECT_EQ(h, plainHeight);
	EXPECT_GT(w, 0);
}

}
