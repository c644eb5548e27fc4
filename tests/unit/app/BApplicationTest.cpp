
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <Application.h>
#include <ApplicationPrivate.h>
#include <Message.h>
#include <ResourceBlob.h>
#include <Roster.h>
#include <Window.h>

#include "TestFolder.h"
#include "TestShell.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

const char kSignature[] = "application/x-vnd.Mossgate-KitTest";
const char kArgsOutVariable[] = "MOSSGATE_TEST_ARGS_OUT";
// ComparesItsOwnSignature spells this name out in its shell command, so the two must change
// together.
const char kSignatureOutVariable[] = "MOSSGATE_TEST_SIGNATURE_OUT";

class RecordingApp : public BApplication {
public:
	RecordingApp() : BApplication(kSignature) {}

	void ArgvReceived(int32 argc, char** argv) override
	{
		// A space goes before each argument, so an empty one still shows: "prog" and "" give "argv
		// prog " with a trailing space.
		std::string line = "argv";
		for (int32 i = 0; i < argc; i++)
			line += std::string(" ") + argv[i];
		fEvents.push_back(line);
	}

	void ReadyToRun() override
	{
		// Logged before the posting, and posted only now, so the test's messages are sure to come
		// after "ready".
		fEvents.push_back("ready");
		for (uint32 what : fPostAtStart)
			PostMessage(what);
	}

	void AboutRequested() override { fEvents.push_back("about"); }

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case 'othr':
				fEvents.push_back("other");
				break;
			default:
				BApplication::MessageReceived(message);
				break;
		}
	}

	bool QuitRequested() override
	{
		fEvents.push_back("quit?");
		return BApplication::QuitRequested();
	}

	std::vector<std::string> fEvents;
	std::vector<uint32> fPostAtStart;
};


// A window that logs being asked and deleted. "Running" ones get their
// thread from Run(), as a shown window does, without needing a display.
class TestWindow : public BWindow {
public:
	TestWindow(std::vector<std::string>* log, const char* name, bool agree)
		: BWindow(BRect(0, 0, 99, 99), name, B_TITLED_WINDOW, 0),
		  fLog(log), fAgree(agree) {}

	~TestWindow() override
	{
		fLog->push_back(std::string("deleted ") + Name());
	}

	bool QuitRequested() override
	{
		// The lock state is noted at the moment of asking, which lets a test prove that the caller
		// held the window's lock.
		fLog->push_back(std::string("asked ") + Name()
			+ (IsLocked() ? " locked" : " unlocked"));
		return fAgree;
	}

	// Borrowed: the destructor writes to it too, so the log must outlive the window.
	std::vector<std::string>* fLog;
	// Atomic because a test changes it from another thread while the application may be asking.
	std::atomic<bool> fAgree;
};


TEST(BApplicationTest, CommandLineReachesArgvBeforeReadyToRun)
{
	struct Case {
		std::vector<const char*> args;
		const char* firstEvent;
	} cases[] = {
		{{"prog", "ftp://a", "b c"}, "argv prog ftp://a b c"},
		{{"prog", ""}, "argv prog "},
		{{"prog"}, "ready"},
	};
	for (const Case& c : cases) {
		RecordingApp app;
		EXPECT_EQ(be_app, &app);
		EXPECT_EQ(app.InitCheck(), B_OK);
		ApplicationPrivate::SetCommandLine(&app, c.args.size(), c.args.data());
		app.fPostAtStart = {B_ABOUT_REQUESTED, 'othr', B_QUIT_REQUESTED};
		EXPECT_EQ(app.Run(), find_thread(NULL));
		EXPECT_EQ(app.Thread(), find_thread(NULL));
		ASSERT_FALSE(app.fEvents.empty());
		EXPECT_EQ(app.fEvents.front(), c.firstEvent);
		std::vector<std::string> tail(app.fEvents.end() - 4,
			app.fEvents.end());
		EXPECT_EQ(tail, (std::vector<std::string>{"ready", "about", "other",
			"quit?"}));
	}
	EXPECT_EQ(be_app, nullptr);
}


