#include <gtest/gtest.h>

#include <DisplayBackend.h>
#include <Screen.h>

#include "FakeDisplay.h"


// The screen is the display's, and without a display there is none to
// place a window on.
TEST(ScreenTest, IsTheDisplaysScreen)
{
	FakeBackend backend;
	set_display_backend(&backend);
	BScreen screen;
	EXPECT_TRUE(screen.IsValid());
	EXPECT_EQ(screen.Frame(), BRect(0, 0, 1279, 799));

	set_display_backend(null_display_backend());
	EXPECT_FALSE(BScreen().IsValid());
	set_display_backend(NULL);
}
