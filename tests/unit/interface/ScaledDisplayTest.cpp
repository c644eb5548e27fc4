#include <gtest/gtest.h>

#include <math.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>

#include <Bitmap.h>
#include <BitmapPrivate.h>
#include <Canvas.h>
#include <DisplayBackend.h>
#include <ScaledDisplay.h>
#include <View.h>
#include <Window.h>
#include <WindowPrivate.h>

#include "CaseName.h"
#include "FakeDisplay.h"

namespace {

const rgb_color kRed = { 255, 0, 0, 255 };
const rgb_color kBlue = { 0, 0, 255, 255 };
const rgb_color kWhite = { 255, 255, 255, 255 };
const rgb_color kBlack = { 0, 0, 0, 255 };

struct ScaleCase {
	const char* name;
	float scale;
};

void
PrintTo(const ScaleCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const ScaleCase kScales[] = {
	{ "x1_25", 1.25f },
	{ "x1_5", 1.5f },
	{ "x1_75", 1.75f },
	{ "x2", 2.0f },
	{ "x3", 3.0f },
};

int32
Rounded(float value)
{
	return (int32)floorf(value + 0.5f);
}

// A window whose only view draws what the test asks and records where
// the pointer went down.
class ScaledWindow : public BWindow {
public:
	class Surface : public BView {
	public:
		Surface(BRect frame, std::function<void(BView*)> draw)
			: BView(frame, "surface", B_FOLLOW_ALL, B_WILL_DRAW),
			  fDraw(draw) {}

		virtual void Draw(BRect)
		{
			if (fDraw)
				fDraw(this);
		}

		virtual void MouseDown(BPoint where) { fDown = where; }

		std::function<void(BView*)> fDraw;
		BPoint fDown;
	};

	ScaledWindow(BRect frame, std::function<void(BView*)> draw = NULL)
		: BWindow(frame, "scaled", B_TITLED_WINDOW, 0)
	{
		AddHandler(&fSync);
		fSurface = new Surface(Bounds(), draw);
		fSurface->SetViewColor(kWhite);
		AddChild(fSurface);
	}

	virtual ~ScaledWindow() { RemoveHandler(&fSync); }

	QueueSync fSync;
	Surface* fSurface;
};

class ScaledDisplayTest : public testing::TestWithParam<ScaleCase> {
protected:
	virtual void SetUp()
	{
		fBackend.reset(new FakeBackend(GetParam().scale));
		set_display_backend(fBackend.get());
	}

	virtual void TearDown() { set_display_backend(NULL); }

	std::shared_ptr<FakeWindowRecord> Show(BWindow* window)
	{
		window->Show();
		std::shared_ptr<FakeWindowRecord> record = fBackend->Newest(false);
		EXPECT_NE(record, nullptr);
		EXPECT_TRUE(WaitFor([&] {
			std::lock_guard<std::mutex> guard(record->lock);
			return record->width > 0; }));
		return record;
	}

	std::unique_ptr<FakeBackend> fBackend;
};

}


// What the backend is told is in its pixels; what it reports comes back
// in units, and a report of the very pixels it was sent leaves the frame
// as the program set it, as a window manager's confirmation would.
TEST_P(ScaledDisplayTest, FramesGoOutInPixelsAndComeBackInUnits)
{
	float s = GetParam().scale;
	ScaledWindow* window = new ScaledWindow(BRect(121, 91, 521, 224));
	window->SetSizeLimits(336, 800, 133, 133);
	std::shared_ptr<FakeWindowRecord> record = Show(window);
	{
		std::lock_guard<std::mutex> guard(record->lock);
		EXPECT_FLOAT_EQ(record->frame.left, 121 * s);
		EXPECT_FLOAT_EQ(record->frame.top, 91 * s);
		EXPECT_FLOAT_EQ(record->frame.Width() + 1, 401 * s);
		EXPECT_FLOAT_EQ(record->frame.Height() + 1, 134 * s);
		EXPECT_FLOAT_EQ(record->minWidth + 1, 337 * s);
		EXPECT_FLOAT_EQ(record->maxWidth + 1, 801 * s);
		EXPECT_FLOAT_EQ(record->maxHeight + 1, 134 * s);
		EXPECT_EQ(record->width, Rounded(401 * s));
		EXPECT_EQ(record->height, Rounded(134 * s));
	}
	record->Send([&](BackendWindowListener* listener) {
		listener->WindowMoved(BPoint(Rounded(121 * s), Rounded(91 * s)));
		listener->WindowResized(Rounded(401 * s) - 1, Rounded(134 * s) - 1);
	});
	ASSERT_TRUE(window->fSync.Sync());
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->Frame(), BRect(121, 91, 521, 224));
	window->Unlock();

