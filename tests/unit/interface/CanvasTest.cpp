#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include <Bitmap.h>
#include <Box.h>
#include <Canvas.h>
#include <View.h>
#include <Window.h>
#include <WindowPrivate.h>

#include "CaseName.h"

// Lies outside the unnamed namespace because GoogleTest finds it through the namespace of
// rgb_color. The casts print the channels as numbers, not as characters.
void
PrintTo(const rgb_color& color, std::ostream* stream)
{
	*stream << "(" << (int)color.red << "," << (int)color.green << ","
		<< (int)color.blue << "," << (int)color.alpha << ")";
}


namespace {

const rgb_color kRed = { 255, 0, 0, 255 };
const rgb_color kGreen = { 0, 255, 0, 255 };
const rgb_color kBlue = { 0, 0, 255, 255 };
const rgb_color kWhite = { 255, 255, 255, 255 };
const rgb_color kBlack = { 0, 0, 0, 255 };
// The window's own background, expected wherever no view has drawn.
const rgb_color kPanel = { 216, 216, 216, 255 };

typedef std::function<void(BView* view)> DrawFunction;

// Lets a test supply its drawing as a function, which gets the view itself so that it can set
// colours and modes.
class DrawingView : public BView {
public:
	DrawingView(BRect frame, DrawFunction draw)
		: BView(frame, "drawing", B_FOLLOW_NONE, B_WILL_DRAW), fDraw(draw) {}

	virtual void Draw(BRect) { fDraw(this); }

