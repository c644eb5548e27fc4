/*
 * Checks how a BWindow works with its display backend, using fakes defined here. FakeBackend makes
 * a FakeWindow that records what it is told, and the test plays the user by calling the listener
 * the window handed over. The window answers from its own thread, so the test polls with
 * WaitUntil() before it compares. The last test runs an alert on the default backend, which has no
 * display.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

#include <Alert.h>
#include <DisplayBackend.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

namespace {

// Stands in for a display, which these tests cannot have.
class FakeWindow : public BackendWindow {
public:
	FakeWindow(const BackendWindowConfig& config,
		BackendWindowListener* listener)
		: fTitle(config.title), fFrame(config.frame), fListener(listener),
		  fShown(false), fPresents(0), fPresentWidth(0), fCorner(0) {}

	virtual void SetTitle(const char* title) { _Lock(); fTitle = title; }
	virtual void SetFrame(BRect frame) { _Lock(); fFrame = frame; }
	virtual void SetSizeLimits(float, float, float, float) {}
	virtual void Show() { fShown = true; }
	virtual void Hide() { fShown = false; }
	virtual void Activate() {}
	virtual void Present(const uint32* pixels, int32 width, int32, int32,
		int32 left, int32 top, int32, int32)
	{
		_Lock();
		fPresentWidth = width;
		// Only an update that starts at the top left can change the corner pixel; others leave the
		// last one in place.
		if (left == 0 && top == 0)
			fCorner = pixels[0];
		// Counted last, so a test that sees the count rise finds the width and corner already
		// stored.
		fPresents++;
	}

	std::unique_lock<std::mutex> _Lock()
		{ return std::unique_lock<std::mutex>(fLock); }

	std::mutex fLock;
	std::string fTitle;
	BRect fFrame;
	BackendWindowListener* fListener;
	std::atomic<bool> fShown;
	std::atomic<int> fPresents;
	std::atomic<int32> fPresentWidth;
	std::atomic<uint32> fCorner;
};

class FakeBackend : public DisplayBackend {
public:
	FakeBackend() : fWindow(NULL) {}

	virtual status_t InitCheck() const { return B_OK; }
	virtual BRect ScreenFrame() const { return BRect(0, 0, 1279, 1023); }
	virtual void Beep() {}
	// Keeps a pointer to the newest window for the test, but never deletes it.
	virtual BackendWindow* CreateWindow(const BackendWindowConfig& config,
		BackendWindowListener* listener)
	{
		fWindow = new FakeWindow(config, listener);
		return fWindow;
	}

	FakeWindow* fWindow;
};

// Reports its deletion through a flag that must outlive it. Its height is fixed, which the resize
// below relies on.
class WatchedWindow : public BWindow {
public:
	WatchedWindow(std::atomic<bool>* deleted)
		: BWindow(BRect(50, 60, 249, 159), "watched", B_TITLED_WINDOW,
			B_NOT_V_RESIZABLE),
		  fDeleted(deleted) {}
	virtual ~WatchedWindow() { *fDeleted = true; }

	std::atomic<bool>* fDeleted;
};

// Tries for about two seconds (1000 times 2000 microseconds). The condition is asked once more at
// the end, so it should stay true once it is.
template<typename Condition>
bool
WaitUntil(Condition condition)
{
	for (int tries = 0; tries < 1000 && !condition(); tries++)
		snooze(2000);
	return condition();
}

class DisplayBackendTest : public testing::Test {
protected:
	virtual void SetUp() { set_display_backend(&fBackend); }
	virtual void TearDown() { set_display_backend(NULL); }

	FakeBackend fBackend;
};

}


TEST_F(DisplayBackendTest, ShownWindowIsPresentedAndFollowsItsBackend)
{
	std::atomic<bool> deleted(false);
	WatchedWindow* window = new WatchedWindow(&deleted);
	BView* view = new BView(BRect(0, 0, 199, 99), "all", B_FOLLOW_ALL, 0);
	view->SetViewColor(make_color(10, 20, 30));
	window->AddChild(view);
	// The backend's window is not made until Show().
	EXPECT_EQ(fBackend.fWindow, (FakeWindow*)NULL);

	window->Show();
	FakeWindow* backend = fBackend.fWindow;
	ASSERT_NE(backend, (FakeWindow*)NULL);
	EXPECT_TRUE(backend->fShown);
	EXPECT_EQ(backend->fTitle, "watched");
	EXPECT_EQ(backend->fFrame, BRect(50, 60, 249, 159));
	ASSERT_TRUE(WaitUntil([&] { return backend->fPresents.load() > 0; }));
	EXPECT_EQ(backend->fPresentWidth.load(), 200);
	// The pixel is alpha, red, green and blue from the top byte down: 10, 20, 30 are 0a, 14, 1e.
	EXPECT_EQ(backend->fCorner.load(), 0xff0a141eu);

	window->SetSizeLimits(150, 300, 50, 500);
	backend->fListener->WindowMoved(BPoint(70, 80));
	// Asks for 400 x 400. The width is cut to the limit of 300, so the right edge is 70 + 300 =
	// 370. The height would be within its limit but may not change, so the bottom is 80 + 99 =
	// 179.
	backend->fListener->WindowResized(400, 400);
	ASSERT_TRUE(WaitUntil([&] {
		return window->Frame() == BRect(70, 80, 370, 179); }));
	// The window thread changes the frame first and its views after, all
	// under the window's lock.
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(view->Frame(), BRect(0, 0, 300, 99));
	window->Unlock();

	window->Hide();
	EXPECT_FALSE(backend->fShown);
	// The window deletes itself on its own thread after this, so only the flag may be looked at
	// from here on.
	backend->fListener->CloseRequested();
	EXPECT_TRUE(WaitUntil([&] { return deleted.load(); }));
}


TEST(AlertTest, GoWithoutDisplayReturnsAtOnce)
{
	// The NULL second label ends the list, so "Three" is ignored and one button remains.
	BAlert* alert = new BAlert("Title", "Text", "One", NULL, "Three");
	EXPECT_EQ(alert->CountButtons(), 1);
	EXPECT_STREQ(alert->ButtonLabel(0), "One");
	EXPECT_EQ(alert->ButtonLabel(1), (const char*)NULL);
	EXPECT_EQ(alert->Type(), B_INFO_ALERT);
	bigtime_t start = system_time();
	EXPECT_EQ(alert->Go(), B_ERROR);
	EXPECT_LT(system_time() - start, 1000000);
	EXPECT_EQ(display_backend()->InitCheck(), B_NO_DISPLAY);
}
