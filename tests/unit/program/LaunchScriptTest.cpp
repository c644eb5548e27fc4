#include <gtest/gtest.h>

#include <String.h>

#include "LaunchScript.h"
#include "TestProfiles.h"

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
	ScriptCase{&kFtpProfile, "ftp host 421", "/boot/home/ftp",
		"#!/bin/sh\ncd /boot/home/ftp\nftp -- 'host' '421'\n"},
	ScriptCase{&kFtpProfile, "ftp ", "", "#!/bin/sh\ncd \nftp\n"},
	ScriptCase{&kFtpProfile, "ftp guest@host 21", "",
		"#!/bin/sh\ncd \nftp -- 'guest@host' '21'\n"},
	ScriptCase{&kFtpProfile, "ftp a'b  c\td\ne", "",
		"#!/bin/sh\ncd \nftp -- 'a'\\''b' 'c\td\ne'\n"},
	ScriptCase{&kTelnetProfile, "telnet host 23", "",
		"#!/bin/sh\ncd \ntelnet -- 'host' '23'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kTelnetProfile, "telnet guest@host 23", "",
		"#!/bin/sh\ncd \ntelnet -l 'guest' -- 'host' '23'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kTelnetProfile, "telnet a@b@host", "",
		"#!/bin/sh\ncd \ntelnet -l 'a@b' -- 'host'\n"
		"read -p \"\n(Press Enter to close)\"\n"},
	ScriptCase{&kTelnetProfile, "telnet @host", "",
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
