// The X11 module's windows, driven through DisplayBackend.h on the test
// session's X server and checked from outside with the stock X tools:
// what they show, their geometry, hints, names, dialogs and closing.
// These tests take the display in turn, so none moves another's pointer
// or focus.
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

namespace {

struct PresentCase {
	const char* name;
	int32 windowWidth;
	int32 windowHeight;
	// The canvas may differ from the window, as it does for a moment
	// after a resize.
	int32 canvasWidth;
	int32 canvasHeight;
	int32 stride;
};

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
	Opened opened = Open({ .frame = BRect(30, 40, 30 + test.windowWidth - 1,
		40 + test.windowHeight - 1) });
	ASSERT_NE(opened.id, 0ul);
	std::vector<uint32> pixels((size_t)test.stride * test.canvasHeight,
		0xff777777);
	for (int32 y = 0; y < test.canvasHeight; y++) {
		for (int32 x = 0; x < test.canvasWidth; x++) {
			pixels[(size_t)y * test.stride + x] = PatternPixel(x, y,
				test.canvasWidth, test.canvasHeight);
		}
	}
	// First all black, then the pattern: what shows must be the second.
	std::vector<uint32> black(pixels.size(), 0xff000000);
	opened.window->Present(black.data(), test.canvasWidth, test.canvasHeight,
		test.stride, 0, 0, 100000, 100000);
	opened.window->Present(pixels.data(), test.canvasWidth,
		test.canvasHeight, test.stride, -50, -50, test.canvasWidth + 50,
		test.canvasHeight + 50);

