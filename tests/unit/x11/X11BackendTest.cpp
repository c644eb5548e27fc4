// The X11 module, driven through DisplayBackend.h on the test session's
// X server and checked from outside with the stock X tools. These tests
// take the display in turn, so none moves another's pointer or focus.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <math.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <DisplayBackend.h>
#include <InterfaceDefs.h>

#include "CaseName.h"
#include "TestShell.h"
#include "X11TestHarness.h"

// Opens real windows through the display backend, acts on them from outside with xdotool, xprop,
// xwininfo and xclip, and compares what the server shows with what the window's event log holds. A
// test usually calls Open(), takes a mark in the log, causes one thing and then waits for an event
// after that mark, so events left over from opening do not count. Pointer, focus, clipboard and
// root properties belong to the server and outlast a single step, so the order of steps within a
// test matters. The clipboard tests speak to sBackend itself, and the last fixture repeats some
// window checks with openbox running.
extern char** environ;

namespace {

struct PresentCase {
	const char* name;
	int32 windowWidth;
	int32 windowHeight;
	// The canvas may differ from the window, as it does for a moment
	// after a resize.
	int32 canvasWidth;
	int32 canvasHeight;
	// Counted in pixels, not bytes, and at least the canvas width. In "wider rows" 200 against 120
	// leaves 80 unused pixels at the end of a row.
	int32 stride;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in messages
// instead of the struct's raw bytes.
void
PrintTo(const PresentCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const PresentCase kPresentCases[] = {
	{ "same size", 160, 100, 160, 100, 160 },
	{ "wider rows", 120, 90, 120, 90, 200 },
	{ "canvas larger", 100, 80, 300, 200, 300 },
	{ "canvas smaller", 150, 120, 90, 70, 90 },
	{ "one pixel", 1, 1, 1, 1, 1 },
};

class X11PresentTest : public X11BackendTest,
	public testing::WithParamInterface<PresentCase> {
};

}


TEST_P(X11PresentTest, PixelsReachTheWindow)
{
	const PresentCase& test = GetParam();
	// Both edges of a BRect belong to it, hence the -1: a width of 160 runs from 30 to 189.
	Opened opened = Open({ .frame = BRect(30, 40, 30 + test.windowWidth - 1,
		40 + test.windowHeight - 1) });
	ASSERT_NE(opened.id, 0ul);
	std::vector<uint32> pixels((size_t)test.stride * test.canvasHeight,
		0xff777777);
	// Only the canvas part of a row gets the pattern. The padding beyond it stays grey, so rows
	// read with the wrong stride show up as a mismatch.
	for (int32 y = 0; y < test.canvasHeight; y++) {
		for (int32 x = 0; x < test.canvasWidth; x++) {
			pixels[(size_t)y * test.stride + x] = PatternPixel(x, y,
				test.canvasWidth, test.canvasHeight);
		}
	}
	// First all black, then the pattern: what shows must be the second.
	std::vector<uint32> black(pixels.size(), 0xff000000);
	// The region ends far beyond the canvas, so it has to be cut to the canvas before any pixel is
	// read.
	opened.window->Present(black.data(), test.canvasWidth, test.canvasHeight,
		test.stride, 0, 0, 100000, 100000);
	// This region sticks out by 50 or more on each side. Cutting it must not shift the picture:
	// canvas pixel (0, 0) still belongs at window pixel (0, 0).
	opened.window->Present(pixels.data(), test.canvasWidth,
		test.canvasHeight, test.stride, -50, -50, test.canvasWidth + 50,
		test.canvasHeight + 50);

	// Only the overlap has known content. "canvas larger" compares 100 by 80 pixels, "canvas
	// smaller" 90 by 70; what the window shows outside a smaller canvas is left open.
	int32 width = std::min(test.windowWidth, test.canvasWidth);
	int32 height = std::min(test.windowHeight, test.canvasHeight);
	std::string mismatch;
	EXPECT_TRUE(CaptureUntil(opened, [&](const Capture& capture) {
		// The size comes first, because the comparison below walks width by height pixels and
		// means nothing on a capture of another size. Either check leaves its reason in mismatch
		// for the failure message.
		if (capture.Width() != test.windowWidth
			|| capture.Height() != test.windowHeight) {
			mismatch = "size " + std::to_string(capture.Width()) + "x"
				+ std::to_string(capture.Height());
			return false;
		}
		return ShowsPixels(capture, width, height, [&](int32 x, int32 y) {
			return PatternPixel(x, y, test.canvasWidth, test.canvasHeight);
		}, &mismatch);
	}, "present")) << mismatch;
}

INSTANTIATE_TEST_SUITE_P(Sizes, X11PresentTest,
	testing::ValuesIn(kPresentCases),
	CaseName<PresentCase>);


TEST_F(X11BackendTest, ContentGivenBeforeShowIsThereWhenItMaps)
{
	ExpectFirstContentAtMap();
}


// Beyond a 4K screen's worth of pixels the server is not asked to keep a
// second copy: the kit paints the first exposure itself.
TEST_F(X11BackendTest, LargeWindowLeavesItsFirstExposureToTheKit)
{
	// 4000 by 2200 is 8,800,000 pixels, just above the 8,294,400 of a 3840 by 2160 screen.
	const int32 width = 4000;
	const int32 height = 2200;
	std::vector<uint32> pixels((size_t)width * height, 0xff336699);
	// The hook refers to local variables by reference, so it is cleared as soon as Open() is done
	// with it and cannot outlive them in the fixture.
	fBeforeShow = [&](BackendWindow* window) {
		window->Present(pixels.data(), width, height, width, 0, 0,
			width - 1, height - 1);
	};
	Opened opened = Open({ .frame = BRect(0, 0, width - 1, height - 1),
		.waitForExposure = false });
	fBeforeShow = nullptr;
	ASSERT_TRUE(opened.window != nullptr);
	// Searching from 0 takes in the whole log, so an exposure that already came during Open()
	// counts too.
	EXPECT_TRUE(opened.log->WaitFor(0, Event::kExpose));
}


TEST_F(X11BackendTest, PresentOfAPartLeavesTheRest)
{
	const int32 width = 120;
	const int32 height = 80;
	Opened opened = Open({ .frame = BRect(200, 100, 200 + width - 1,
		100 + height - 1) });
	ASSERT_NE(opened.id, 0ul);
	std::vector<uint32> pixels((size_t)width * height, 0xff204060);
	opened.window->Present(pixels.data(), width, height, width, 0, 0,
		width - 1, height - 1);
	// The whole buffer changes colour although only a part is presented next. Copying more than
	// the region would therefore show outside it.
	for (uint32& pixel : pixels)
		pixel = 0xfff0e0d0;
	// The region's edges are inclusive: 10 to 49 by 20 to 39 is 40 by 20 pixels.
	opened.window->Present(pixels.data(), width, height, width, 10, 20, 49,
		39);

	std::string mismatch;
	EXPECT_TRUE(CaptureUntil(opened, [&](const Capture& capture) {
		return ShowsPixels(capture, width, height, [](int32 x, int32 y) {
			bool inside = x >= 10 && x <= 49 && y >= 20 && y <= 39;
			// These colours leave out the top byte, 0xff, that the presented pixels carry.
			return inside ? 0xf0e0d0u : 0x204060u;
		}, &mismatch);
	}, "partial")) << mismatch;
}


namespace {

struct GeometryCase {
	const char* name;
	// Width is right - left + 1, so 0 to 336 gives 337 pixels. In the table sizes stay within 1 to
	// 16384 and positions within -16384 to 16384. Rounding applies to the position and to the
	// size: 10.4 to 109.4 starts at 10 and is 99 + 1 = 100 wide. An inverted frame such as 100 to
	// 50 ends up at the smallest size, 1.
	BRect frame;
	int x;
	int y;
	int width;
	int height;
};

void
PrintTo(const GeometryCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const float kNaN = nanf("");
const float kHuge = 1e30f;

const GeometryCase kGeometryCases[] = {
	{ "both edges count", BRect(0, 0, 336, 199), 0, 0, 337, 200 },
	{ "placed at left top", BRect(101, 57, 300, 156), 101, 57, 200, 100 },
	{ "fractions round", BRect(10.4f, 20.6f, 109.4f, 69.6f), 10, 21, 100, 50 },
	{ "inverted is one pixel", BRect(100, 100, 50, 50), 100, 100, 1, 1 },
	{ "not a number", BRect(kNaN, kNaN, kNaN, kNaN), 0, 0, 1, 1 },
	{ "huge", BRect(-kHuge, -kHuge, kHuge, kHuge), -16384, -16384, 16384,
		16384 },
	{ "infinite size", BRect(5, 5, INFINITY, 40), 5, 5, 16384, 36 },
	{ "far away", BRect(1e7f, -1e7f, 1e7f + 10, -1e7f + 10), 16384, -16384,
		11, 11 },
};

class X11GeometryTest : public X11BackendTest,
	public testing::WithParamInterface<GeometryCase> {
};

}


TEST_P(X11GeometryTest, FrameBecomesClampedGeometry)
{
	const GeometryCase& test = GetParam();
	// Some of these windows lie wholly off the screen: "huge" covers -16384 to -1 in both
	// directions. The server sends no exposure for those, so Open() must not wait for one.
	Opened opened = Open({ .frame = test.frame,
		.waitForExposure = false });
	ASSERT_NE(opened.id, 0ul);
	std::string info = Shell("xwininfo -id " + Id(opened.id));
	EXPECT_EQ(atoi(Field(info, "Absolute upper-left X:").c_str()), test.x);
	EXPECT_EQ(atoi(Field(info, "Absolute upper-left Y:").c_str()), test.y);
	EXPECT_EQ(atoi(Field(info, "Width:").c_str()), test.width);
	EXPECT_EQ(atoi(Field(info, "Height:").c_str()), test.height);
	EXPECT_EQ(Field(info, "Override Redirect State:"), "no");

	// Odd regions into an odd window draw what fits and nothing else.
	uint32 pixel = 0xffabcdef;
	// For this region right - left + 1 does not fit in an int32, so its size cannot be worked out
	// before it is cut to the canvas.
	opened.window->Present(&pixel, 1, 1, 1, INT32_MIN, INT32_MIN, INT32_MAX,
		INT32_MAX);
	// The next three calls have an empty region with left beyond right, no pixels at all, and a
	// stride of 0 that is shorter than the canvas width.
	opened.window->Present(&pixel, 1, 1, 1, 5, 5, -5, -5);
	opened.window->Present(NULL, 10, 10, 10, 0, 0, 9, 9);
	opened.window->Present(&pixel, 1, 1, 0, 0, 0, 0, 0);

	// Moving it by the same odd frame changes nothing.
	size_t mark = opened.log->Mark();
	// The frame goes through the same clamping as at creation and so comes out as the geometry the
	// window already has, even for NaN or 1e30.
	opened.window->SetFrame(test.frame);
	opened.window->SetSizeLimits(kNaN, -kHuge, kHuge, kNaN);
	opened.window->SetTitle(NULL);
	// That nothing happens can only be shown by waiting the time out, so a passing run spends the
	// full wait here.
	EXPECT_FALSE(opened.log->WaitFor(mark, [](const Event& event) {
		return event.kind == Event::kMoved || event.kind == Event::kResized;
	}, NULL, 300));
}

INSTANTIATE_TEST_SUITE_P(Frames, X11GeometryTest,
	testing::ValuesIn(kGeometryCases),
	CaseName<GeometryCase>);


namespace {

// The limits are distances like BRect::Width(), while the hints count pixels: a limit of 100
// becomes 101. A direction that cannot be resized takes the current size as both minimum and
// maximum, so "not v resizable" has a height of 100 in both. When the limits cross, the minimum
// wins: 300 and 100 both give 301. A limit of 32768 is cut to 16384.
struct HintsCase {
	const char* name;
	uint32 flags;
	float minWidth;
	float maxWidth;
	float minHeight;
	float maxHeight;
	// Written as xprop prints it, "width by height", since the test compares the text.
	const char* minimum;
	const char* maximum;
};

void
PrintTo(const HintsCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// The window is 200 by 100 pixels.
const HintsCase kHintsCases[] = {
	{ "limits plus one", 0, 100, 400, 50, 300, "101 by 51", "401 by 301" },
	{ "not v resizable", B_NOT_V_RESIZABLE, 100, 400, 50, 300, "101 by 100",
		"401 by 100" },
	{ "not h resizable", B_NOT_H_RESIZABLE, 100, 400, 50, 300, "200 by 51",
		"200 by 301" },
	{ "not resizable", B_NOT_RESIZABLE, 100, 400, 50, 300, "200 by 100",
		"200 by 100" },
	{ "no limits", 0, 0, 32768, 0, 32768, "1 by 1", "16384 by 16384" },
	{ "crossed limits", 0, 300, 100, 10, 5, "301 by 11", "301 by 11" },
	{ "odd values", 0, kNaN, kNaN, -kHuge, kHuge, "1 by 1", "16384 by 16384" },
};

class X11HintsTest : public X11BackendTest,
	public testing::WithParamInterface<HintsCase> {
};

}


TEST_P(X11HintsTest, SizeHintsFollowTheLimits)
{
	const HintsCase& test = GetParam();
	Opened opened = Open({ .frame = BRect(40, 50, 239, 149),
		.flags = test.flags, .minWidth = test.minWidth,
		.maxWidth = test.maxWidth, .minHeight = test.minHeight,
		.maxHeight = test.maxHeight });
	ASSERT_NE(opened.id, 0ul);
	std::string hints = Shell("xprop -id " + Id(opened.id) + " WM_NORMAL_HINTS");
	EXPECT_EQ(Field(hints, "program specified minimum size:"), test.minimum)
		<< hints;
	EXPECT_EQ(Field(hints, "program specified maximum size:"), test.maximum);
	// With static gravity the position names the window's own place and not that of a frame a
	// window manager puts around it.
	EXPECT_EQ(Field(hints, "user specified location:"), "40, 50");
	EXPECT_EQ(Field(hints, "window gravity:"), "Static");

	// New limits replace the hints.
	opened.window->SetSizeLimits(9, 19, 29, 39);
	// The limits 9, 19, 29 and 39 make a least size of 10 by 30 and a greatest of 20 by 40 pixels.
	hints = Shell("xprop -id " + Id(opened.id) + " WM_NORMAL_HINTS");
	// Limits do not reach a direction that is fixed, so each check runs only where its direction
	// can be resized. The space in "20 " keeps a width of 200 from passing.
	if ((test.flags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE)) == 0) {
		EXPECT_EQ(Field(hints, "program specified maximum size:").substr(0, 3),
			"20 ");
	}
	if ((test.flags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE)) == 0) {
		EXPECT_NE(Field(hints, "program specified minimum size:").find("by 30"),
			std::string::npos);
	}
}

INSTANTIATE_TEST_SUITE_P(Limits, X11HintsTest, testing::ValuesIn(kHintsCases),
	CaseName<HintsCase>);


TEST_F(X11BackendTest, TitleAndClassName)
{
	// The two letters after "Fenster" take two and three bytes in UTF-8. The process id sets the
	// title apart from those of other windows on the display.
	std::string title = "Fenster \xc3\xbc\xe2\x82\xac "
		+ std::to_string(getpid());
	Opened opened = Open({ .frame = BRect(10, 10, 109, 59),
		.title = title.c_str() });
	ASSERT_NE(opened.id, 0ul);
	// In a UTF-8 locale xprop prints the title's characters as they are, so they can be compared
	// with the bytes given.
	std::string properties = Shell("LC_ALL=C.UTF-8 xprop -id " + Id(opened.id)
		+ " _NET_WM_NAME WM_NAME WM_CLASS _NET_WM_PID");
	EXPECT_NE(properties.find("_NET_WM_NAME(UTF8_STRING) = \"" + title + "\""),
		std::string::npos) << properties;
	EXPECT_NE(properties.find("WM_NAME("), std::string::npos) << properties;
	// WM_CLASS holds two strings. The match stops at the opening quote of the second, which is
	// left open here.
	EXPECT_NE(properties.find("WM_CLASS(STRING) = \"x11_tests\", \""),
		std::string::npos) << properties;
	EXPECT_NE(properties.find("_NET_WM_PID(CARDINAL) = "
		+ std::to_string(getpid())), std::string::npos) << properties;

	// A renamed window is found by its new name; bytes that are not
	// UTF-8 do not reach the server.
	std::string renamed = "renamed " + std::to_string(getpid());
	opened.window->SetTitle(renamed.c_str());
	EXPECT_EQ(FindWindow(renamed), opened.id);
	opened.window->SetTitle("bad \xff\xfe end");
	properties = Shell("LC_ALL=C.UTF-8 xprop -id " + Id(opened.id)
		+ " _NET_WM_NAME");
	// Each invalid byte is replaced by its own U+FFFD, ef bf bd in UTF-8, so the two bytes ff and
	// fe give two of them and the text around them survives.
	EXPECT_NE(properties.find("bad \xef\xbf\xbd\xef\xbf\xbd end"),
		std::string::npos) << properties;
}


TEST_F(X11BackendTest, MovesAndResizesFromOutsideAreReported)
{
	Opened opened = Open({ .frame = BRect(20, 30, 219, 129) });
	ASSERT_NE(opened.id, 0ul);

	size_t mark = opened.log->Mark();
	Shell("xdotool windowmove " + Id(opened.id) + " 250 160");
	Event event;
	ASSERT_TRUE(opened.log->WaitFor(mark, Event::kMoved, &event));
	EXPECT_EQ(event.where, BPoint(250, 160));

	mark = opened.log->Mark();
	Shell("xdotool windowsize " + Id(opened.id) + " 337 201");
	ASSERT_TRUE(opened.log->WaitFor(mark, Event::kResized, &event));
	// Events report right - left and bottom - top, one less than the pixels asked for: 337 by 201
	// arrives as 336 by 200.
	EXPECT_EQ(event.width, 336);
	EXPECT_EQ(event.height, 200);
	// A resize that leaves the left top corner alone must not be reported as a move as well.
	for (const Event& later : opened.log->Since(mark))
		EXPECT_NE(later.kind, Event::kMoved);

	// The kit's own moves are not echoed back as the user's.
	mark = opened.log->Mark();
	opened.window->SetFrame(BRect(300, 310, 399, 359));
	std::string info;
	// The server's answer is polled, as the new frame may take a moment to show. info keeps the
	// last output, and the two checks below read the remaining fields from it.
	EXPECT_TRUE(Eventually([&]() {
		info = Shell("xwininfo -id " + Id(opened.id));
		return Field(info, "Absolute upper-left X:") == "300"
			&& Field(info, "Width:") == "100";
	})) << info;
	EXPECT_EQ(Field(info, "Absolute upper-left Y:"), "310");
	EXPECT_EQ(Field(info, "Height:"), "50");
	EXPECT_FALSE(opened.log->WaitFor(mark, [](const Event& event) {
		return event.kind == Event::kMoved || event.kind == Event::kResized;
	}, NULL, 300));
}


namespace {

// The command ends in a space because the window's id is appended to it directly.
struct CloseCase {
	const char* name;
	// Followed by the window's id; a helper of tests/support if so marked.
	const char* command;
	bool helper;
};

void
PrintTo(const CloseCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// The first way asks the program to close and leaves the window in place. The second destroys the
// window on the server without asking, yet the kit is to hear of both as a close request.
const CloseCase kCloseCases[] = {
	{ "delete request", "xclient.py delete ", true },
	{ "destroyed", "xdotool windowclose ", false },
};

class X11CloseTest : public X11BackendTest,
	public testing::WithParamInterface<CloseCase> {
};

}


TEST_P(X11CloseTest, CloseIsRequested)
{
	Opened opened = Open({ .frame = BRect(60, 60, 159, 109) });
	ASSERT_NE(opened.id, 0ul);
	size_t mark = opened.log->Mark();
	std::string command = GetParam().command + Id(opened.id);
	if (GetParam().helper)
		command = "python3 " + SourceFolder() + "/tests/support/" + command;
	int status = -1;
	std::string output = Shell(command + " 2>&1", &status);
	ASSERT_EQ(status, 0) << output;
	EXPECT_TRUE(opened.log->WaitFor(mark, Event::kClose));
	// The window may still be told what to do, and then deleted.
	opened.window->SetTitle("closed");
	opened.window->Hide();
}

INSTANTIATE_TEST_SUITE_P(Ways, X11CloseTest, testing::ValuesIn(kCloseCases),
	CaseName<CloseCase>);


namespace {

// rawChar is the key's character without Shift: typing "A" gives the bytes "A" but the rawChar
// 'a'. For an accented letter it is the code point, 0xe9, while bytes holds the UTF-8 form c3 a9.
struct KeyCase {
	const char* name;
	// What xdotool does, in a UTF-8 locale.
	const char* command;
	const char* bytes;
	int32 rawChar;
	uint32 modifiers;
};

void
PrintTo(const KeyCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// Ctrl is expected to set both bits at once. The key's bytes stay the plain letter: ctrl+q gives
// "q", not a control character.
const uint32 kCommand = B_COMMAND_KEY | B_CONTROL_KEY;

const KeyCase kKeyCases[] = {
	{ "letter", "type a", "a", 'a', 0 },
	{ "capital", "type A", "A", 'a', B_SHIFT_KEY },
	{ "accented", "type \xc3\xa9", "\xc3\xa9", 0xe9, 0 },
	{ "euro", "type \xe2\x82\xac", "\xe2\x82\xac", 0x20ac, 0 },
	{ "return", "key Return", "\n", B_RETURN, 0 },
	{ "enter", "key KP_Enter", "\n", B_ENTER, 0 },
	{ "backspace", "key BackSpace", "\x08", B_BACKSPACE, 0 },
	{ "tab", "key Tab", "\t", B_TAB, 0 },
	{ "escape", "key Escape", "\x1b", B_ESCAPE, 0 },
	{ "left", "key Left", "\x1c", B_LEFT_ARROW, 0 },
	{ "right", "key Right", "\x1d", B_RIGHT_ARROW, 0 },
	{ "up", "key Up", "\x1e", B_UP_ARROW, 0 },
	{ "down", "key Down", "\x1f", B_DOWN_ARROW, 0 },
	{ "delete", "key Delete", "\x7f", B_DELETE, 0 },
	{ "home", "key Home", "\x01", B_HOME, 0 },
	{ "end", "key End", "\x04", B_END, 0 },
	{ "command q", "key ctrl+q", "q", 'q', kCommand },
	{ "command shift w", "key ctrl+shift+w", "W", 'w', kCommand | B_SHIFT_KEY },
	{ "option x", "key alt+x", "x", 'x', B_OPTION_KEY },
	{ "shift tab", "key shift+Tab", "\t", B_TAB, B_SHIFT_KEY },
};

class X11KeyTest : public X11BackendTest,
	public testing::WithParamInterface<KeyCase> {
};

}


TEST_P(X11KeyTest, KeysArriveAsTheKitsBytes)
{
	const KeyCase& test = GetParam();
	Opened opened = Open({ .frame = BRect(400, 300, 599, 399) });
	ASSERT_NE(opened.id, 0ul);
	// xdotool sends these keys to whichever window has the focus, since no window is named in the
	// command.
	ASSERT_TRUE(Focus(opened));

	// For a character the key map lacks, xdotool maps a spare key for a
	// moment; when it maps it back before the key is looked up, the key
	// gives nothing, so that one is typed again.
	size_t mark = 0;
	Event down;
	bool arrived = false;
	for (int attempt = 0; attempt < 4 && !arrived; attempt++) {
		// The mark is taken anew for each try, so the checks after the loop see only the try that
		// succeeded.
		mark = opened.log->Mark();
		int status = -1;
		std::string output = Shell("LC_ALL=C.UTF-8 xdotool " + std::string(
			test.command) + " 2>&1", &status);
		ASSERT_EQ(status, 0) << output;
		arrived = opened.log->WaitFor(mark, Event::kKeyDown, &down, 1500);
	}
	ASSERT_TRUE(arrived);
	EXPECT_EQ(down.bytes, test.bytes);
	EXPECT_EQ(down.rawChar, test.rawChar);
	// Only these four bits are compared; other modifier bits, such as those of lock keys, do not
	// fail a case.
	EXPECT_EQ(down.modifiers & (kCommand | B_SHIFT_KEY | B_OPTION_KEY),
		test.modifiers);
	// The code itself depends on the key map, so only its range is checked, and further down that
	// the release carries the same one.
	EXPECT_GT(down.key, 0);
	Event up;
	ASSERT_TRUE(opened.log->WaitFor(mark, Event::kKeyUp, &up));
	EXPECT_EQ(up.key, down.key);
	EXPECT_EQ(up.bytes, test.bytes);
	// Modifier keys alone give nothing.
	for (const Event& event : opened.log->Since(mark)) {
		// In "command shift w" Ctrl and Shift go down before the letter. A key down sent for
		// either would carry a different key code and fail here.
		if (event.kind == Event::kKeyDown) {
			EXPECT_EQ(event.key, down.key);
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Keys, X11KeyTest, testing::ValuesIn(kKeyCases),
	CaseName<KeyCase>);


namespace {

// A key pressed at once after the window came up: the module opens its
// input method only for the first key that is not a modifier, and that
// key goes through it as the later ones do. Each case starts a process of
// its own as the probe.
const KeyCase kEarlyKeyCases[] = {
	{ "letter", "key a", "a", 'a', 0 },
	{ "capital", "key shift+a", "A", 'a', B_SHIFT_KEY },
	{ "return", "key Return", "\n", B_RETURN, 0 },
	{ "command_q", "key ctrl+q", "q", 'q', kCommand },
};

class X11EarlyKeyTest : public X11BackendTest,
	public testing::WithParamInterface<KeyCase> {
};

// Gives two digits per byte, so "\xc3\xa9" becomes "c3a9". Without the cast a negative char would
// widen to ffffffc3 and no longer fit in digits.
std::string
Hex(const std::string& bytes)
{
	std::string hex;
	char digits[4];
	for (char byte : bytes) {
		snprintf(digits, sizeof(digits), "%02x", (uint8)byte);
		hex += digits;
	}
	return hex;
}

// Picks one value out of the probe's output: from "early key bytes=61 raw=97 modifiers=0" the key
// "raw" gives "97". The value ends at a space or newline. A missing line or key gives "?", which
// equals no expected value.
std::string
ProbeValue(const std::string& output, const std::string& line,
	const std::string& key)
{
	size_t start = output.find(line);
	if (start == std::string::npos)
		return "?";
	// The search starts at the beginning of the line's text and not after it, because the space in
	// front of the first key is already part of that text.
	start = output.find(" " + key + "=", start);
	if (start == std::string::npos)
		return "?";
	start += key.size() + 2;
	return output.substr(start, output.find_first_of(" \n", start) - start);
}

// Types a key until it arrives (see X11KeyTest), at most a few times.
bool
TypeKey(EventLog* log, const char* command, Event* down)
{
	for (int attempt = 0; attempt < 4; attempt++) {
		// Marking before each try keeps an event of an earlier key from being taken for this one.
		size_t mark = log->Mark();
		Shell("LC_ALL=C.UTF-8 xdotool " + std::string(command)
			+ " >/dev/null 2>&1");
		if (log->WaitFor(mark, Event::kKeyDown, down, 1500))
			return true;
	}
	return false;
}

}


TEST_P(X11EarlyKeyTest, KeyPressedAtOnceAfterMappingArrives)
{
	const KeyCase& test = GetParam();
	// The test has two roles. Without this variable it starts its own executable again for the
	// same case and reads the output; with it, it is that second process, the probe, which presses
	// the keys and prints what arrived.
	if (getenv("MOSSGATE_EARLY_KEY_PROBE") != NULL) {
		Opened opened = Open({ .frame = BRect(300, 200, 499, 299) });
		ASSERT_NE(opened.id, 0ul);
		ASSERT_TRUE(Focus(opened));
		Event down;
		ASSERT_TRUE(TypeKey(opened.log.get(), test.command, &down));
		// The parent takes this line apart with ProbeValue(), so its wording and its "key=value"
		// form must change together with the checks below.
		fprintf(stderr, "early key bytes=%s raw=%d modifiers=%u\n",
			Hex(down.bytes).c_str(), (int)down.rawChar,
			(unsigned)down.modifiers);
		// Once it is there, text goes through the input method.
		ASSERT_TRUE(TypeKey(opened.log.get(), "type \xc3\xa9", &down));
		fprintf(stderr, "late key bytes=%s\n", Hex(down.bytes).c_str());
		// The probe has to stop here, or it would go on to start a probe of its own without end.
		return;
	}

	const testing::TestInfo* info
		= testing::UnitTest::GetInstance()->current_test_info();
	// For a parameterized test the suite name includes the instantiation's prefix and the test
	// name the case's suffix, so the filter selects this one case alone.
	std::string name = std::string(info->test_suite_name()) + "."
		+ info->name();
	std::string executable = Executable();
	ASSERT_FALSE(executable.empty());
	// The trace variable makes the module write its events and the opening of the input method
	// into the same output. The checks on order below depend on it.
	std::string output = Shell("MOSSGATE_EARLY_KEY_PROBE=1"
		" MOSSGATE_DISPLAY_TRACE=1 " + Quoted(executable) + " --gtest_filter="
		+ Quoted(name) + " 2>&1");

	size_t early = output.find("early key ");
	ASSERT_NE(early, std::string::npos) << output;
	EXPECT_EQ(ProbeValue(output, "early key ", "bytes"), Hex(test.bytes))
		<< output;
	EXPECT_EQ(ProbeValue(output, "early key ", "raw"),
		std::to_string(test.rawChar)) << output;
	uint32 modifiers = strtoul(ProbeValue(output, "early key ",
		"modifiers").c_str(), NULL, 10);
	EXPECT_EQ(modifiers & (kCommand | B_SHIFT_KEY | B_OPTION_KEY),
		test.modifiers) << output;
	// The input method was opened for this key, nothing opened it
	// earlier, and the key was handled with it.
	size_t press = output.rfind("\nevent 2 ", early);
	ASSERT_NE(press, std::string::npos) << output;
	// press stands on the newline in front of the event's line, so searching from one before it
	// finds the start of the line above.
	size_t line = output.rfind('\n', press - 1);
	ASSERT_NE(line, std::string::npos) << output;
	// 19 is the length of "input method opened"; what follows on that line does not matter.
	EXPECT_EQ(output.compare(line + 1, 19, "input method opened"), 0)
		<< output;
	// The first mention of the input method anywhere in the output must be that same line, which
	// rules out an earlier opening.
	EXPECT_EQ(output.find("input method"), line + 1) << output;
	EXPECT_EQ(ProbeValue(output, "late key ", "bytes"), "c3a9") << output;
}

INSTANTIATE_TEST_SUITE_P(Keys, X11EarlyKeyTest,
	testing::ValuesIn(kEarlyKeyCases),
	CaseName<KeyCase>);


namespace {

struct ClickCase {
	const char* name;
	const char* command;
	uint32 buttons;
	// The count the last press carries, not the number of presses: "slow pair" presses twice, but
	// too far apart to count as a double click, so it stays at 1.
	int32 clicks;
};

void
PrintTo(const ClickCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const ClickCase kClickCases[] = {
	{ "primary", "click 1", B_PRIMARY_MOUSE_BUTTON, 1 },
	{ "secondary", "click 3", B_SECONDARY_MOUSE_BUTTON, 1 },
	{ "tertiary", "click 2", B_TERTIARY_MOUSE_BUTTON, 1 },
	{ "double", "click --repeat 2 --delay 60 1", B_PRIMARY_MOUSE_BUTTON, 2 },
	{ "triple", "click --repeat 3 --delay 60 1", B_PRIMARY_MOUSE_BUTTON, 3 },
	{ "slow pair", "click --repeat 2 --delay 700 1", B_PRIMARY_MOUSE_BUTTON,
		1 },
};

class X11ClickTest : public X11BackendTest,
	public testing::WithParamInterface<ClickCase> {
};

}


TEST_P(X11ClickTest, ClicksCarryButtonsAndCount)
{
	const ClickCase& test = GetParam();
	Opened opened = Open({ .frame = BRect(300, 200, 499, 349) });
	ASSERT_NE(opened.id, 0ul);
	size_t mark = opened.log->Mark();
	Shell("xdotool mousemove 337 251");
	Event moved;
	// Event positions are relative to the window: 337 - 300 and 251 - 200 give (37, 51). Waiting
	// for this move makes sure the pointer is in place before the click.
	ASSERT_TRUE(opened.log->WaitFor(mark, [](const Event& event) {
		return event.kind == Event::kMouseMoved
			&& event.where == BPoint(37, 51); }, &moved));

	mark = opened.log->Mark();
	Shell("xdotool " + std::string(test.command));
	// Only "slow pair" has a count of 1 together with "repeat", and so it expects 2 presses.
	// "double" expects 2 and "primary" 1, straight from the count.
	int32 presses = test.clicks == 1 && strstr(test.command, "repeat") != NULL
		? 2 : test.clicks;
	// A release ends a click, so once the expected number is in, the log holds the presses that
	// the loop below checks.
	ASSERT_TRUE(Eventually([&]() {
		int32 ups = 0;
		for (const Event& event : opened.log->Since(mark))
			ups += event.kind == Event::kMouseUp ? 1 : 0;
		return ups == presses;
	}));
	int32 lastClicks = 0;
	for (const Event& event : opened.log->Since(mark)) {
		if (event.kind == Event::kMouseDown) {
			EXPECT_EQ(event.where, BPoint(37, 51));
			EXPECT_EQ(event.buttons, test.buttons);
			// The count grows over a series, 1, 2, 3 for a triple click, so the last press is the
			// one to compare.
			lastClicks = event.clicks;
		} else if (event.kind == Event::kMouseUp) {
			// A release reports the buttons still held afterwards, which here is none.
			EXPECT_EQ(event.buttons, 0u);
		}
	}
	EXPECT_EQ(lastClicks, test.clicks);
}

INSTANTIATE_TEST_SUITE_P(Buttons, X11ClickTest, testing::ValuesIn(kClickCases),
	CaseName<ClickCase>);


TEST_F(X11BackendTest, DragReportsHeldButton)
{
	Opened opened = Open({ .frame = BRect(300, 200, 499, 349) });
	ASSERT_NE(opened.id, 0ul);
	Shell("xdotool mousemove 310 210");
	size_t mark = opened.log->Mark();
	// Press, move and release go in one command, so the button is down during the whole move. 350
	// - 300 and 260 - 200 give (50, 60).
	Shell("xdotool mousedown 1 mousemove 350 260 mouseup 1");
	Event moved;
	ASSERT_TRUE(opened.log->WaitFor(mark, [](const Event& event) {
		return event.kind == Event::kMouseMoved
			&& event.where == BPoint(50, 60); }, &moved));
	EXPECT_EQ(moved.buttons, (uint32)B_PRIMARY_MOUSE_BUTTON);
	Event up;
	ASSERT_TRUE(opened.log->WaitFor(mark, Event::kMouseUp, &up));
	EXPECT_EQ(up.where, BPoint(50, 60));
}


TEST_F(X11BackendTest, PopupHoldsPointerAndKeyboardWhileShown)
{
	Opened main = Open({ .frame = BRect(50, 50, 249, 199) });
	ASSERT_NE(main.id, 0ul);
	ASSERT_TRUE(Focus(main));
	Opened popup = Open({ .frame = BRect(400, 300, 499, 379),
		.popup = true });
	ASSERT_NE(popup.id, 0ul);
	std::string info = Shell("xwininfo -id " + Id(popup.id));
	EXPECT_EQ(Field(info, "Override Redirect State:"), "yes");
	EXPECT_EQ(Field(info, "Absolute upper-left X:"), "400");

	// A click on the other window reaches the popup, outside its bounds.
	size_t mainMark = main.log->Mark();
	// Both marks are taken before the first click. mainMark then stays as it is to the end, so the
	// last checks cover the whole time the popups were shown.
	size_t mark = popup.log->Mark();
	Shell("xdotool mousemove 60 70 click 1");
	Event down;
	ASSERT_TRUE(popup.log->WaitFor(mark, Event::kMouseDown, &down));
	// Positions stay relative to the popup even outside it, here (-340, -230).
	EXPECT_EQ(down.where, BPoint(60 - 400, 70 - 300));
	// The main window was given the focus and the pointer is over it, yet the popup must get the
	// key.
	Shell("xdotool key Escape");
	Event key;
	ASSERT_TRUE(popup.log->WaitFor(mark, Event::kKeyDown, &key));
	EXPECT_EQ(key.bytes, "\x1b");

	// A second popup takes over, and gives back when it goes.
	Opened submenu = Open({ .frame = BRect(500, 300, 579, 359),
		.popup = true });
	size_t subMark = submenu.log->Mark();
	Shell("xdotool mousemove 510 310 click 1");
	ASSERT_TRUE(submenu.log->WaitFor(subMark, Event::kMouseDown, &down));
	EXPECT_EQ(down.where, BPoint(10, 10));
	submenu.window->Hide();
	// The mark comes after the submenu is hidden, so only a click made once the first popup has
	// the pointer again can match.
	mark = popup.log->Mark();
	Shell("xdotool mousemove 410 310 click 1");
	ASSERT_TRUE(popup.log->WaitFor(mark, Event::kMouseDown, &down));
	EXPECT_EQ(down.where, BPoint(10, 10));

	// Hidden, the popup lets go: the main window gets its clicks, keeps
	// its focus, and was never told that it lost it.
	popup.window->Hide();
	Shell("xdotool mousemove 70 80 click 1");
	// 70 - 50 and 80 - 50 give (20, 30). The first click would have been (10, 20) here, and as the
	// range starts before it, a leak to this window would not go unseen.
	ASSERT_TRUE(main.log->WaitFor(mainMark, Event::kMouseDown, &down));
	EXPECT_EQ(down.where, BPoint(20, 30));
	for (const Event& event : main.log->Since(mainMark))
		EXPECT_NE(event.kind, Event::kActivated);
	mark = main.log->Mark();
	// The focus is not set again before this key, so its arrival shows that the main window kept
	// it.
	Shell("xdotool key x");
	EXPECT_TRUE(main.log->WaitFor(mark, Event::kKeyDown));
}


TEST_F(X11BackendTest, ModalWindowIsADialogOverTheActiveWindow)
{
	Opened main = Open({ .frame = BRect(50, 50, 249, 199) });
	ASSERT_NE(main.id, 0ul);
	// The dialog is tied to the window that is active when it opens, so the focus must be settled
	// before Open().
	ASSERT_TRUE(Focus(main));
	Opened alert = Open({ .frame = BRect(100, 100, 299, 179),
		.flags = B_NOT_RESIZABLE, .type = B_MODAL_WINDOW });
	ASSERT_NE(alert.id, 0ul);
	std::string properties = Shell("xprop -id " + Id(alert.id)
		+ " _NET_WM_WINDOW_TYPE _NET_WM_STATE WM_TRANSIENT_FOR");
	EXPECT_NE(properties.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos)
		<< properties;
	EXPECT_NE(properties.find("_NET_WM_STATE_MODAL"), std::string::npos);
	char transient[64];
	// xprop prints window ids in hexadecimal, so the expected text is built in that form.
	snprintf(transient, sizeof(transient), "window id # 0x%lx", main.id);
	EXPECT_NE(properties.find(transient), std::string::npos) << properties;

	// An ordinary window stands alone.
	properties = Shell("xprop -id " + Id(main.id)
		+ " _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR");
	EXPECT_NE(properties.find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos);
	EXPECT_NE(properties.find("WM_TRANSIENT_FOR:  not found"),
		std::string::npos) << properties;
}


namespace {

// Another X client, xclip, on the other side of the clipboard.
class Clipboard {
public:
	// Starts a fresh xclip that asks the current owner for one format. The time limit ends it if
	// the owner does not answer, and its error text is dropped.
	static std::string Read(const char* target = "UTF8_STRING")
	{
		return Shell(std::string("timeout 5 xclip -o -selection clipboard -t ")
			+ target + " 2>/dev/null");
	}

	// Offers text from xclip until Stop(); false if it did not start.
	bool Offer(const std::string& text)
	{
		fFile = "/tmp/x11test-clip-" + std::to_string(getpid());
		// The unnamed stream is closed at the end of this statement, so the text is fully written
		// before xclip opens the file.
		std::ofstream(fFile, std::ios::binary) << text;
		// With -quiet xclip stays in the foreground, so fPid is the process that owns the
		// clipboard. By default it would go on in a background process that Pause() and the
		// destructor could not reach.
		const char* arguments[] = { "xclip", "-quiet", "-selection",
			"clipboard", "-i", fFile.c_str(), NULL };
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY,
			0);
		posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY,
			0);
		int error = posix_spawnp(&fPid, "xclip", &actions, NULL,
			const_cast<char**>(arguments), environ);
		posix_spawn_file_actions_destroy(&actions);
		// After a failed spawn fPid has no defined value; -1 tells the destructor that there is
		// nothing to stop.
		if (error != 0)
			fPid = -1;
		// A started process does not own the clipboard at once, so the offer counts only when a
		// second xclip reads the same text back.
		return error == 0
			&& Eventually([&]() { return Read() == text; });
	}

	// A stopped process keeps its connection and the clipboard but answers no request.
	void Pause() { kill(fPid, SIGSTOP); }

	~Clipboard()
	{
		// The check matters: kill() with -1 would signal every process this user may reach. The
		// waitpid() then collects the ended process so that none is left behind.
		if (fPid > 0) {
			kill(fPid, SIGKILL);
			kill(fPid, SIGCONT);
			waitpid(fPid, NULL, 0);
		}
		if (!fFile.empty())
			unlink(fFile.c_str());
	}

private:
	pid_t fPid = -1;
	std::string fFile;
};

struct ClipboardCase {
	const char* name;
	const char* text;
	// The text as the STRING format gives it, which is Latin-1. A character it lacks becomes a
	// single "?", however many UTF-8 bytes it had.
	const char* latin1;
};

void
PrintTo(const ClipboardCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const ClipboardCase kClipboardCases[] = {
	{ "ascii", "plain text", "plain text" },
	{ "accents", "h\xc3\xa9llo w\xc3\xb6rld", "h\xe9llo w\xf6rld" },
	{ "beyond latin", "5 \xe2\x82\xac and \xe6\x97\xa5", "5 ? and ?" },
	{ "lines", "one\ntwo\n\nthree\n", "one\ntwo\n\nthree\n" },
};

class X11ClipboardTest : public X11BackendTest,
	public testing::WithParamInterface<ClipboardCase> {
protected:
	virtual void SetUp()
	{
		X11BackendTest::SetUp();
		// A skip or fatal failure in the base SetUp() only leaves that function, so it is checked
		// here before going on. Without xclip the test then fails instead of being skipped.
		if (!IsSkipped() && !HasFatalFailure() && !HaveTool("xclip"))
			FAIL() << "xclip is needed as the other X client";
	}
};

}


TEST_P(X11ClipboardTest, TextGoesBothWays)
{
	const ClipboardCase& test = GetParam();
	// A length of -1 means up to the closing null byte; the reads below expect the whole text.
	ASSERT_EQ(sBackend->SetClipboardText(test.text, -1), B_OK);
	EXPECT_EQ(Clipboard::Read(), test.text);
	EXPECT_EQ(Clipboard::Read("STRING"), test.latin1);
	std::string targets = Clipboard::Read("TARGETS");
	EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
	EXPECT_NE(targets.find("STRING"), std::string::npos);

	// Our own text comes back as it went, with the length given.
	char* text = NULL;
	int32 length = -1;
	// The length counts bytes. In "beyond latin" the third byte is the first of the euro sign, and
	// even this cut text must come back unchanged.
	ASSERT_EQ(sBackend->SetClipboardText(test.text, 3), B_OK);
	ASSERT_EQ(sBackend->GetClipboardText(&text, &length), B_OK);
	EXPECT_EQ(std::string(text, length), std::string(test.text, 3));
	// The text handed out is ended with a null byte that length does not count. The caller owns it
	// and releases it with free().
	EXPECT_EQ(text[length], '\0');
	free(text);

	std::string theirs = std::string("from xclip: ") + test.text;
	Clipboard other;
	// Once xclip owns the clipboard, the backend must ask it for the text and not return what it
	// set itself above.
	ASSERT_TRUE(other.Offer(theirs));
	text = NULL;
	ASSERT_EQ(sBackend->GetClipboardText(&text, &length), B_OK);
	EXPECT_EQ(std::string(text, length), theirs);
	free(text);
}

INSTANTIATE_TEST_SUITE_P(Texts, X11ClipboardTest,
	testing::ValuesIn(kClipboardCases),
	CaseName<ClipboardCase>);


// Beyond a megabyte xclip sends its text in pieces.
TEST_F(X11BackendTest, LargeClipboardTextArrivesWhole)
{
	if (!HaveTool("xclip"))
		FAIL() << "xclip is needed as the other X client";
	std::string large;
	// Numbered lines make a lost, doubled or swapped piece visible, and the two-byte letters may
	// fall across the border between two pieces.
	for (int line = 0; large.size() < 3 * 1024 * 1024; line++)
		large += "line " + std::to_string(line) + " \xc3\xa9t\xc3\xa9\n";
	Clipboard other;
	ASSERT_TRUE(other.Offer(large));
	char* text = NULL;
	int32 length = 0;
	ASSERT_EQ(sBackend->GetClipboardText(&text, &length), B_OK);
	EXPECT_EQ((size_t)length, large.size());
	// Compared as a bool so that a failure does not print megabytes of text.
	EXPECT_TRUE(std::string(text, length) == large);
	free(text);

	ASSERT_EQ(sBackend->SetClipboardText(large.data(), (int32)large.size()),
		B_OK);
	EXPECT_TRUE(Clipboard::Read() == large);
}


TEST_F(X11BackendTest, ClipboardOwnerThatHangsTimesOut)
{
	if (!HaveTool("xclip"))
		FAIL() << "xclip is needed as the other X client";
	Clipboard other;
	ASSERT_TRUE(other.Offer("never sent"));
	// The offer has to be complete first, as Offer() reads the text back and a stopped owner could
	// not answer.
	other.Pause();
	char* text = NULL;
	int32 length = 0;
	// A steady clock is not moved by changes to the system's time, which would spoil the measured
	// wait.
	auto start = std::chrono::steady_clock::now();
	EXPECT_EQ(sBackend->GetClipboardText(&text, &length), B_TIMED_OUT);
	auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
		std::chrono::steady_clock::now() - start).count();
	// The bounds in milliseconds show both that the backend gave the owner time to answer and that
	// it gave up in the end.
	EXPECT_GE(waited, 900);
	EXPECT_LT(waited, 2500);
	// On failure the caller's pointer is left at NULL, so there is nothing to free.
	EXPECT_EQ(text, (char*)NULL);

	EXPECT_EQ(sBackend->SetClipboardText(NULL, 0), B_BAD_VALUE);
	EXPECT_EQ(sBackend->GetClipboardText(NULL, &length), B_BAD_VALUE);
}


TEST_F(X11BackendTest, ModuleChoseTheDesktopFontAndRingsTheBell)
{
	// A painted window lets the module remember its choice.
	Opened opened = Open({ .frame = BRect(10, 10, 49, 29) });
	ASSERT_NE(opened.window, nullptr);
	std::vector<uint32> pixels(40 * 20, 0xff204080);
	opened.window->Present(pixels.data(), 40, 20, 40, 0, 0, 39, 19);

	// Held from here to the end of the test, over the reads of the font and bell values below.
	std::lock_guard<std::mutex> guard(sHostLock);
	const char* forced = getenv("MOSSGATE_FONT");
	// A font named in the environment leaves the module nothing to choose, so no font call is
	// expected; an empty value counts as not set.
	if (forced != NULL && forced[0] != '\0')
		EXPECT_EQ(sFontCalls, 0);
	else if (HaveTool("fc-match")) {
		std::string chosen = Shell("fc-match -f '%{file}' sans-serif");
		EXPECT_EQ(sFontCalls, 1);
		EXPECT_EQ(sFontFile, chosen);
		std::string cache = *sCacheHome / "mossgate/plain-font";
		// The cache file is polled because it may appear only after the window was painted. Its
		// first line must be the chosen font's path.
		EXPECT_TRUE(Eventually([&]() {
			std::ifstream file(cache);
			std::string line;
			return std::getline(file, line) && line == chosen;
		})) << cache;
	}
	ASSERT_NE(sBeepHook, (status_t (*)())NULL);
	EXPECT_EQ(sBeepHook(), B_OK);
	sBackend->Beep();

	BRect screen = sBackend->ScreenFrame();
	std::string info = Shell("xdpyinfo | grep dimensions");
	char expected[64];
	// The screen frame is inclusive as well, so a Width() of 1919 stands for 1920 pixels.
	snprintf(expected, sizeof(expected), "%dx%d pixels",
		(int)screen.Width() + 1, (int)screen.Height() + 1);
	EXPECT_NE(info.find(expected), std::string::npos) << info;
}


namespace {

// The same windows under a reparenting window manager, on the private
// server only.
class X11WindowManagerTest : public X11BackendTest {
protected:
	virtual void SetUp()
	{
		X11BackendTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		if (!OnSessionDisplay())
			GTEST_SKIP() << "not the test session's own X server";
		if (!HaveTool("openbox"))
			GTEST_SKIP() << "openbox is not installed";
		fManager = fork();
		if (fManager == 0) {
			// Has the kernel end openbox when the test process dies, so a crash leaves no window
			// manager on the server.
			prctl(PR_SET_PDEATHSIG, SIGTERM);
			int null = open("/dev/null", O_RDWR);
			dup2(null, 1);
			dup2(null, 2);
			execlp("openbox", "openbox", (char*)NULL);
			// If openbox could not be started, _exit() leaves without running the exit handlers or
			// flushing the buffers copied from the test process. The parent notices because no
			// client list appears.
			_exit(127);
		}
		ASSERT_GT(fManager, 0);
		// The client list comes last, once it manages windows.
		ASSERT_TRUE(Eventually([]() {
			return Shell("xprop -root _NET_CLIENT_LIST").find(
				"window id") != std::string::npos; }));
		ASSERT_TRUE(ManagerFramesWindows());
	}

	// In its first moments the manager may drop a map request: a probe
	// window, shown again until it is exposed, says it has settled.
	static bool ManagerFramesWindows()
	{
		// Declared before the probe window and therefore destroyed after it, so the window never
		// outlives the log it reports to.
		EventLog log;
		BackendWindowConfig config = { "x11 test probe", BRect(0, 0, 9, 9),
			B_TITLED_WINDOW, 0, 0, 32768, 0, 32768 };
		std::unique_ptr<BackendWindow> probe(sBackend->CreateWindow(config,
			&log));
		if (probe == NULL)
			return false;
		for (int tries = 0; tries < 10; tries++) {
			size_t mark = log.Mark();
			probe->Show();
			if (log.WaitFor(mark, Event::kExpose, NULL, 500))
				return true;
			// Hiding it makes the next Show() a new map request, which is what the manager may
			// have dropped.
			probe->Hide();
		}
		return false;
	}

	virtual void TearDown()
	{
		// Still -1 when SetUp() skipped before starting openbox.
		if (fManager > 0) {
			kill(fManager, SIGTERM);
			// The manager must be gone before its root properties are removed, or it could still
			// be working with them.
			waitpid(fManager, NULL, 0);
			// What it leaves on the root leads nowhere; the tests after
			// this one see a bare server all the same.
			Shell("xprop -root -remove _NET_SUPPORTING_WM_CHECK"
				" -remove _NET_CLIENT_LIST");
		}
	}

	// Reparented into the manager's frame.
	static bool Framed(const Opened& opened)
	{
		return Eventually([&]() {
			std::string info = Shell("xwininfo -id " + Id(opened.id));
			return Field(info, "Relative upper-left Y:") != "0"
				&& !Field(info, "Relative upper-left Y:").empty();
		});
	}

	// The place of the window's own area on the screen as "x,y", not that of the frame around it.
	static std::string Place(const Opened& opened)
	{
		std::string info = Shell("xwininfo -id " + Id(opened.id));
		return Field(info, "Absolute upper-left X:") + ","
			+ Field(info, "Absolute upper-left Y:");
	}

	pid_t fManager = -1;
};

}


TEST_F(X11WindowManagerTest, FramedWindowKeepsItsPlaceAndReportsMoves)
{
	Opened opened = Open({ .frame = BRect(100, 120, 299, 219),
		.minWidth = 50, .maxWidth = 400, .minHeight = 50, .maxHeight = 300 });
	ASSERT_NE(opened.id, 0ul);
	ASSERT_TRUE(Framed(opened));
	EXPECT_EQ(Place(opened), "100,120");
	// The frame came around the window without moving it.
	usleep(200000);
	// Move events are allowed here, since being framed may cause some, but each must name the
	// place first asked for.
	for (const Event& event : opened.log->Since(0)) {
		if (event.kind == Event::kMoved) {
			EXPECT_EQ(event.where, BPoint(100, 120));
		}
	}

	size_t mark = opened.log->Mark();
	Shell("xdotool windowmove " + Id(opened.id) + " 400 300");
	Event moved;
	ASSERT_TRUE(opened.log->WaitFor(mark, [](const Event& event) {
		return event.kind == Event::kMoved
			&& event.where == BPoint(400, 300); }, &moved));
	EXPECT_EQ(Place(opened), "400,300");

	// The manager holds a resize to the limits.
	mark = opened.log->Mark();
	Shell("xdotool windowsize " + Id(opened.id) + " 900 100");
	Event resized;
	ASSERT_TRUE(opened.log->WaitFor(mark, Event::kResized, &resized));
	// The limit of 400 stands for 401 pixels, so the 900 asked for are cut to 401 and reported as
	// 400. The height of 100 lies within its limits and is reported as 99.
	EXPECT_EQ(resized.width, 400);
	EXPECT_EQ(resized.height, 99);
}


TEST_F(X11WindowManagerTest, ContentGivenBeforeShowIsThereWhenFramed)
{
	// The same check as on the bare server, now with the manager putting its frame around the
	// window while it is mapped.
	ExpectFirstContentAtMap();
}


TEST_F(X11WindowManagerTest, ActivateAsksTheManager)
{
	Opened first = Open({ .frame = BRect(100, 100, 299, 199) });
	Opened second = Open({ .frame = BRect(400, 100, 599, 199) });
	ASSERT_TRUE(Framed(first));
	ASSERT_TRUE(Framed(second));
	// The second window is made active first, so that it has something to lose when the first one
	// takes over.
	ASSERT_TRUE(Focus(second));
	EXPECT_TRUE(Focus(first));
	EXPECT_TRUE(Eventually([&]() {
		// Starting from true means that a log without any activation event does not pass. The last
		// such event decides.
		bool active = true;
		for (const Event& event : second.log->Since(0)) {
			if (event.kind == Event::kActivated)
				active = event.active;
		}
		return !active;
	}));

	// A modal window stands over the active one.
	Opened alert = Open({ .frame = BRect(150, 150, 349, 229),
		.flags = B_NOT_RESIZABLE, .type = B_MODAL_WINDOW });
	ASSERT_NE(alert.id, 0ul);
	char transient[64];
	// The first window was activated last, so the alert must name it and not the one opened after
	// it.
	snprintf(transient, sizeof(transient), "window id # 0x%lx", first.id);
	EXPECT_NE(Shell("xprop -id " + Id(alert.id) + " WM_TRANSIENT_FOR").find(
		transient), std::string::npos);
	EXPECT_TRUE(Framed(alert));
}