TEST(BApplicationTest, ArgvMessagesReachArgvReceived)
{
	RecordingApp app;
	const char* args[] = {"prog"};
	ApplicationPrivate::SetCommandLine(&app, 1, args);
	BMessage argv(B_ARGV_RECEIVED);
	argv.AddString("argv", "app");
	argv.AddString("argv", "telnet://host");
	argv.AddString("argv", "ignored");
	argv.AddInt32("argc", 2);
	app.PostMessage(&argv);
	app.PostMessage(B_QUIT_REQUESTED);
	app.Run();
	EXPECT_EQ(app.fEvents, (std::vector<std::string>{"ready",
		"argv app telnet://host", "quit?"}));
}


// Windows are asked in turn, each locked; a refusal keeps the application
// running, and those that agreed are gone.
TEST(BApplicationTest, QuitAsksEveryWindow)
{
	std::vector<std::string> log;
	RecordingApp* app = new RecordingApp;
	const char* args[] = {"prog"};
	ApplicationPrivate::SetCommandLine(app, 1, args);
	TestWindow* hidden = new TestWindow(&log, "hidden", true);
	TestWindow* running = new TestWindow(&log, "running", true);
	running->Run();
	TestWindow* stubborn = new TestWindow(&log, "stubborn", false);
	TestWindow* last = new TestWindow(&log, "last", true);
	EXPECT_EQ(app->CountWindows(), 4);
	EXPECT_EQ(app->WindowAt(0), hidden);
	EXPECT_EQ(app->WindowAt(1), running);
	EXPECT_EQ(app->WindowAt(3), last);
	EXPECT_EQ(app->WindowAt(4), nullptr);

	std::thread quitter([&] {
		app->PostMessage(B_QUIT_REQUESTED);
		for (int i = 0; i < 500 && app->CountWindows() > 2; i++)
			std::this_thread::sleep_for(10ms);
		std::this_thread::sleep_for(50ms);
		stubborn->fAgree = true;
		app->PostMessage(B_QUIT_REQUESTED);
	});
	app->Run();
	quitter.join();

	EXPECT_EQ(log, (std::vector<std::string>{
		"asked hidden locked", "deleted hidden",
		"asked running locked", "deleted running",
		"asked stubborn locked",
		"asked stubborn locked", "deleted stubborn",
		"asked last locked", "deleted last"}));
	EXPECT_EQ(app->CountWindows(), 0);
	delete app;
}


// Closing the window quits the application, as the programs do: the
// window's own thread quits it while the application asks its windows.
// With a delay, the application is already waiting for the window's lock
// when the window lets go of it to delete itself.
class ClosingWindow : public TestWindow {
public:
	ClosingWindow(std::vector<std::string>* log, int delayMs = 0)
		: TestWindow(log, "closing", true), fDelayMs(delayMs) {}

	bool QuitRequested() override
	{
		// Posted before the sleep, so that the application has the delay to reach this window's
		// lock. Nothing is logged here, because how often the window is asked depends on timing;
		// the deletion is what counts.
		be_app->PostMessage(B_QUIT_REQUESTED);
		std::this_thread::sleep_for(std::chrono::milliseconds(fDelayMs));
		return true;
	}

private:
	int fDelayMs;
};


TEST(BApplicationTest, WindowThatClosesItselfQuitsTheApp)
{
	for (int round = 0; round < 60; round++) {
		std::vector<std::string> log;
		RecordingApp* app = new RecordingApp;
		const char* args[] = {"prog"};
		ApplicationPrivate::SetCommandLine(app, 1, args);
		ClosingWindow* window = new ClosingWindow(&log, round % 3);
		window->Run();
		// Closed while the application's loop runs, as a person does.
		std::thread closer([window, round] {
			if (round % 2 == 1)
				std::this_thread::sleep_for(std::chrono::milliseconds(5));
			window->PostMessage(B_QUIT_REQUESTED);
		});
		app->Run();
		closer.join();
		// The window is gone once the application is: it either went by
		// itself or the application waited for it.
		delete app;
		ASSERT_EQ(log, std::vector<std::string>{"deleted closing"})
			<< "round " << round;
	}
}


