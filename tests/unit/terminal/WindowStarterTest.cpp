// Whether a started program opened the window, told by the marker and
// how the program ended; real programs, run by the real shell.
#include <gtest/gtest.h>

#include <unistd.h>

#include "CaseName.h"
#include "TestFolder.h"
#include "TestShell.h"
#include "WindowStarter.h"

namespace {

// Long enough for a shell to start, short enough for a test.
const int kPatience = 1500;

struct StartCase {
	const char* name;
	// The emulator: a shell command; $1 is the marker.
	const char* script;
	bool opened;
	// What the failure says, in part.
	const char* failure;
};

void
PrintTo(const StartCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const StartCase kCases[] = {
	{"leaves_the_marker", ": > \"$1\"; sleep 0.2", true, ""},
	{"leaves_it_and_fails_later", ": > \"$1\"; exit 3", true, ""},
	{"hands_it_to_a_server", "(sleep 0.3; : > \"$1\") & exit 0", true, ""},
	{"still_starting_at_the_end", "sleep 5", true, ""},
	{"unknown_option",
		"echo 'usage: emu [-T title]'; echo 'emu: Unknown option -Q' >&2;"
		" echo 'try emu --help'; exit 2", false, "emu: Unknown option -Q"},
	{"says_nothing", "exit 7", false, "exit status 7"},
	{"last_line_without_trouble_words", "echo one; echo two; exit 1", false,
		"two"},
	{"killed", "kill -9 $$", false, "ended by signal"},
	{"ends_without_running_it", "echo 'server: ok'; exit 0", false,
		"ended without running the script: server: ok"},
	{"control_characters_in_what_it_says",
		"printf 'error: \\033[2Jgone\\n'; exit 1", false, "error: [2Jgone"},
};

class WindowStarterTest : public testing::TestWithParam<StartCase> {};

}


TEST_P(WindowStarterTest, TellsAnOpenedWindowFromAFailedStart)
{
	const StartCase& test = GetParam();
	TestFolder folder;
	std::string marker = folder / "started";
	WindowStarter starter(marker, kPatience);
	std::string failure;
	bool opened = starter.Start({"/bin/sh", "-c", test.script, "emu", marker},
		failure);
	EXPECT_EQ(opened, test.opened) << failure;
	if (!test.opened) {
		EXPECT_NE(failure.find(test.failure), std::string::npos) << failure;
	}
}


INSTANTIATE_TEST_SUITE_P(Rows, WindowStarterTest, testing::ValuesIn(kCases),
	CaseName<StartCase>);


TEST(WindowStarterStartTest, AProgramThatCannotRunFails)
{
	TestFolder folder;
	WriteFile(folder / "not-executable", "#!/bin/sh\n");
	WindowStarter starter(folder / "started", kPatience);
	std::string failure;
	EXPECT_FALSE(starter.Start({folder / "not-executable"}, failure));
	EXPECT_NE(failure.find("cannot be started"), std::string::npos) << failure;
}


// The output is a file of its own, not the stand-in's: nothing of the
// stand-in's standard files is open in the emulator.
TEST(WindowStarterStartTest, TheEmulatorHoldsNoneOfOurFiles)
{
	TestFolder folder;
	std::string marker = folder / "started";
	WindowStarter starter(marker, kPatience);
	std::string failure;
	ASSERT_TRUE(starter.Start({"/bin/sh", "-c",
		"readlink /proc/$$/fd/0 /proc/$$/fd/2 > \"$1.fds\"; : > \"$1\"",
		"emu", marker}, failure)) << failure;
	std::string fds;
	for (int i = 0; i < 100 && fds.empty(); i++) {
		usleep(20000);
		fds = ReadFile(marker + ".fds");
	}
	EXPECT_EQ(fds.substr(0, fds.find('\n')), "/dev/null");
	EXPECT_NE(fds.find("memfd:"), std::string::npos) << fds;
}


TEST(WindowStarterStartTest, TheTroubleLineIsCutAtAReadableLength)
{
	std::string line = WindowStarter::TroubleLine("error: "
		+ std::string(300, 'x') + "\xc3\xa9\n");
	EXPECT_LE(line.size(), 160u);
	EXPECT_EQ(line.substr(0, 7), "error: ");
	std::string accented = WindowStarter::TroubleLine("error: "
		+ std::string(152, 'x') + "\xc3\xa9\xc3\xa9");
	EXPECT_EQ(accented, "error: " + std::string(152, 'x'));
}
