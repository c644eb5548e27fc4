// What a terminal's desktop entry says about starting it, and which
// entries are refused rather than run in part.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

#include "CaseName.h"
#include "JoinedWords.h"
#include "DesktopEntry.h"
#include "TestFolder.h"
#include "TestShell.h"

namespace {

struct ExecCase {
	const char* name;
	const char* value;
	// The words, '|' between them; NULL when the value is refused.
	const char* words;
};

void
PrintTo(const ExecCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const ExecCase kExecCases[] = {
	{"words", "xterm -fa Monospace", "xterm|-fa|Monospace"},
	{"doubled_blanks", "xterm  -e", "xterm|-e"},
	{"quoted_blank", "\"/opt/my term/run\" -x", "/opt/my term/run|-x"},
	{"quoted_escapes", "sh \"a\\\"b\\`c\\$d\\\\e\"", "sh|a\"b`c$d\\e"},
	{"empty_quoted_word", "prog \"\" x", "prog||x"},
	{"field_codes_go", "kitty %U --single", "kitty|--single"},
	{"field_code_inside_a_word", "prog --open=%u", "prog|--open="},
	{"percent_kept", "prog 100%%", "prog|100%"},
	{"unknown_field_code", "prog %z", NULL},
	{"trailing_percent", "prog %", NULL},
	{"semicolon_outside_quotes", "sh -c x;y", NULL},
	{"dollar_outside_quotes", "prog $HOME", NULL},
	{"single_quote", "sh -c 'x'", NULL},
	{"backquote", "prog `id`", NULL},
	{"unclosed_quote", "prog \"x", NULL},
	{"quoted_backslash_before_letter", "prog \"\\n\"", NULL},
	{"line_break", "prog\nx", NULL},
};

struct EntryCase {
	const char* name;
	const char* text;
	const char* action;
	// The Exec words, '|' between them; NULL when the entry is refused.
	const char* words;
	const char* titleOption;
	const char* commandOption;
};

void
PrintTo(const EntryCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const EntryCase kEntryCases[] = {
	{"plain", "[Desktop Entry]\nType=Application\nName=XTerm\nExec=xterm\n",
		"", "xterm", "", "-e"},
	{"terminal_options",
		"# comment\n[Desktop Entry]\nType=Application\nExec=foot\n"
		"X-TerminalArgExec=\nX-TerminalArgTitle=--title=\n", "", "foot",
		"--title=", ""},
	{"blanks_around_equals",
		"[Desktop Entry]\nType = Application\nExec = xterm -e\n", "",
		"xterm|-e", "", "-e"},
	{"localised_keys_left",
		"[Desktop Entry]\nType=Application\nExec=xterm\nName[de]=X\n"
		"Exec[de]=other\n", "", "xterm", "", "-e"},
	{"value_escapes", "[Desktop Entry]\nType=Application\nExec=a\\sb\n", "",
		"a|b", "", "-e"},
	{"action",
		"[Desktop Entry]\nType=Application\nExec=foot\nActions=server;\n"
		"[Desktop Action server]\nExec=foot --server\n", "server",
		"foot|--server", "", "-e"},
	{"other_groups_left",
		"[Desktop Entry]\nType=Application\nExec=xterm\n[Other]\n"
		"Exec=rm -rf\n", "", "xterm", "", "-e"},
	{"no_such_action", "[Desktop Entry]\nType=Application\nExec=foot\n",
		"server", NULL, "", ""},
	{"no_exec", "[Desktop Entry]\nType=Application\nName=x\n", "", NULL, "",
		""},
	{"not_an_application", "[Desktop Entry]\nType=Link\nExec=xterm\n", "",
		NULL, "", ""},
	{"another_group_first", "[Other]\n[Desktop Entry]\nType=Application\n"
		"Exec=xterm\n", "", NULL, "", ""},
	{"key_before_any_group", "Exec=xterm\n[Desktop Entry]\n"
		"Type=Application\n", "", NULL, "", ""},
	{"exec_twice", "[Desktop Entry]\nType=Application\nExec=xterm\n"
		"Exec=evil\n", "", NULL, "", ""},
	{"group_twice", "[Desktop Entry]\nType=Application\nExec=xterm\n"
		"[Desktop Entry]\n", "", NULL, "", ""},
	{"broken_group_line", "[Desktop Entry\nType=Application\nExec=xterm\n",
		"", NULL, "", ""},
	{"line_without_equals", "[Desktop Entry]\nType=Application\n"
		"Exec=xterm\ngarbage\n", "", NULL, "", ""},
	{"title_option_of_two_words", "[Desktop Entry]\nType=Application\n"
		"Exec=konsole\nX-TerminalArgTitle=-p tabtitle=\n", "", NULL, "", ""},
	{"bad_exec", "[Desktop Entry]\nType=Application\nExec=sh -c 'x'\n", "",
		NULL, "", ""},
};

class DesktopExecTest : public testing::TestWithParam<ExecCase> {};
class DesktopEntryTest : public testing::TestWithParam<EntryCase> {};

}


TEST_P(DesktopExecTest, SplitsAsDesktopEntriesQuote)
{
	const ExecCase& test = GetParam();
	std::vector<std::string> words;
	std::string reason;
	status_t status = DesktopEntry::SplitExec(test.value, words, reason);
	if (test.words == NULL) {
		EXPECT_EQ(status, B_BAD_DATA);
		EXPECT_FALSE(reason.empty());
	} else {
		ASSERT_EQ(status, B_OK) << reason;
		EXPECT_EQ(JoinedWords(words), test.words);
	}
}


TEST_P(DesktopEntryTest, ReadsOnlyWholeEntries)
{
	const EntryCase& test = GetParam();
	DesktopEntry entry;
	std::string reason;
	status_t status = entry.Parse(test.text, test.action, reason);
	if (test.words == NULL) {
		EXPECT_EQ(status, B_BAD_DATA);
		EXPECT_FALSE(reason.empty());
		return;
	}
	ASSERT_EQ(status, B_OK) << reason;
	EXPECT_EQ(JoinedWords(entry.Command()), test.words);
	EXPECT_EQ(entry.TitleOption(), test.titleOption);
	EXPECT_EQ(entry.CommandOption(), test.commandOption);
}


INSTANTIATE_TEST_SUITE_P(Rows, DesktopExecTest, testing::ValuesIn(kExecCases),
	CaseName<ExecCase>);
INSTANTIATE_TEST_SUITE_P(Rows, DesktopEntryTest,
	testing::ValuesIn(kEntryCases), CaseName<EntryCase>);


TEST(DesktopEntryStateTest, HiddenAndTryExecAreKept)
{
	DesktopEntry entry;
	std::string reason;
	ASSERT_EQ(entry.Parse("[Desktop Entry]\nType=Application\nExec=x\n"
		"Hidden=true\nTryExec=/opt/x/bin/x\n", "", reason), B_OK);
	EXPECT_TRUE(entry.IsHidden());
	EXPECT_EQ(entry.TryExec(), "/opt/x/bin/x");
}


// The data folders in order; an ID's dash may stand for a folder.
TEST(DesktopEntryFindTest, TakesTheFirstFolderThatHasIt)
{
	TestFolder root;
	std::string user = root / "user";
	std::string system = root / "system";
	Shell("mkdir -p " + Quoted(user + "/applications/kde") + " "
		+ Quoted(system + "/applications"));
	WriteFile(system + "/applications/xterm.desktop", "");
	WriteFile(user + "/applications/xterm.desktop", "");
	WriteFile(system + "/applications/foot.desktop", "");
	WriteFile(user + "/applications/kde/konsole.desktop", "");
	Shell("mkdir " + Quoted(user + "/applications/tilix.desktop"));
	WriteFile(system + "/applications/tilix.desktop", "");
	std::vector<std::string> folders = {user, system};

	struct {
		const char* id;
		std::string path;
	} cases[] = {
		{"xterm.desktop", user + "/applications/xterm.desktop"},
		{"foot.desktop", system + "/applications/foot.desktop"},
		{"kde-konsole.desktop", user + "/applications/kde/konsole.desktop"},
		{"tilix.desktop", system + "/applications/tilix.desktop"},
	};
	for (const auto& test : cases) {
		std::string path;
		EXPECT_EQ(DesktopEntry::Find(test.id, folders, path), B_OK) << test.id;
		EXPECT_EQ(path, test.path);
	}
	std::string path;
	EXPECT_EQ(DesktopEntry::Find("kitty.desktop", folders, path),
		B_ENTRY_NOT_FOUND);
	EXPECT_EQ(DesktopEntry::Find("../xterm.desktop", folders, path),
		B_BAD_VALUE);
}
