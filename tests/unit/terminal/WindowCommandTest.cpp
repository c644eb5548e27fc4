// The words an emulator is started with, and what the window's command
// does with them in a real shell.
#include <gtest/gtest.h>

#include <vector>

#include "Candidate.h"
#include "CaseName.h"
#include "JoinedWords.h"
#include "TestFolder.h"
#include "TestShell.h"
#include "WindowCommand.h"

namespace {

const char* const kHostile = "Haul;Env=BASH_ENV=$(touch PWNED) `id` 'q\" \\";

struct ArgumentsCase {
	const char* name;
	CallingConvention convention;
	bool passesTitleOn;
	const char* title;
	// The words before the window's command, '|' between them.
	std::string words;
	// What the window's command is handed to set from inside.
	const char* escapeTitle;
};

void
PrintTo(const ArgumentsCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const ArgumentsCase kCases[] = {
	{"separate_title", {"-T", "-e", false, false}, false, "T",
		"prog|-T|T|-e", ""},
	{"joined_title", {"--title=", "-x", false, false}, false, "T",
		"prog|--title=T|-x", ""},
	{"no_command_option", {"--title", NULL, false, false}, false, "T",
		"prog|--title|T", ""},
	{"escape_only", {NULL, "-e", false, true}, false, "T", "prog|-e", "T"},
	{"hostile_title_is_one_word", {"-T", "-e", false, false}, false, kHostile,
		std::string("prog|-T|") + kHostile + "|-e", ""},
	{"launcher_with_app_id", {"--title=", "--", false, true, "--app-id="},
		true, "T", "prog|--title=T|--app-id=haulport|--", "T"},
	{"launcher_keeps_semicolons_from_options",
		{"--title=", "--", false, true, "--app-id="}, true, "a;b",
		"prog|--app-id=haulport|--", "a;b"},
	{"known_emulator_takes_semicolons", {"-T", "-e", false, false}, false,
		"a;b", "prog|-T|a;b|-e", ""},
};

WindowRequest
Request(const std::string& title, const std::string& marker = "/m")
{
	return {title, "haulport", "/bin/sh", "/s/1", marker};
}

class WindowArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

}


TEST_P(WindowArgumentsTest, PutsTheTitleWhereTheConventionSays)
{
	const ArgumentsCase& test = GetParam();
	LauncherConventions one = {&test.convention, 1};
	Candidate candidate = Candidate::ForLauncher(one, "prog", {});
	candidate.passesTitleOn = test.passesTitleOn;
	std::vector<std::string> words = WindowCommand::Arguments(candidate,
		candidate.conventions[0], Request(test.title));
	std::vector<std::string> inner = WindowCommand::InnerCommand(
		test.escapeTitle[0] != '\0', Request(test.title));
	size_t before = words.size() - inner.size();
	EXPECT_EQ(JoinedWords(words, before), test.words);
	EXPECT_EQ(std::vector<std::string>(words.begin() + before, words.end()),
		inner);
	EXPECT_EQ(words[before + 5], test.escapeTitle);
}


INSTANTIATE_TEST_SUITE_P(Rows, WindowArgumentsTest, testing::ValuesIn(kCases),
	CaseName<ArgumentsCase>);


TEST(WindowCommandTest, OwnWordsComeFirst)
{
	const EmulatorKind* xterm = emulator_kind_for_file("xterm");
	ASSERT_NE(xterm, nullptr);
	Candidate candidate = Candidate::ForKind(*xterm, "/usr/bin/xterm",
		{"-fa", "Monospace"});
	std::vector<std::string> words = WindowCommand::Arguments(candidate,
		candidate.conventions[0], Request("T"));
	EXPECT_EQ(JoinedWords(words, 6), "/usr/bin/xterm|-fa|Monospace|-T|T|-e");
}


// An option that takes one line gets the command as shell words that
// read back to the very words, whatever the title holds.
TEST(WindowCommandTest, OneLineReadsBackToTheWords)
{
	CallingConvention line = {"--title=", "-e", true, true};
	Candidate candidate = Candidate::ForLauncher({&line, 1}, "prog", {});
	candidate.passesTitleOn = false;
	WindowRequest request = Request(kHostile, "/tmp/it's marker");
	std::vector<std::string> words = WindowCommand::Arguments(candidate,
		candidate.conventions[0], request);
	ASSERT_EQ(words.size(), 4u);
	std::string readBack = Shell("line=" + Quoted(words[3])
		+ "; eval \"set -- $line\"; for word; do printf '%s|' \"$word\"; done");
	std::string expected;
	for (const std::string& word : WindowCommand::InnerCommand(true, request))
		expected += word + "|";
	EXPECT_EQ(readBack, expected);
}


// What the window runs, run by the real shell: it leaves the marker,
// prints the title's escape sequence, and runs the script with the
// shell, and nothing in the title runs.
TEST(WindowCommandTest, TheWindowsCommandLeavesTheMarkerAndRunsTheScript)
{
	TestFolder folder;
	std::string script = folder / "script";
	WriteFile(script, "echo script ran \"$0\"\n");
	WindowRequest request = {kHostile, "", "/bin/sh", script,
		folder / "started"};
	std::vector<std::string> inner = WindowCommand::InnerCommand(true,
		request);
	std::string command = "cd " + Quoted(folder.Path()) + " &&";
	for (const std::string& word : inner)
		command += " " + Quoted(word);
	std::string shown = Shell(command);
	EXPECT_TRUE(TestFolder::Exists(folder / "started"));
	EXPECT_FALSE(TestFolder::Exists(folder / "PWNED"));
	EXPECT_EQ(shown, std::string("\x1b]0;") + kHostile + "\x07\x1b]30;"
		+ kHostile + "\x07" + "script ran " + script + "\n");
}


// Once the stand-in has gone, a marker of that name may be someone
// else's link: the window neither follows it nor empties its target.
TEST(WindowCommandTest, AMarkerThatIsThereAlreadyIsLeftAlone)
{
	TestFolder folder;
	std::string precious = folder / "precious";
	WriteFile(precious, "keep me\n");
	Shell("ln -s " + Quoted(precious) + " " + Quoted(folder / "started"));
	WindowRequest request = {"T", "", "/bin/sh", "/dev/null",
		folder / "started"};
	std::string command;
	for (const std::string& word : WindowCommand::InnerCommand(false,
			request))
		command += " " + Quoted(word);
	int status = -1;
	Shell(command, &status);
	EXPECT_EQ(status, 0);
	EXPECT_EQ(ReadFile(precious), "keep me\n");
}


TEST(WindowCommandTest, TheRequestKnowsTheProgramsEntry)
{
	struct {
		const char* script;
		const char* appId;
	} cases[] = {
		{"/run/user/1000/Mossgate_Haulport/1", "haulport"},
		{"/run/user/1000/Mossgate_Keyway/12", "keyway"},
		{"/tmp/elsewhere/1", ""},
		{"/tmp/Mossgate_/1", ""},
		{"/tmp/Mossgate_a;b/1", ""},
	};
	for (const auto& test : cases) {
		EXPECT_EQ(make_window_request("T", test.script, "/m").appId,
			test.appId) << test.script;
	}
	WindowRequest relative = make_window_request("T", "script", "/m");
	EXPECT_EQ(relative.script[0], '/');
}
