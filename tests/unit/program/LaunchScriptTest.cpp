#include <gtest/gtest.h>

#include <String.h>

#include "LaunchScript.h"
#include "Profiles.h"

namespace {

struct ScriptCase {
	const HandlerProfile* profile;
	const char* command;
	const char* localDir;
	const char* text;
};

class LaunchScriptTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(LaunchScriptTest, BuildsText)
{
	const ScriptCase& c = GetParam();
	BString text;
	LaunchScript(*c.profile).BuildText(c.command, c.localDir,
		c.profile->waitForEnter, text);
	EXPECT_STREQ(text.String(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Scripts, LaunchScriptTest, testing::Values(
	ScriptCase{&kHaulportProfile, "ftp host 421", "/boot/home/ftp",
		"#!/bin/sh\ncd /boot/home/ftp\nftp -- 'host' '421'\n"},
	ScriptCase{&kHaulportProfile, "ftp ", "", "#!/bin/sh\ncd \nftp\n"},
	ScriptCase{&kHaulportProfile, "ftp guest@host 21", "",
		"#!/bin/sh\ncd \nftp -- 'guest@host' '21'\n"},
	ScriptCase{&kHaulportProfile, "ftp a'b  c\td\ne", "",
		"#!/bin/sh\ncd \nftp -- 'a'\\''b' 'c\td\ne'\n"},
	// The local directory is one word naming the folder; plain names and
	// the home folder's "~" stay as they were.
	ScriptCase{&kHaulportProfile, "ftp h", "~/x",
		"#!/bin/sh\ncd ~/x\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "~",
		"#!/bin/sh\ncd ~\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "~/",
		"#!/bin/sh\ncd ~/\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "/srv/ftp-1.0/a_b+c,d:e@f%g=h",
		"#!/bin/sh\ncd /srv/ftp-1.0/a_b+c,d:e@f%g=h\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "/home/me/T\xC3\xA9l\xC3\xA9",
		"#!/bin/sh\ncd /home/me/T\xC3\xA9l\xC3\xA9\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "/home/me/my downloads",
		"#!/bin/sh\ncd '/home/me/my downloads'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "~/my downloads",
		"#!/bin/sh\ncd ~/'my downloads'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "/it's",
		"#!/bin/sh\ncd '/it'\\''s'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "$HOME/`id`;x",
		"#!/bin/sh\ncd '$HOME/`id`;x'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "-P",
		"#!/bin/sh\ncd ./-P\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "-",
		"#!/bin/sh\ncd ./-\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "-a b",
		"#!/bin/sh\ncd ./'-a b'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "~bob/x",
		"#!/bin/sh\ncd '~bob/x'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "a~/*?[x]{y}",
		"#!/bin/sh\ncd 'a~/*?[x]{y}'\nftp -- 'h'\n"},
	ScriptCase{&kHaulportProfile, "ftp h", "line\nbreak",
		"#!/bin/sh\ncd 'line\nbreak'\nftp -- 'h'\n"},
	ScriptCase{&kRinglaneProfile, "telnet host 23", "",
		"#!/bin/sh\ncd \ntelnet -- 'host' '23'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kRinglaneProfile, "telnet guest@host 23", "",
		"#!/bin/sh\ncd \ntelnet -l 'guest' -- 'host' '23'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kRinglaneProfile, "telnet a@b@host", "",
		"#!/bin/sh\ncd \ntelnet -l 'a@b' -- 'host'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kRinglaneProfile, "telnet @host", "",
		"#!/bin/sh\ncd \ntelnet -- 'host'\n"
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