	int32 width = Rounded(500 * s);
	record->Send([&](BackendWindowListener* listener) {
		listener->WindowMoved(BPoint(1001, 601));
		listener->WindowResized(width - 1, Rounded(134 * s) - 1);
	});
	ASSERT_TRUE(window->fSync.Sync());
	ASSERT_TRUE(window->Lock());
	EXPECT_FLOAT_EQ(window->Frame().left, 1001 / s);
	EXPECT_FLOAT_EQ(window->Frame().top, 601 / s);
	EXPECT_NEAR(window->Frame().Width(), width / s - 1, 1e-3);
	EXPECT_NEAR(window->Frame().Height(), 133, 1e-3);
	window->Quit();
}


TEST_P(ScaledDisplayTest, PointerAndScreenAreInUnits)
{
	float s = GetParam().scale;
	ScaledWindow* window = new ScaledWindow(BRect(10, 10, 109, 59));
	std::shared_ptr<FakeWindowRecord> record = Show(window);
	record->Send([&](BackendWindowListener* listener) {
		listener->MouseDown(BPoint(41, 21), B_PRIMARY_MOUSE_BUTTON, 0, 1);
		listener->MouseUp(BPoint(41, 21), 0, 0);
	});
	ASSERT_TRUE(window->fSync.Sync());
	ASSERT_TRUE(window->Lock());
	EXPECT_FLOAT_EQ(window->fSurface->fDown.x, 41 / s);
	EXPECT_FLOAT_EQ(window->fSurface->fDown.y, 21 / s);
	window->Quit();

	BRect screen = display_backend()->ScreenFrame();
	EXPECT_FLOAT_EQ(screen.Width() + 1, 1280 / s);
	EXPECT_FLOAT_EQ(screen.Height() + 1, 800 / s);
}


// A unit's rectangle covers whole pixels, neighbours share no pixel and
// leave none out, whatever the scale.
TEST_P(ScaledDisplayTest, UnitsTileThePixels)
{
	float s = GetParam().scale;
	ScaledWindow* window = new ScaledWindow(BRect(0, 0, 19, 3),
		[](BView* view) {
			for (int32 x = 0; x < 20; x++) {
				view->SetHighColor(x % 2 == 0 ? kRed : kBlue);
				view->FillRect(BRect(x, 1, x, 2));
			}
		});
	std::shared_ptr<FakeWindowRecord> record = Show(window);
	int32 top = Rounded(1 * s);
	int32 bottom = Rounded(3 * s) - 1;
	for (int32 x = 0; x < Rounded(20 * s); x++) {
		int32 unit = 0;
		while (Rounded((unit + 1) * s) <= x)
			unit++;
		uint32 expected = unit % 2 == 0 ? 0xffff0000u : 0xff0000ffu;
		EXPECT_EQ(record->PixelAt(x, top), expected) << "x " << x;
		EXPECT_EQ(record->PixelAt(x, bottom), expected) << "x " << x;
		EXPECT_EQ(record->PixelAt(x, top - 1), 0xffffffffu) << "x " << x;
		EXPECT_EQ(record->PixelAt(x, bottom + 1), 0xffffffffu) << "x " << x;
	}
	ASSERT_TRUE(window->Lock());
	window->Quit();
}


// Text is rendered at its size times the scale, not drawn at 1x and
// enlarged: it is as much higher, and its edges are finer than pixels
// doubled would be.
TEST_P(ScaledDisplayTest, TextIsRenderedAtTheScaledSize)
{
	float s = GetParam().scale;
	auto draw = [](BView* view) {
		view->SetHighColor(kBlack);
		view->DrawString("Hg", BPoint(4, 20));
	};
	auto inkHeight = [](std::function<uint32(int32, int32)> pixel,
			int32 width, int32 height, int32* edges) {
		int32 first = -1;
		int32 last = -1;
		*edges = 0;
		for (int32 y = 0; y < height; y++) {
			for (int32 x = 0; x < width; x++) {
				uint32 value = pixel(x, y) & 0xffffff;
				if (value != 0xffffff) {
					if (first < 0)
						first = y;
					last = y;
					if (value != 0)
						(*edges)++;
				}
			}
		}
		return first < 0 ? 0 : last - first + 1;
	};

	BWindow* plain = new ScaledWindow(BRect(0, 0, 39, 29), draw);
	WindowPrivate::RenderToCanvas(plain);
	const Canvas* canvas = WindowPrivate::GetCanvas(plain);
	int32 plainEdges;
	int32 plainHeight = inkHeight([&](int32 x, int32 y) {
		return canvas->PixelAt(x, y); }, 40, 30, &plainEdges);
	ASSERT_TRUE(plain->Lock());
	plain->Quit();
	ASSERT_GT(plainHeight, 8);

	ScaledWindow* window = new ScaledWindow(BRect(0, 0, 39, 29), draw);
	std::shared_ptr<FakeWindowRecord> record = Show(window);
	int32 edges;
	int32 height = inkHeight([&](int32 x, int32 y) {
		return record->PixelAt(x, y); }, Rounded(40 * s), Rounded(30 * s),
		&edges);
	EXPECT_NEAR(height, plainHeight * s, plainHeight * s / 10);
	// Antialiased edges grow with the outline's length, not its area.
	if (s >= 2) {
		EXPECT_LT(edges, plainEdges * s * s * 0.8);
	}
	ASSERT_TRUE(window->Lock());
	window->Quit();
}