	int32 width = std::min(test.windowWidth, test.canvasWidth);
	int32 height = std::min(test.windowHeight, test.canvasHeight);
	std::string mismatch;
	EXPECT_TRUE(CaptureUntil(opened, [&](const XwdCapture& capture) {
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
	const int32 width = 4000;
	const int32 height = 2200;
	std::vector<uint32> pixels((size_t)width * height, 0xff336699);
	fBeforeShow = [&](BackendWindow* window) {
		window->Present(pixels.data(), width, height, width, 0, 0,
			width - 1, height - 1);
	};
	Opened opened = Open({ .frame = BRect(0, 0, width - 1, height - 1),
		.waitForExposure = false });
	fBeforeShow = nullptr;
	ASSERT_TRUE(opened.window != nullptr);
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
	for (uint32& pixel : pixels)
		pixel = 0xfff0e0d0;
	opened.window->Present(pixels.data(), width, height, width, 10, 20, 49,
		39);

	std::string mismatch;
	EXPECT_TRUE(CaptureUntil(opened, [&](const XwdCapture& capture) {
		return ShowsPixels(capture, width, height, [](int32 x, int32 y) {
			bool inside = x >= 10 && x <= 49 && y >= 20 && y <= 39;
			return inside ? 0xf0e0d0u : 0x204060u;
		}, &mismatch);
	}, "partial")) << mismatch;
}


namespace {

struct GeometryCase {
	const char* name;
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
	opened.window->Present(&pixel, 1, 1, 1, INT32_MIN, INT32_MIN, INT32_MAX,
		INT32_MAX);
	opened.window->Present(&pixel, 1, 1, 1, 5, 5, -5, -5);
	opened.window->Present(NULL, 10, 10, 10, 0, 0, 9, 9);
	opened.window->Present(&pixel, 1, 1, 0, 0, 0, 0, 0);

	// Moving it by the same odd frame changes nothing.
	size_t mark = opened.log->Mark();
	opened.window->SetFrame(test.frame);
	opened.window->SetSizeLimits(kNaN, -kHuge, kHuge, kNaN);
	opened.window->SetTitle(NULL);
	EXPECT_FALSE(opened.log->WaitFor(mark, [](const Event& event) {
		return event.kind == Event::kMoved || event.kind == Event::kResized;
	}, NULL, 300));
}

INSTANTIATE_TEST_SUITE_P(Frames, X11GeometryTest,
	testing::ValuesIn(kGeometryCases),
	CaseName<GeometryCase>);


namespace {

struct HintsCase {
	const char* name;
	uint32 flags;
	float minWidth;
	float maxWidth;
	float minHeight;
	float maxHeight;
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
	EXPECT_EQ(Field(hints, "user specified location:"), "40, 50");
	EXPECT_EQ(Field(hints, "window gravity:"), "Static");

	// New limits replace the hints.
	opened.window->SetSizeLimits(9, 19, 29, 39);
	hints = Shell("xprop -id " + Id(opened.id) + " WM_NORMAL_HINTS");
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
	std::string title = "Fenster \xc3\xbc\xe2\x82\xac "
		+ std::to_string(getpid());
	Opened opened = Open({ .frame = BRect(10, 10, 109, 59),
		.title = title.c_str() });
	ASSERT_NE(opened.id, 0ul);
	std::string properties = Shell("LC_ALL=C.UTF-8 xprop -id " + Id(opened.id)
		+ " _NET_WM_NAME WM_NAME WM_CLASS _NET_WM_PID");
	EXPECT_NE(properties.find("_NET_WM_NAME(UTF8_STRING) = \"" + title + "\""),
		std::string::npos) << properties;
	EXPECT_NE(properties.find("WM_NAME("), std::string::npos) << properties;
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
	EXPECT_EQ(event.width, 336);
	EXPECT_EQ(event.height, 200);
	for (const Event& later : opened.log->Since(mark))
		EXPECT_NE(later.kind, Event::kMoved);

	// The kit's own moves are not echoed back as the user's.
	mark = opened.log->Mark();
	opened.window->SetFrame(BRect(300, 310, 399, 359));
	std::string info;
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



TEST_F(X11BackendTest, ModalWindowIsADialogOverTheActiveWindow)
{
	Opened main = Open({ .frame = BRect(50, 50, 249, 199) });
	ASSERT_NE(main.id, 0ul);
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
	snprintf(transient, sizeof(transient), "window id # 0x%lx", main.id);
	EXPECT_NE(properties.find(transient), std::string::npos) << properties;

	// An ordinary window stands alone.
	properties = Shell("xprop -id " + Id(main.id)
		+ " _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR");
	EXPECT_NE(properties.find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos);
	EXPECT_NE(properties.find("WM_TRANSIENT_FOR:  not found"),
		std::string::npos) << properties;
}


TEST_F(X11BackendTest, ModuleChoseTheDesktopFontAndRingsTheBell)
{
	// A painted window lets the module remember its choice.
	Opened opened = Open({ .frame = BRect(10, 10, 49, 29) });
	ASSERT_NE(opened.window, nullptr);
	std::vector<uint32> pixels(40 * 20, 0xff204080);
	opened.window->Present(pixels.data(), 40, 20, 40, 0, 0, 39, 19);

	std::lock_guard<std::mutex> guard(sHostLock);
	const char* forced = getenv("MOSSGATE_FONT");
	if (forced != NULL && forced[0] != '\0')
		EXPECT_EQ(sFontCalls, 0);
	else if (HaveTool("fc-match")) {
		std::string chosen = Shell("fc-match -f '%{file}' sans-serif");
		EXPECT_EQ(sFontCalls, 1);
		EXPECT_EQ(sFontFile, chosen);
		std::string cache = *sCacheHome / "mossgate/plain-font";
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
	snprintf(expected, sizeof(expected), "%dx%d pixels",
		(int)screen.Width() + 1, (int)screen.Height() + 1);
	EXPECT_NE(info.find(expected), std::string::npos) << info;
}

void
X11BackendTest::ExpectFirstContentAtMap()
{
	const int32 width = 140;
	const int32 height = 90;
	std::vector<uint32> pixels((size_t)width * height);
	for (int32 y = 0; y < height; y++) {
		for (int32 x = 0; x < width; x++)
			pixels[(size_t)y * width + x] = PatternPixel(x, y, width, height);
	}
	fBeforeShow = [&](BackendWindow* window) {
		window->Present(pixels.data(), width, height, width, 0, 0,
			width - 1, height - 1);
	};
	Opened opened = Open({ .frame = BRect(60, 70, 60 + width - 1,
		70 + height - 1) });
	fBeforeShow = nullptr;
	ASSERT_NE(opened.id, 0ul);
	std::string mismatch;
	EXPECT_TRUE(CaptureUntil(opened, [&](const XwdCapture& capture) {
		return ShowsPixels(capture, width, height, [&](int32 x, int32 y) {
			return PatternPixel(x, y, width, height); }, &mismatch);
	}, "first-content")) << mismatch << Shell("xwininfo -id " + Id(opened.id)) << Shell("xprop -id " + Id(opened.id)) << Shell("pgrep -a openbox; xprop -root");

	// Exposures after the first one are the kit's to answer again.
	size_t mark = opened.log->Mark();
	opened.window->Hide();
	opened.window->Show();
	EXPECT_TRUE(opened.log->WaitFor(mark, Event::kExpose));
}