TEST(BApplicationTest, DeletesWindowsLeftAtTheEnd)
{
	std::vector<std::string> log;
	RecordingApp* app = new RecordingApp;
	new TestWindow(&log, "idle", true);
	TestWindow* running = new TestWindow(&log, "busy", true);
	running->Run();
	// The application never ran, so its destructor alone has to delete the idle window and the one
	// with a running thread.
	delete app;
	// Sorted because the test leaves the order of deletion open.
	std::sort(log.begin(), log.end());
	EXPECT_EQ(log, (std::vector<std::string>{"deleted busy", "deleted idle"}));
}



// Runs this test binary again with odd arguments; in that child the app
// writes what reached ArgvReceived, NUL-separated, to a file.
TEST(BApplicationTest, TakesTheProcessCommandLine)
{
	// The child gets the same filter and so enters this same test; it must return before the code
	// that would start yet another child.
	const char* out = getenv(kArgsOutVariable);
	if (out != NULL) {
		struct ChildApp : public RecordingApp {
			void ArgvReceived(int32 argc, char** argv) override
			{
				std::string bytes;
				// The length plus one takes the closing NUL along, so an empty argument still
				// leaves a byte in the file.
				for (int32 i = 0; i < argc; i++)
					bytes.append(argv[i], strlen(argv[i]) + 1);
				std::ofstream(getenv(kArgsOutVariable), std::ios::binary)
					<< bytes;
			}
		} app;
		app.fPostAtStart = {B_QUIT_REQUESTED};
		app.Run();
		return;
	}

	std::string exe = Executable();
	ASSERT_FALSE(exe.empty());
	TestFolder folder;
	std::string outPath = folder / "args";
	setenv(kArgsOutVariable, outPath.c_str(), 1);

	// The filter keeps the child to this one test. The rest are arguments that splitting at spaces
	// or a shell would spoil: an empty one, spaces, quotes, a command substitution, and non-ASCII
	// bytes with a tab.
	std::vector<std::string> args = {exe,
		"--gtest_filter=BApplicationTest.TakesTheProcessCommandLine", "",
		"two words", "'$(touch x)'", "\xc3\xa9\t"};
	std::vector<char*> argv;
	for (std::string& arg : args)
		argv.push_back(arg.data());
	argv.push_back(NULL);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
		O_WRONLY, 0);
	pid_t child;
	ASSERT_EQ(posix_spawn(&child, exe.c_str(), &actions, NULL, argv.data(), environ),
		0);
	posix_spawn_file_actions_destroy(&actions);
	// The child has its copy of the environment by now; left set, the variable would send a
	// repeated run in this process down the child's branch.
	unsetenv(kArgsOutVariable);
	int status;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

	std::string expected;
	// GoogleTest takes its own flags out of the argv it is given, but the filter is expected here:
	// the application has to see the command line as the process got it.
	for (const std::string& arg : args)
		expected.append(arg.c_str(), arg.size() + 1);
	EXPECT_EQ(ReadFile(outPath), expected);
}


TEST(BApplicationTest, ReportsAppInfo)
{
	RecordingApp app;
	app_info info;
	ASSERT_EQ(app.GetAppInfo(&info), B_OK);
	EXPECT_STREQ(info.signature, kSignature);
	EXPECT_EQ(info.team, getpid());
	EXPECT_EQ(info.thread, find_thread(NULL));
	EXPECT_EQ(info.flags, (uint32)B_MULTIPLE_LAUNCH);
	std::string exe = Executable();
	ASSERT_FALSE(exe.empty());
	ASSERT_NE(info.ref.name, nullptr);
	EXPECT_EQ(info.ref.name, exe.substr(exe.rfind('/') + 1));
	EXPECT_EQ(std::string(info.ref.directory_path()) + "/" + info.ref.name,
		exe);
	EXPECT_EQ(app.GetAppInfo(NULL), B_BAD_VALUE);

	app_info running;
	EXPECT_EQ(be_roster->GetRunningAppInfo(getpid(), &running), B_OK);
	EXPECT_STREQ(running.signature, kSignature);
}


