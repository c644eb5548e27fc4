// The X11 module's windows under a reparenting window manager, on a
// private X server.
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
			prctl(PR_SET_PDEATHSIG, SIGTERM);
			int null = open("/dev/null", O_RDWR);
			dup2(null, 1);
			dup2(null, 2);
			execlp("openbox", "openbox", (char*)NULL);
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
			probe->Hide();
		}
		return false;
	}

	virtual void TearDown()
	{
		if (fManager > 0) {
			kill(fManager, SIGTERM);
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
	EXPECT_EQ(resized.width, 400);
	EXPECT_EQ(resized.height, 99);
}


TEST_F(X11WindowManagerTest, ContentGivenBeforeShowIsThereWhenFramed)
{
	ExpectFirstContentAtMap();
}


TEST_F(X11WindowManagerTest, ActivateAsksTheManager)
{
	Opened first = Open({ .frame = BRect(100, 100, 299, 199) });
	Opened second = Open({ .frame = BRect(400, 100, 599, 199) });
	ASSERT_TRUE(Framed(first));
	ASSERT_TRUE(Framed(second));
	ASSERT_TRUE(Focus(second));
	EXPECT_TRUE(Focus(first));
	EXPECT_TRUE(Eventually([&]() {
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
	snprintf(transient, sizeof(transient), "window id # 0x%lx", first.id);
	EXPECT_NE(Shell("xprop -id " + Id(alert.id) + " WM_TRANSIENT_FOR").find(
		transient), std::string::npos);
	EXPECT_TRUE(Framed(alert));
}
