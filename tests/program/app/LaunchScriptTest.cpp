#include <gtest/gtest.h>

#include <string.h>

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
};

void
PrintTo(const ScriptCase& c, std::ostream* out)
{
	*out << c.profile->commandWord << "login=" << (c.login ? c.login : "none");
	for (const std::string& word : c.words)
		*out << " " << Printable(word);
}

class LaunchScriptTest : public testing::TestWithParam<ScriptCase> {};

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
	BString text;
	LaunchScript(*c.profile).BuildText(command, c.localDir,
		c.profile->waitForEnter, text);
	EXPECT_STREQ(text.String(), c.text);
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

}