namespace {

// Two colours in stripes one pixel wide: what an enlarged copy cannot
// show.
class StripedDetails : public BitmapDetailSource {
public:
	StripedDetails(std::atomic<int>* asked) : fAsked(asked) {}

	virtual BBitmap* MakeDetail(int32 width, int32 height)
	{
		(*fAsked)++;
		BBitmap* detail = new BBitmap(BRect(0, 0, width - 1, height - 1),
			B_RGB32);
		for (int32 y = 0; y < height; y++) {
			uint32* row = (uint32*)((uint8*)detail->Bits()
				+ y * detail->BytesPerRow());
			for (int32 x = 0; x < width; x++)
				row[x] = x % 2 == 0 ? 0xffff0000u : 0xff0000ffu;
		}
		return detail;
	}

private:
	std::atomic<int>* fAsked;
};

}


TEST_P(ScaledDisplayTest, BitmapsAreDrawnFromTheirDetail)
{
	float s = GetParam().scale;
	std::atomic<int> asked(0);
	BBitmap icon(BRect(0, 0, 3, 3), B_RGB32);
	memset(icon.Bits(), 0, icon.BitsLength());
	BitmapPrivate::SetDetailSource(&icon, new StripedDetails(&asked));
	ScaledWindow* window = new ScaledWindow(BRect(0, 0, 19, 9),
		[&](BView* view) { view->DrawBitmap(&icon, BPoint(2, 2)); });
	std::shared_ptr<FakeWindowRecord> record = Show(window);
	int32 left = Rounded(2 * s);
	int32 top = Rounded(2 * s);
	int32 side = Rounded(6 * s) - left;
	std::set<uint32> colors;
	for (int32 x = left; x < left + side; x++)
		colors.insert(record->PixelAt(x, top));
	EXPECT_EQ(colors, (std::set<uint32>{ 0xffff0000u, 0xff0000ffu }));
	EXPECT_EQ(record->PixelAt(left, top), 0xffff0000u);
	EXPECT_EQ(record->PixelAt(left + 1, top), 0xff0000ffu);

	ASSERT_TRUE(window->Lock());
	window->fSurface->Invalidate();
	window->UpdateIfNeeded();
	window->Quit();
	EXPECT_EQ(asked.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledDisplayTest,
	testing::ValuesIn(kScales), CaseName<ScaleCase>);


// Exposed pixels ask for every unit that has a part in them.
TEST(ScaledDisplayAreaTest, ExposedPixelsBecomeTheUnitsAroundThem)
{
	struct {
		BRect pixels;
		float scale;
		BRect units;
	} cases[] = {
		{ BRect(3, 3, 4, 4), 2, BRect(1, 1, 2, 2) },
		{ BRect(2, 2, 3, 3), 2, BRect(1, 1, 1, 1) },
		{ BRect(0, 0, 0, 0), 1.5f, BRect(0, 0, 0, 0) },
		{ BRect(2, 0, 2, 0), 1.5f, BRect(1, 0, 1, 0) },
		{ BRect(1, 5, 4, 9), 1.25f, BRect(0, 4, 3, 7) },
	};
	for (const auto& test : cases) {
		EXPECT_EQ(ScaledDisplay::AreaToUnits(test.pixels, test.scale),
			test.units) << test.scale;
	}
}


// A window shown at 1x is drawn in units, pixel for pixel as before.
TEST(ScaledDisplayAreaTest, AtOneTheBackendIsUsedAsItIs)
{
	FakeBackend backend(1.0f);
	set_display_backend(&backend);
	EXPECT_EQ(display_backend(), &backend);
	set_display_backend(NULL);
}