TEST(BApplicationTest, ChecksTheSignature)
{
	struct Case {
		const char* signature;
		status_t expected;
	} cases[] = {
		{kSignature, B_OK},
		{"APPLICATION/x-vnd.other", B_OK},
		{"text/plain", B_BAD_VALUE},
		{NULL, B_BAD_VALUE},
	};
	for (const Case& c : cases) {
		// A value that no row expects, so a constructor that leaves the status unwritten fails.
		status_t error = 1;
		BApplication app(c.signature, &error);
		EXPECT_EQ(error, c.expected) << (c.signature ? c.signature : "null");
		EXPECT_EQ(app.InitCheck(), c.expected);
	}
}


// Runs a copy of this test binary that carries a signature and launch
// flags among its resources; the copy reports what its applications saw.
TEST(BApplicationTest, ComparesItsOwnSignature)
{
	struct Case {
		const char* signature;
		status_t expected;
	} cases[] = {
		{kSignature, B_OK},
		{"application/X-VND.MOSSGATE-KITTEST", B_OK},
		{"application/x-vnd.Mossgate-Other", B_MISMATCHED_VALUES},
	};
	const uint32 kFlags = B_EXCLUSIVE_LAUNCH | B_ARGV_ONLY;

	if (const char* out = getenv(kSignatureOutVariable)) {
		std::ofstream report(out);
		for (const Case& c : cases) {
			BApplication app(c.signature);
			app_info info;
			status_t infoStatus = app.GetAppInfo(&info);
			report << app.InitCheck() << " " << infoStatus << " "
				<< info.flags << "\n";
		}
		return;
	}

	std::string exe = Executable();
	ASSERT_FALSE(exe.empty());
	TestFolder folder;
	std::string blobPath = folder / "blob";
	std::string copy = folder / "signed";
	std::string outPath = folder / "report";
	std::string errPath = folder / "stderr";

	ResourceBlob blob;
	// sizeof counts the closing NUL, so it is stored with the signature.
	blob.Add(B_MIME_STRING_TYPE, 1, "BEOS:APP_SIG", kSignature,
		sizeof(kSignature));
	// The lowest byte comes first and the cast keeps only that one, so kFlags has to stay below
	// 256.
	uint8 flags[4] = {(uint8)kFlags, 0, 0, 0};
	blob.Add(B_APP_FLAGS_TYPE, 1, "BEOS:APP_FLAGS", flags, sizeof(flags));
	std::vector<uint8> bytes = blob.Flatten();
	ASSERT_TRUE(WriteFile(blobPath, std::string(bytes.begin(), bytes.end())));
	// objcopy writes the extended program to a new file and leaves the running one as it is. Only
	// exe is quoted, since the other paths lie under the test folder, whose name has no spaces.
	std::string command = "objcopy --add-section .rsrc_data=" + blobPath
		+ " '" + exe + "' " + copy;
	ASSERT_EQ(system(command.c_str()), 0) << command;

	std::string run = "MOSSGATE_TEST_SIGNATURE_OUT=" + outPath + " " + copy
		+ " --gtest_filter=BApplicationTest.ComparesItsOwnSignature"
		" >/dev/null 2>" + errPath;
	EXPECT_EQ(system(run.c_str()), 0) << ReadFile(errPath);

	std::string expected;
	// The 0 is B_OK from GetAppInfo: even the row whose signature does not match must still report
	// its info and the flags from the resources.
	for (const Case& c : cases)
		expected += std::to_string(c.expected) + " 0 " + std::to_string(kFlags)
			+ "\n";
	EXPECT_EQ(ReadFile(outPath), expected);
	EXPECT_EQ(ReadFile(errPath), "");
}

}
