/*
 * Checks how menus and menu bars lay out their items and how items, submenus and windows refer to
 * each other. FixedItem takes the font out of the sums, so its expected sizes are plain numbers;
 * the text tests build theirs from the plain font's own measures. Most of the tests need no
 * window, as layout works before a menu is attached.
 */
#include <gtest/gtest.h>

#include <Font.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <SeparatorItem.h>
#include <Window.h>

namespace {

// An item whose content has a fixed size, as an icon item's has.
class FixedItem : public BMenuItem {
public:
	// The item gets an empty submenu and no message; its size comes from the override below, not
	// from the label "Sub".
	FixedItem(float width, float height)
		: BMenuItem(new BMenu("Sub"), NULL), fWidth(width), fHeight(height) {}

protected:
	virtual void GetContentSize(float* width, float* height)
	{
		*width = fWidth;
		*height = fHeight;
	}

private:
	float fWidth;
	float fHeight;
};

float
PlainFontHeight()
{
	font_height height;
	be_plain_font->GetHeight(&height);
	return height.ascent + height.descent + height.leading;
}

}


// A bar item adds 16 to the width of its content and 6 to the height, so 15 by 9 becomes 31 by 15,
// and empty content still takes 16 by 6.
struct ContentCase {
	float width;
	float height;
	float expectedWidth;
	float expectedHeight;
};

const ContentCase kContentCases[] = {
	{ 15, 15, 31, 21 },
	{ 15, 9, 31, 15 },
	{ 40, 30, 56, 36 },
	{ 0, 0, 16, 6 },
};


TEST(MenuBarTest, PreferredSizeFromContentBeforeAttaching)
{
	for (const ContentCase& test : kContentCases) {
		BMenuBar bar(BRect(0, 0, 195, 20), "menubar");
		bar.AddItem(new FixedItem(test.width, test.height));
		// No size can be -1, so a value that was not filled in would show.
		float width = -1;
		float height = -1;
		bar.GetPreferredSize(&width, &height);
		EXPECT_EQ(width, test.expectedWidth) << test.width;
		EXPECT_EQ(height, test.expectedHeight) << test.height;
		EXPECT_EQ(bar.ItemAt(0)->Frame(),
			BRect(0, 0, test.expectedWidth, test.expectedHeight));
	}
}


TEST(MenuBarTest, TextItemsGetFontHeightPlusPadding)
{
	BMenuBar bar(BRect(0, 0, 195, 20), "menubar");
	BMenuItem* file = new BMenuItem("File", new BMessage('file'));
	BMenuItem* edit = new BMenuItem("Edit", new BMessage('edit'));
	bar.AddItem(file);
	bar.AddItem(edit);

	float fileWidth = be_plain_font->StringWidth("File");
	float editWidth = be_plain_font->StringWidth("Edit");
	ASSERT_GT(fileWidth, 0);
	float width;
	float height;
	bar.GetPreferredSize(&width, &height);
	// "File" ends at its width plus 16, and "Edit" starts one pixel further, at plus 17. "Edit"
	// adds its own width and 16, which makes 33 beyond the two labels.
	EXPECT_FLOAT_EQ(height, PlainFontHeight() + 6);
	EXPECT_FLOAT_EQ(file->Frame().right, fileWidth + 16);
	EXPECT_FLOAT_EQ(edit->Frame().left, fileWidth + 17);
	EXPECT_FLOAT_EQ(width, fileWidth + editWidth + 33);
	EXPECT_EQ(file->Menu(), &bar);
}


TEST(MenuBarTest, AttachingResizesToWindowWidthAndPreferredHeight)
{
	BWindow* window = new BWindow(BRect(300, 200, 636, 310), "bar",
		B_TITLED_WINDOW, 0);
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 195, 20), "menubar");
	bar->AddItem(new FixedItem(15, 15));
	window->AddChild(bar);
	// The width is the window's, 636 - 300 = 336, not the 195 the bar was made with; the height is
	// the content's 15 plus 6.
	EXPECT_EQ(bar->Frame(), BRect(0, 0, 336, 21));
	EXPECT_EQ(window->KeyMenuBar(), bar);

	window->ResizeBy(64, 40);
	// The bar follows the 64 in width but ignores the 40 in height.
	EXPECT_EQ(bar->Frame(), BRect(0, 0, 400, 21));
	// Quit() needs the window locked. It destroys the window and the bar in it, so neither is
	// deleted here.
	window->Lock();
	window->Quit();
}


TEST(MenuBarTest, ColumnMenuStacksItemsAndFindsThem)
{
	BMenu menu("App");
	BMenuItem* about = new BMenuItem("About", new BMessage('abou'));
	BMenuItem* quit = new BMenuItem("Quit", new BMessage('quit'), 'Q');
	menu.AddItem(about);
	menu.AddSeparatorItem();
	menu.AddItem(quit);
	// Inserting at 1 moves the separator to 2 and Quit to 3.
	menu.AddItem(new BMenuItem("Help", new BMessage('help')), 1);

	ASSERT_EQ(menu.CountItems(), 4);
	EXPECT_STREQ(menu.ItemAt(1)->Label(), "Help");
	EXPECT_EQ(menu.FindItem("Quit"), quit);
	EXPECT_EQ(menu.FindItem((uint32)'abou'), about);
	EXPECT_EQ(menu.FindItem("Nothing"), (BMenuItem*)NULL);
	EXPECT_FALSE(menu.ItemAt(2)->IsEnabled());

	float width;
	float height;
	menu.GetPreferredSize(&width, &height);
	// Items start at y 1, and each begins one pixel below the bottom of the one before. After the
	// last item, top is the height the menu must report.
	float top = 1;
	for (int32 index = 0; index < menu.CountItems(); index++) {
		BRect frame = menu.ItemAt(index)->Frame();
		EXPECT_EQ(frame.top, top) << index;
		EXPECT_EQ(frame.right, width) << index;
		top = frame.bottom + 1;
	}
	EXPECT_EQ(height, top);
	EXPECT_GT(width, be_plain_font->StringWidth("About") + 20);
	uint32 modifiers = 0;
	EXPECT_EQ(quit->Shortcut(&modifiers), 'Q');
	// A shortcut given without modifiers gets the command key.
	EXPECT_EQ(modifiers, (uint32)B_COMMAND_KEY);
}


TEST(MenuBarTest, SubmenuBelongsToItsItem)
{
	BMenuBar bar(BRect(0, 0, 100, 20), "menubar");
	BMenu* sub = new BMenu("App");
	BMenuItem* inner = new BMenuItem("Inner", new BMessage('innr'));
	sub->AddItem(inner);
	BMenuItem* item = new BMenuItem(sub);
	bar.AddItem(item);
	// An item made from a menu takes its label from that menu.
	EXPECT_STREQ(item->Label(), "App");
	EXPECT_EQ(item->Submenu(), sub);
	EXPECT_EQ(sub->Superitem(), item);
	EXPECT_EQ(sub->Supermenu(), &bar);
	// The search goes down into submenus, while IndexOf() and RemoveItem() accept a submenu in
	// place of the item that holds it.
	EXPECT_EQ(bar.FindItem("Inner"), inner);
	EXPECT_EQ(bar.IndexOf(sub), 0);
	// Without a window there is nobody to send to.
	EXPECT_EQ(inner->Invoke(), B_BAD_HANDLER);
	EXPECT_TRUE(bar.RemoveItem(sub));
	EXPECT_EQ(bar.CountItems(), 0);
}
