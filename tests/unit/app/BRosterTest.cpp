/*
 * Runs be_roster->Launch() on URL types against a shell script that stands in for the program
 * opening them. The fixture writes the script into a test folder and names it, and the record it
 * must write, through two environment variables. Launch() starts it as a separate process, so the
 * tests poll for the record and for the end of the process. One test compares the recorded
 * arguments byte by byte, the other expects an error and no record.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <Message.h>
#include <Roster.h>
#include "TestFolder.h"
#include "TestShell.h"

namespace {

using namespace std::chrono_literals;

// A recording opener: writes its arguments, NUL-separated, to a file
// named by the environment, then lingers a moment.
class BRosterTest : public testing::Test {
protected:
	void SetUp() override
	{
		fOpener = fFolder / "opener";
		fRecord = fFolder / "record";
		// The script writes a temporary file and renames it, so the record appears complete:
		// WaitForRecord() tests only that it exists.
		ASSERT_TRUE(WriteFile(fOpener, "#!/bin/sh\nprintf '%s\\0' \"$@\" > "
			"\"$ROSTER_TEST_RECORD.tmp\"\n"
			"mv \"$ROSTER_TEST_RECORD.tmp\" \"$ROSTER_TEST_RECORD\"\n"));
		chmod(fOpener.c_str(), 0755);
		setenv("MOSSGATE_URL_OPENER", fOpener.c_str(), 1);
		setenv("ROSTER_TEST_RECORD", fRecord.c_str(), 1);
	}

	void TearDown() override
	{
		unsetenv("MOSSGATE_URL_OPENER");
		unsetenv("ROSTER_TEST_RECORD");
	}

	// Waits about ten seconds at most (1000 tries of 10 ms), then reads regardless, so a missing
	// record fails the comparison instead of hanging.
	std::string WaitForRecord()
	{
		for (int i = 0; i < 1000 && access(fRecord.c_str(), F_OK) != 0; i++)
			std::this_thread::sleep_for(10ms);
		return ReadFile(fRecord);
	}

	// True once the process is gone and reaped: no zombie left behind.
	static bool Reaped(pid_t pid)
	{
		for (int i = 0; i < 1000; i++) {
			// Signal 0 delivers nothing and only asks whether the process exists. A zombie still
			// counts as existing, so ESRCH means that its parent has waited for it.
			if (kill(pid, 0) != 0 && errno == ESRCH)
				return true;
			std::this_thread::sleep_for(10ms);
		}
		return false;
	}

	TestFolder fFolder;
	std::string fOpener;
	std::string fRecord;
};


TEST_F(BRosterTest, HandsUrlsToTheOpenerWithoutAShell)
{
	BMessage argv(B_ARGV_RECEIVED);
	// The first argument is the program's own name and is not handed on: the expected record
	// starts with the URL.
	argv.AddString("argv", "app");
	argv.AddString("argv", "http://example.org/a b");
	// A shell would run this command and create the file, which is looked for below.
	argv.AddString("argv", ("$(touch " + fFolder.Path() + "/pwned);").c_str());
	argv.AddInt32("argc", 3);
	team_id team = -1;
	ASSERT_EQ(be_roster->Launch("APPLICATION/x-vnd.Be.URL.http", &argv, &team),
		B_OK);
	EXPECT_GT(team, 0);
	// The length is given because the text holds a NUL: 22 bytes of URL, the NUL and 8 bytes of
	// "$(touch " make 31.
	std::string expected("http://example.org/a b\0$(touch ", 31);
	expected += fFolder.Path() + "/pwned);";
	expected.push_back('\0');
	EXPECT_EQ(WaitForRecord(), expected);
	EXPECT_NE(access((fFolder / "pwned").c_str(), F_OK), 0);
	EXPECT_TRUE(Reaped(team));

	const char* args[] = {"mailto:someone"};
	// Without this WaitForRecord() would return the first launch's record at once.
	unlink(fRecord.c_str());
	ASSERT_EQ(be_roster->Launch("application/x-vnd.Be.URL.mailto", 1, args,
		&team), B_OK);
	EXPECT_EQ(WaitForRecord(), std::string("mailto:someone\0", 15));
	EXPECT_TRUE(Reaped(team));
}


TEST_F(BRosterTest, RefusesWhatItCannotStart)
{
	// A NULL opener keeps the one in force. The loop does not restore the variable, so the cases
	// that replace it must come last.
	struct Case {
		const char* type;
		const char* opener;
		status_t expected;
	} cases[] = {
		{"text/plain", NULL, B_LAUNCH_FAILED_NO_PREFERRED_APP},
		{"application/x-vnd.Be.URL.", NULL, B_LAUNCH_FAILED_NO_PREFERRED_APP},
		{"application/x-vnd.Other.URL.http", NULL,
			B_LAUNCH_FAILED_NO_PREFERRED_APP},
		{NULL, NULL, B_LAUNCH_FAILED_NO_PREFERRED_APP},
		{"application/x-vnd.Be.URL.http", "/nonexistent/opener",
			B_LAUNCH_FAILED},
		{"application/x-vnd.Be.URL.http", "no-such-opener-on-path",
			B_LAUNCH_FAILED},
	};
	for (const Case& c : cases) {
		if (c.opener != NULL)
			setenv("MOSSGATE_URL_OPENER", c.opener, 1);
		BMessage argv(B_ARGV_RECEIVED);
		argv.AddString("argv", "app");
		argv.AddString("argv", "http://host");
		EXPECT_EQ(be_roster->Launch(c.type, &argv, NULL), c.expected)
			<< (c.type ? c.type : "null") << " " << (c.opener ? c.opener : "");
	}
	EXPECT_NE(access(fRecord.c_str(), F_OK), 0);
}

}
