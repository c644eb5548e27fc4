#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <String.h>

#include "CommandLine.h"
#include "LaunchScript.h"
#include "Profiles.h"
#include "TestShell.h"

namespace {

typedef std::vector<std::string> Words;

// No login at all, as opposed to the empty login of "@host".
static const char* const kNoLogin = NULL;

struct ScriptCase {
	const HandlerProfile* profile;
	const char* login;
	Words words;
	const char* localDir;
	const char* text;
	const char* hostKey = "";
};

void
PrintTo(const ScriptCase& c, std::ostream* out)
{
	*out << c.profile->commandWord << "login=" << (c.login ? c.login : "none");
	for (const std::string& word : c.words)
		*out << " " << Printable(word);
}

class LaunchScriptTest : public testing::TestWithParam<ScriptCase> {};


// The script without the line that follows the cd, which stops a script
// whose folder cannot be entered (FolderCheckTest runs it).
std::string
WithoutFolderCheck(const std::string& text)
{
	const std::string start = "\n[ $? -eq 0 ] || { ";
	const std::string end = "; exit 1; }\n";
	size_t from = text.find(start);
	size_t to = text.find(end, from);
	EXPECT_NE(to, std::string::npos) << text;
	if (to == std::string::npos)
		return text;
	return text.substr(0, from + 1) + text.substr(to + end.size());
}


TEST_P(LaunchScriptTest, BuildsText)
{
	const ScriptCase& c = GetParam();
	const char* commandWord = c.profile->commandWord;
	CommandLine command;
	command.SetTo(commandWord, strcspn(commandWord, " "));
	if (c.login != NULL)
		command.SetLogin(c.login, strlen(c.login));
	for (const std::string& word : c.words)
		command.AddWord(word.c_str(), word.size());
	command.SetHostKey(c.hostKey, strlen(c.hostKey));
	BString text;
	LaunchScript(*c.profile).BuildText(command, c.localDir,
		c.profile->waitForEnter, text);
	EXPECT_EQ(WithoutFolderCheck(text.String()), c.text);
}

INSTANTIATE_TEST_SUITE_P(Scripts, LaunchScriptTest, testing::Values(
	ScriptCase{&kHaulportProfile, kNoLogin, {"host", "421"}, "/boot/home/ftp",
		"#!/bin/sh\ncd /boot/home/ftp\nftp -- 'host' '421'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {}, "", "#!/bin/sh\ncd \nftp\n"},
	ScriptCase{&kHaulportProfile, "guest", {"host", "21"}, "",
		"#!/bin/sh\ncd \nftp -- 'guest@host' '21'\n"},
	ScriptCase{&kHaulportProfile, "", {"host"}, "",
		"#!/bin/sh\ncd \nftp -- '@host'\n"},
	ScriptCase{&kHaulportProfile, "guest", {}, "",
		"#!/bin/sh\ncd \nftp -- 'guest@'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"::1", "21"}, "",
		"#!/bin/sh\ncd \nftp -- '::1' '21'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"a'b", "c\td\ne"}, "",
		"#!/bin/sh\ncd \nftp -- 'a'\\''b' 'c\td\ne'\n"},
	// The local directory is one word naming the folder; plain names and
	// the home folder's "~" stay as they were.
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "~/x",
		"#!/bin/sh\ncd ~/x\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "~",
		"#!/bin/sh\ncd ~\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "~/",
		"#!/bin/sh\ncd ~/\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "/srv/ftp-1.0/a_b+c,d:e@f%g=h",
		"#!/bin/sh\ncd /srv/ftp-1.0/a_b+c,d:e@f%g=h\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "/home/me/T\xC3\xA9l\xC3\xA9",
		"#!/bin/sh\ncd /home/me/T\xC3\xA9l\xC3\xA9\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "/home/me/my downloads",
		"#!/bin/sh\ncd '/home/me/my downloads'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "~/my downloads",
		"#!/bin/sh\ncd ~/'my downloads'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "/it's",
		"#!/bin/sh\ncd '/it'\\''s'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "$HOME/`id`;x",
		"#!/bin/sh\ncd '$HOME/`id`;x'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "-P",
		"#!/bin/sh\ncd ./-P\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "-",
		"#!/bin/sh\ncd ./-\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "-a b",
		"#!/bin/sh\ncd ./'-a b'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "~bob/x",
		"#!/bin/sh\ncd '~bob/x'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "a~/*?[x]{y}",
		"#!/bin/sh\ncd 'a~/*?[x]{y}'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, kNoLogin, {"h"}, "line\nbreak",
		"#!/bin/sh\ncd 'line\nbreak'\nftp -- 'h'\n"},
	ScriptCase{&kRinglaneProfile, kNoLogin, {"host", "23"}, "",
		"#!/bin/sh\ncd \ntelnet -- 'host' '23'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kRinglaneProfile, "guest", {"host", "23"}, "",
		"#!/bin/sh\ncd \ntelnet -l 'guest' -- 'host' '23'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kRinglaneProfile, "a@b", {"host"}, "",
		"#!/bin/sh\ncd \ntelnet -l 'a@b' -- 'host'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kRinglaneProfile, "", {"host"}, "",
		"#!/bin/sh\ncd \ntelnet -- 'host'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kRinglaneProfile, "-a'", {}, "",
		"#!/bin/sh\ncd \ntelnet -l '-a'\\'''\n"
		"read -p \"\n(Press Enter to close)\"\n"}));

// ssh takes the port through -p and the host as its only operand; a host
// key the URL names is shown first, as data.
INSTANTIATE_TEST_SUITE_P(Ssh, LaunchScriptTest, testing::Values(
	ScriptCase{&kKeywayProfile, "guest", {"host", "2222"}, "",
		"#!/bin/sh\ncd \nssh -l 'guest' -p '2222' -- 'host'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kKeywayProfile, kNoLogin, {"::1"}, "",
		"#!/bin/sh\ncd \nssh -- '::1'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kKeywayProfile, "", {"h", "22"}, "",
		"#!/bin/sh\ncd \nssh -p '22' -- 'h'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kKeywayProfile, "u", {"h"}, "",
		"#!/bin/sh\ncd \n"
		"printf '%s\\n' 'The link names the host key ssh-ed25519-c1-b1; "
		"compare it with the one ssh shows'\n"
		"ssh -l 'u' -- 'h'\n"
		"read -p \"\n(Press Enter to close)\"\n",
		"ssh-ed25519-c1-b1"},
	ScriptCase{&kKeywayProfile, kNoLogin, {"h"}, "",
		"#!/bin/sh\ncd \n"
		"printf '%s\\n' 'The link names the host key "
		"'\\''$(x)\\x1b[2J\\xc2\\x9b\\x7f%s\\n; "
		"compare it with the one ssh shows'\n"
		"ssh -- 'h'\n"
		"read -p \"\n(Press Enter to close)\"\n",
		"'$(x)\x1b[2J\xc2\x9b\x7f%s\\n"}));

// The host key line, run by the shell, prints the key as it stands in
// the script: nothing in it is read by the shell or by printf.
TEST(LaunchScriptTest, HostKeyNoticeIsPlainText)
{
	const char* key = "'$(touch pwned)`id`%d\\n\"\x1b]0;x\a";
	CommandLine command;
	command.SetTo("ssh", 3);
	command.SetHostKey(key, strlen(key));
	BString text;
	LaunchScript(kKeywayProfile).BuildText(command, "", false, text);
	std::string script(text.String());
	std::string notice = script.substr(script.find("printf '%s\\n' 'The"));
	notice = notice.substr(0, notice.find('\n'));
	int status = 0;
	EXPECT_EQ(Shell(notice, &status),
		"The link names the host key '$(touch pwned)`id`%d\\n\""
		"\\x1b]0;x\\x07; compare it with the one ssh shows\n");
	EXPECT_EQ(status, 0);
}

struct CommandCase {
	const char* title;
	const char* path;
	const char* command;
};

TEST(LaunchScriptTest, TerminalCommandQuotesEachWord)
{
	const CommandCase cases[] = {
		{"Ringlane", "/run/user/1/Mossgate_Ringlane/1",
			"'/t' -t 'Ringlane' '/run/user/1/Mossgate_Ringlane/1' &"},
		{"Haul port", "/tmp/a b/1", "'/t' -t 'Haul port' '/tmp/a b/1' &"},
		{"x';rm -rf ~;'", "/p", "'/t' -t 'x'\\'';rm -rf ~;'\\''' '/p' &"},
		{"", "/p", "'/t' -t '' '/p' &"},
	};
	for (const CommandCase& c : cases) {
		BString command;
		LaunchScript::BuildTerminalCommand("/t", c.title, c.path, command);
		EXPECT_STREQ(command.String(), c.command) << c.title;
	}
}



struct FolderCheckCase {
	const char* name;
	const HandlerProfile* profile;
	// Made before the run, in the test's folder; NULL for none.
	const char* made;
	mode_t mode;
	// The Local dir, with {} for the test's folder.
	const char* localDir;
	// What the run prints, with {} for the test's folder.
	const char* output;
};


void
PrintTo(const FolderCheckCase& c, std::ostream* out)
{
	*out << c.name;
}


// The real shell runs each script, with pwd for the client, so that
// where the client would start shows in the output. (The shell shows
// the prompt of the wait for Enter only on a terminal.)
class FolderCheckTest : public testing::TestWithParam<FolderCheckCase> {};


std::string
Filled(const char* pattern, const std::string& folder)
{
	std::string text(pattern);
	for (size_t at; (at = text.find("{}")) != std::string::npos;)
		text.replace(at, 2, folder);
	return text;
}


TEST_P(FolderCheckTest, StopsBeforeTheClientWhenTheFolderCannotBeEntered)
{
	const FolderCheckCase& c = GetParam();
	// Root enters any folder: a closed one is tried as nobody then.
	bool asNobody = c.made != NULL && c.mode == 0 && geteuid() == 0;
	std::string runner = asNobody
		? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
	std::string folder = Shell("mktemp -d");
	folder.erase(folder.find_last_not_of('\n') + 1);
	ASSERT_FALSE(folder.empty());
	if (c.made != NULL) {
		std::string made = folder + "/" + c.made;
		ASSERT_EQ(mkdir(made.c_str(), 0700), 0);
		chmod(made.c_str(), c.mode);
	}

	CommandLine command;
	command.SetTo("pwd", 3);
	BString text;
	LaunchScript(*c.profile).BuildText(command,
		Filled(c.localDir, folder).c_str(), false, text);
	std::string script = folder + "/script";
	ASSERT_TRUE(WriteFile(script, text.String()));
	if (asNobody) {
		chmod(folder.c_str(), 0755);
		chmod(script.c_str(), 0644);
		int reachable;
		Shell(runner + "test -r " + Quoted(script) + " 2>/dev/null",
			&reachable);
		if (reachable != 0) {
			Shell("rm -rf " + Quoted(folder));
			GTEST_SKIP() << "root enters any folder, and nobody cannot reach "
				<< script << " (setpriv missing, or a closed folder on the "
				"way)";
		}
	}
	int status;
	std::string output = Shell("cd / && HOME=" + Quoted(folder + "/home")
		+ " " + runner + "sh " + Quoted(script) + " 2>/dev/null </dev/null",
		&status);
	if (c.made != NULL)
		chmod((folder + "/" + c.made).c_str(), 0700);
	Shell("rm -rf " + Quoted(folder));

	EXPECT_EQ(output, Filled(c.output, folder));
	EXPECT_EQ(status, c.output[0] == '{' ? 0 : 1);
}


INSTANTIATE_TEST_SUITE_P(Folders, FolderCheckTest, testing::Values(
	FolderCheckCase{"existing", &kHaulportProfile, "dl", 0700, "{}/dl",
		"{}/dl\n"},
	FolderCheckCase{"missing", &kHaulportProfile, NULL, 0, "{}/dl",
		"Haulport: cannot go to the Local dir {}/dl: it does not exist or "
		"cannot be entered. Make the folder, or choose another Local dir in "
		"the settings window (start Haulport without an URL).\n"},
	FolderCheckCase{"closed", &kHaulportProfile, "dl", 0, "{}/dl",
		"Haulport: cannot go to the Local dir {}/dl: it does not exist or "
		"cannot be entered. Make the folder, or choose another Local dir in "
		"the settings window (start Haulport without an URL).\n"},
	// The name reaches the message as it reached cd, as text.
	FolderCheckCase{"hostile_name", &kHaulportProfile, NULL, 0,
		"{}/$(echo pwned)'%s",
		"Haulport: cannot go to the Local dir {}/$(echo pwned)'%s: it does "
		"not exist or cannot be entered. Make the folder, or choose another "
		"Local dir in the settings window (start Haulport without an URL).\n"},
	FolderCheckCase{"missing_under_home", &kHaulportProfile, "home", 0700,
		"~/dl",
		"Haulport: cannot go to the Local dir {}/home/dl: it does not exist "
		"or cannot be entered. Make the folder, or choose another Local dir "
		"in the settings window (start Haulport without an URL).\n"},
	FolderCheckCase{"home", &kRinglaneProfile, "home", 0700, "", "{}/home\n"},
	FolderCheckCase{"missing_home", &kRinglaneProfile, NULL, 0, "",
		"Ringlane: cannot go to your home folder {}/home: it does not exist "
		"or cannot be entered.\n"}),
	[](const testing::TestParamInfo<FolderCheckCase>& info) {
		return std::string(info.param.name); });

}
