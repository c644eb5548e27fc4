// The user's choice of terminal in the xdg-terminals.list files: which
// lines a list may hold, and which list decides.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "CaseName.h"
#include "JoinedWords.h"
#include "KdeTerminalSetting.h"
#include "Report.h"
#include "TerminalList.h"
#include "TestFolder.h"
#include "TestShell.h"

namespace {

struct ParseCase {
	const char* name;
	const char* text;
	// The entries, '|' between them, '-' before an excluded one; NULL
	// when the list is refused.
	const char* lines;
};

void
PrintTo(const ParseCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const ParseCase kParseCases[] = {
	{"one_entry", "foot.desktop\n", "foot.desktop"},
	{"comments_blanks_and_marks",
		"# mine\n\n  +kitty.desktop  \n-xterm.desktop\r\n", "kitty.desktop|-xterm.desktop"},
	{"action", "foot.desktop:server\n", "foot.desktop:server"},
	{"subfolder_id", "kde-konsole.desktop\n", "kde-konsole.desktop"},
	{"empty", "", ""},
	{"command_line", "xterm -e sh\n", NULL},
	{"path", "/usr/share/applications/xterm.desktop\n", NULL},
	{"not_an_entry", "xterm\n", NULL},
	{"bad_action", "foot.desktop:\n", NULL},
	{"shell_in_action", "foot.desktop:$(id)\n", NULL},
	{"one_bad_line_refuses_all", "foot.desktop\nrm -rf ~\n", NULL},
};

class TerminalListParseTest : public testing::TestWithParam<ParseCase> {};

// A folder beside the test binary, which no other user may write to,
// as the trust rule wants of settings files that choose what runs.
class PrivateFolder {
public:
	PrivateFolder()
	{
		fPath = Folder(Executable()) + "/terminal-lists-XXXXXX";
		if (mkdtemp(&fPath[0]) == NULL)
			fPath.clear();
		else
			chmod(fPath.c_str(), 0755);
	}

	~PrivateFolder()
	{
		if (!fPath.empty())
			Shell("rm -rf " + Quoted(fPath));
	}

	std::string Write(const std::string& relative, const std::string& text,
		mode_t mode = 0644) const
	{
		std::string path = fPath + "/" + relative;
		Shell("mkdir -p " + Quoted(Folder(path)));
		WriteFile(path, text);
		chmod(path.c_str(), mode);
		return path;
	}

	std::string operator/(const std::string& relative) const
		{ return fPath + "/" + relative; }

private:
	std::string fPath;
};

}


TEST_P(TerminalListParseTest, TakesOnlyWholeLists)
{
	const ParseCase& test = GetParam();
	std::vector<TerminalList::Line> lines;
	std::string reason;
	status_t status = TerminalList::Parse(test.text, lines, reason);
	if (test.lines == NULL) {
		EXPECT_EQ(status, B_BAD_DATA);
		EXPECT_NE(reason.find("line "), std::string::npos) << reason;
		EXPECT_TRUE(lines.empty());
		return;
	}
	ASSERT_EQ(status, B_OK) << reason;
	std::string joined;
	for (const TerminalList::Line& line : lines)
		joined += (joined.empty() ? "" : "|") + std::string(
			line.excluded ? "-" : "") + line.id;
	EXPECT_EQ(joined, test.lines);
}


INSTANTIATE_TEST_SUITE_P(Rows, TerminalListParseTest,
	testing::ValuesIn(kParseCases), CaseName<ParseCase>);


TEST(TerminalListFilesTest, DesktopsOwnListFirstThenConfigThenData)
{
	XdgFolders folders = {{"/c1", "/c2"}, {"/d1"}, {"ubuntu", "GNOME"}};
	std::vector<std::string> expected = {
		"/c1/ubuntu-xdg-terminals.list", "/c1/gnome-xdg-terminals.list",
		"/c1/xdg-terminals.list",
		"/c2/ubuntu-xdg-terminals.list", "/c2/gnome-xdg-terminals.list",
		"/c2/xdg-terminals.list",
		"/d1/xdg-terminal-exec/ubuntu-xdg-terminals.list",
		"/d1/xdg-terminal-exec/gnome-xdg-terminals.list",
		"/d1/xdg-terminal-exec/xdg-terminals.list"};
	EXPECT_EQ(TerminalList::Files(folders), expected);
}


// The first list that names an entry decides about it; a list that is
// not whole, or that someone else may change, counts not at all.
TEST(TerminalListChoiceTest, TheMostImportantListDecides)
{
	PrivateFolder root;
	root.Write("user/gnome-xdg-terminals.list", "-foot.desktop\n");
	root.Write("user/xdg-terminals.list", "kitty.desktop\n");
	root.Write("system/xdg-terminals.list",
		"foot.desktop\nxterm.desktop\n-kitty.desktop\nsakura.desktop\n");
	root.Write("system/gnome-xdg-terminals.list", "konsole.desktop\n rm\n");
	root.Write("shared/xdg-terminals.list", "tilix.desktop\n", 0666);
	root.Write("data/xdg-terminal-exec/xdg-terminals.list",
		"xterm.desktop\nlxterminal.desktop\n");
	XdgFolders folders = {{root / "user", root / "system", root / "shared"},
		{root / "data"}, {"GNOME"}};
	Report report;
	testing::internal::CaptureStderr();
	std::vector<std::string> chosen = TerminalList::ChosenEntries(folders,
		report);
	std::string said = testing::internal::GetCapturedStderr();
	EXPECT_EQ(JoinedWords(chosen),
		"kitty.desktop|xterm.desktop|sakura.desktop|lxterminal.desktop");
	EXPECT_NE(said.find("skipped " + root / "system/gnome-xdg-terminals.list"
		+ ": line 2 is not a desktop entry ID"), std::string::npos) << said;
	EXPECT_NE(said.find("skipped " + root / "shared/xdg-terminals.list"
		+ ": someone else could change it: " + root / "shared/xdg-terminals.list"
		+ " is writable by others; chmod go-w"), std::string::npos) << said;
}


// KDE's settings cascade: the user's file first, a locked value counts,
// other groups and localised keys do not.
TEST(KdeTerminalSettingTest, TheFirstFileThatSetsAKeyDecidesIt)
{
	PrivateFolder root;
	root.Write("user/kdeglobals", "[General]\nTerminalService=\n"
		"[Other]\nTerminalApplication=evil\n");
	root.Write("system/kdeglobals", "[General]\n"
		"TerminalApplication[$i]=konsole --separate\n"
		"TerminalApplication[de]=other\n"
		"TerminalService=org.kde.konsole.desktop\n");
	Report report;
	KdeTerminalSetting setting = KdeTerminalSetting::Read(
		{root / "user", root / "system"}, report);
	EXPECT_EQ(setting.application, "konsole --separate");
	EXPECT_EQ(setting.service, "org.kde.konsole.desktop");
}