	DrawFunction fDraw;
};

// Counted from the top left of the window, not of the view that draws.
struct Pixel {
	int32 x;
	int32 y;
	rgb_color color;
};

struct DrawCase {
	const char* name;
	BRect frame;
	rgb_color viewColor;
	DrawFunction draw;
	std::vector<Pixel> expected;
};

void
PrintTo(const DrawCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// The list is built on the first call and lives until the program ends, so the reference stays
// good.
const std::vector<DrawCase>&
DrawCases()
{
	static const std::vector<DrawCase> cases = {
		{ "fill_clipped_to_view", BRect(10, 5, 29, 14), kBlue,
			[](BView* view) {
				view->SetHighColor(kRed);
				// The view starts at (10, 5), so its part from (0, 0) to (4, 4) is (10, 5) to (14,
				// 9) in the window. What lies left of and above the view must be cut off, which
				// pixel (9, 5) checks.
				view->FillRect(BRect(-5, -5, 4, 4));
			},
			{ { 10, 5, kRed }, { 14, 9, kRed }, { 15, 10, kBlue },
				{ 9, 5, kPanel }, { 29, 14, kBlue }, { 30, 14, kPanel } } },
		{ "pattern_over_skips_low", BRect(0, 0, 9, 9), kWhite,
			[](BView* view) {
				view->SetHighColor(kRed);
				view->SetLowColor(kGreen);
				// In this mode the pattern's low pixels are left out, so the white background
				// shows between the red ones.
				view->SetDrawingMode(B_OP_OVER);
				view->FillRect(view->Bounds(), B_MIXED_COLORS);
			},
			{ { 0, 0, kRed }, { 1, 0, kWhite }, { 0, 1, kWhite },
				{ 1, 1, kRed } } },
		{ "pattern_copy_uses_low", BRect(0, 0, 9, 9), kWhite,
			[](BView* view) {
				view->SetHighColor(kRed);
				view->SetLowColor(kGreen);
				// No mode is set, so the default copies both colours and the low pixels come out
				// green.
				view->FillRect(view->Bounds(), B_MIXED_COLORS);
			},
			{ { 0, 0, kRed }, { 1, 0, kGreen }, { 0, 1, kGreen } } },
		{ "solid_low", BRect(0, 0, 9, 9), kWhite,
			[](BView* view) {
				view->SetLowColor(kGreen);
				view->FillRect(BRect(0, 0, 2, 2), B_SOLID_LOW);
			},
			{ { 2, 2, kGreen }, { 3, 3, kWhite } } },
		{ "stroke_rect", BRect(0, 0, 19, 19), kWhite,
			[](BView* view) { view->StrokeRect(BRect(2, 2, 8, 6)); },
			{ { 2, 2, kBlack }, { 8, 6, kBlack }, { 5, 2, kBlack },
				{ 2, 4, kBlack }, { 5, 4, kWhite }, { 9, 6, kWhite } } },
		{ "stroke_diagonal", BRect(0, 0, 19, 19), kWhite,
			[](BView* view) {
				view->StrokeLine(BPoint(0, 0), BPoint(9, 9));
				// Both ends are far outside the view; the line must be cut to columns 0 to 19, not
				// walked pixel by pixel from end to end.
				view->StrokeLine(BPoint(-1e9f, 15), BPoint(1e9f, 15));
			},
			{ { 0, 0, kBlack }, { 5, 5, kBlack }, { 9, 9, kBlack },
				{ 5, 4, kWhite }, { 10, 10, kWhite }, { 0, 15, kBlack },
				{ 19, 15, kBlack } } },
		{ "scrolled_origin", BRect(5, 5, 14, 14), kWhite,
			[](BView* view) {
				// Scrolling moves the view's coordinates, not its frame: (100, 100) now falls on
				// the view's top left, (5, 5) in the window.
				view->ScrollTo(BPoint(100, 100));
				view->SetHighColor(kRed);
				view->FillRect(BRect(100, 100, 101, 101));
			},
			{ { 5, 5, kRed }, { 6, 6, kRed }, { 7, 7, kWhite } } },
		{ "absurd_values", BRect(0, 0, 9, 9), kWhite,
			[](BView* view) {
				view->SetHighColor(kRed);
				view->FillRect(BRect(NAN, NAN, NAN, NAN));
				// Infinite sides are cut to the view and fill row 3, while rectangles and lines
				// with NaN draw nothing.
				view->FillRect(BRect(-INFINITY, 3, INFINITY, 3));
				view->StrokeLine(BPoint(NAN, 0), BPoint(INFINITY, NAN));
				view->MovePenTo(NAN, INFINITY);
				view->DrawString("x");
			},
			{ { 0, 3, kRed }, { 9, 3, kRed }, { 5, 5, kWhite },
				{ 0, 0, kWhite } } },
		// A circle of radius 5 in a 10 x 10 box: 10 of the 16 samples of
		// pixel (1, 1) fall inside it, so it gets 10/16 of the red.
		{ "ellipse_blends_its_edge", BRect(0, 0, 11, 11), kWhite,
			[](BView* view) {
				view->SetHighColor(kRed);
				// The frame includes column 9, so the circle touches columns 0 and 9 and leaves 10
				// white. At (1, 1) green and blue keep 6/16 of 255, which rounds to 96.
				view->FillEllipse(BRect(0, 0, 9, 9));
			},
			{ { 5, 5, kRed }, { 0, 5, kRed }, { 5, 9, kRed }, { 0, 0, kWhite },
				{ 9, 9, kWhite }, { 10, 5, kWhite },
				{ 1, 1, { 255, 96, 96, 255 } } } },
	};
	return cases;
}

class CanvasDrawTest : public testing::TestWithParam<DrawCase> {};

BWindow*
NewWindow()
{
	// Both edges count, so 100 to 149 by 100 to 129 makes a canvas of 50 x 30.
	return new BWindow(BRect(100, 100, 149, 129), "canvas", B_TITLED_WINDOW,
		0);
}

// Quit() wants the window locked and deletes it along with its views, so read the canvas and the
// views before calling this.
void
QuitWindow(BWindow* window)
{
	window->Lock();
	window->Quit();
}

}


TEST_P(CanvasDrawTest, DrawsExpectedPixels)
{
	const DrawCase& test = GetParam();
	BWindow* window = NewWindow();
	DrawingView* view = new DrawingView(test.frame, test.draw);
	view->SetViewColor(test.viewColor);
	window->AddChild(view);
	WindowPrivate::RenderToCanvas(window);
	const Canvas* canvas = WindowPrivate::GetCanvas(window);
	ASSERT_NE(canvas, (const Canvas*)NULL);
	ASSERT_EQ(canvas->Width(), 50);
	ASSERT_EQ(canvas->Height(), 30);
	for (const Pixel& pixel : test.expected) {
		EXPECT_EQ(canvas->ColorAt(pixel.x, pixel.y), pixel.color)
			<< "at " << pixel.x << "," << pixel.y;
	}
	QuitWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Operations, CanvasDrawTest,
	testing::ValuesIn(DrawCases()),
	CaseName<DrawCase>);


TEST(CanvasTest, ChildrenAreClippedToTheirParent)
{
	BWindow* window = NewWindow();
	BView* parent = new BView(BRect(10, 10, 19, 19), "parent", B_FOLLOW_NONE,
		0);
	parent->SetViewColor(kBlue);
	DrawingView* child = new DrawingView(BRect(5, 5, 30, 30), [](BView* view) {
		view->SetHighColor(kRed);
		view->FillRect(view->Bounds());
	});
	parent->AddChild(child);
	window->AddChild(parent);
	WindowPrivate::RenderToCanvas(window);
	const Canvas* canvas = WindowPrivate::GetCanvas(window);
	EXPECT_EQ(canvas->ColorAt(14, 14), kBlue);
	EXPECT_EQ(canvas->ColorAt(15, 15), kRed);
	EXPECT_EQ(canvas->ColorAt(19, 19), kRed);
	EXPECT_EQ(canvas->ColorAt(20, 20), kPanel);
	EXPECT_EQ(canvas->ColorAt(25, 15), kPanel);
	QuitWindow(window);
}


namespace {

// rightIsBackground tells whether the transparent half lets the view's green through or is
// painted.
struct BitmapCase {
	const char* name;
	color_space space;
	drawing_mode mode;
	bool rightIsBackground;
};

void
PrintTo(const BitmapCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// Only copy mode paints the transparent index, as the palette colour stored under it.
const BitmapCase kBitmapCases[] = {
	{ "cmap8_over", B_CMAP8, B_OP_OVER, true },
	{ "cmap8_copy", B_CMAP8, B_OP_COPY, false },
	{ "rgba32_over", B_RGBA32, B_OP_OVER, true },
	{ "rgba32_alpha", B_RGBA32, B_OP_ALPHA, true },
	{ "rgb32_over", B_RGB32, B_OP_OVER, true },
};

// A 4 x 4 bitmap, red on the left half and transparent on the right.
BBitmap*
HalfTransparentBitmap(color_space space)
{
	// The caller deletes the bitmap.
	BBitmap* bitmap = new BBitmap(BRect(0, 0, 3, 3), space);
	uint8* bits = (uint8*)bitmap->Bits();
	for (int32 y = 0; y < 4; y++) {
		uint8* row = bits + y * bitmap->BytesPerRow();
		for (int32 x = 0; x < 4; x++) {
			bool left = x < 2;
			if (space == B_CMAP8) {
				row[x] = left ? index_for_color(kRed)
					: (uint8)B_TRANSPARENT_MAGIC_CMAP8;
				continue;
			}
			rgb_color color = left ? kRed : B_TRANSPARENT_32_BIT;
			uint8* pixel = row + x * 4;
			pixel[0] = color.blue;
			pixel[1] = color.green;
			pixel[2] = color.red;
			// B_RGB32 has no alpha to go by, so the byte is 255 throughout and the colour alone
			// marks a pixel as transparent.
			pixel[3] = space == B_RGB32 ? 255 : color.alpha;
		}
	}
	return bitmap;
}

class CanvasBitmapTest : public testing::TestWithParam<BitmapCase> {};

}


TEST_P(CanvasBitmapTest, TransparentPixelsFollowTheMode)
{
	const BitmapCase& test = GetParam();
	BBitmap* bitmap = HalfTransparentBitmap(test.space);
	BWindow* window = NewWindow();
	DrawingView* view = new DrawingView(BRect(0, 0, 19, 19),
		[&](BView* target) {
			target->SetDrawingMode(test.mode);
			target->DrawBitmap(bitmap, BPoint(2, 2));
			// Scaled twice in each direction.
			target->DrawBitmap(bitmap, bitmap->Bounds(), BRect(10, 10, 17, 17));
		});
	view->SetViewColor(kGreen);
	window->AddChild(view);
	WindowPrivate::RenderToCanvas(window);
	const Canvas* canvas = WindowPrivate::GetCanvas(window);

	rgb_color magic = system_colors()->color_list[B_TRANSPARENT_MAGIC_CMAP8];
	magic.alpha = 255;
	rgb_color right = test.rightIsBackground ? kGreen : magic;
	EXPECT_EQ(canvas->ColorAt(2, 2), kRed);
	EXPECT_EQ(canvas->ColorAt(3, 5), kRed);
	EXPECT_EQ(canvas->ColorAt(4, 2), right);
	EXPECT_EQ(canvas->ColorAt(5, 5), right);
	EXPECT_EQ(canvas->ColorAt(6, 2), kGreen);
	EXPECT_EQ(canvas->ColorAt(13, 17), kRed);
	EXPECT_EQ(canvas->ColorAt(14, 10), right);
	EXPECT_EQ(canvas->ColorAt(17, 17), right);
	EXPECT_EQ(canvas->ColorAt(18, 17), kGreen);
	QuitWindow(window);
	delete bitmap;
}

INSTANTIATE_TEST_SUITE_P(Modes, CanvasBitmapTest,
	testing::ValuesIn(kBitmapCases),
	CaseName<BitmapCase>);


TEST(CanvasTest, TextIsDrawnInTheHighColor)
{
	BWindow* window = NewWindow();
	DrawingView* view = new DrawingView(BRect(0, 0, 49, 29), [](BView* target) {
		target->SetHighColor(kBlack);
		target->MovePenTo(2, 20);
		target->DrawString("W");
	});
	view->SetViewColor(kWhite);
	window->AddChild(view);
	WindowPrivate::RenderToCanvas(window);
	const Canvas* canvas = WindowPrivate::GetCanvas(window);
	int dark = 0;
	int32 right = 0;
	for (int32 y = 0; y < 30; y++) {
		for (int32 x = 0; x < 50; x++) {
			rgb_color color = canvas->ColorAt(x, y);
			if (color.red < 128) {
				dark++;
				EXPECT_LE(y, 20) << x << "," << y;
				EXPECT_GE(x, 1) << x << "," << y;
				right = x > right ? x : right;
			}
		}
	}
	EXPECT_GT(dark, 10);
	EXPECT_LE(right, 2 + (int32)view->StringWidth("W") + 1);
	EXPECT_FLOAT_EQ(view->PenLocation().x, 2 + view->StringWidth("W"));
	QuitWindow(window);
}


TEST(CanvasTest, DrawingOutsideARenderGoesToTheCanvasOrNowhere)
{
	BWindow* window = NewWindow();
	BBox* box = new BBox(BRect(0, 0, 19, 19), "box");
	window->AddChild(box);
	// No canvas yet: drawing goes nowhere and must not fail.
	box->SetHighColor(kRed);
	box->FillRect(box->Bounds());
	box->Draw(box->Bounds());
	EXPECT_EQ(WindowPrivate::GetCanvas(window), (const Canvas*)NULL);

	WindowPrivate::RenderToCanvas(window);
	const Canvas* canvas = WindowPrivate::GetCanvas(window);
	// The fancy border: a dark line outside a light one at the top left.
	EXPECT_LT(canvas->ColorAt(0, 0).red, kPanel.red);
	EXPECT_EQ(canvas->ColorAt(1, 1), kWhite);
	EXPECT_EQ(canvas->ColorAt(10, 10), kPanel);

	window->Lock();
	box->SetHighColor(kRed);
	box->FillRect(BRect(5, 5, 6, 6));
	window->Unlock();
	EXPECT_EQ(canvas->ColorAt(5, 5), kRed);
	EXPECT_EQ(canvas->ColorAt(7, 7), kPanel);

	BView loose(BRect(0, 0, 9, 9), "loose", 0, 0);
	loose.FillRect(loose.Bounds());
	loose.DrawString("nothing");
	QuitWindow(window);
}
