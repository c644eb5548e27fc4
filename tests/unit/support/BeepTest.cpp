
/*
 * Calls beep() with each combination of hook and log file, and checks its result, the hook's
 * running count and the log's whole text after each call.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <Beep.h>

#include "TestShell.h"
#include "TestFolder.h"

namespace {

int sHookCalls = 0;

status_t
CountingHook()
{
	sHookCalls++;
	return B_OK;
}



TEST(BeepTest, RingsTheHookAndLogs)
{
	TestFolder folder;
	std::string log = folder / "beeps";
	unsetenv("MOSSGATE_BEEP_LOG");
	set_beep_hook(NULL);
	sHookCalls = 0;

	// The steps depend on their order: hookCalls and logText are totals so far, so the last row
	// expects two calls and two lines.
	struct Step {
		bool hook;
		bool logging;
		status_t expected;
		int hookCalls;
		const char* logText;
	} steps[] = {
		{false, false, B_ERROR, 0, ""},
		{true, false, B_OK, 1, ""},
		{false, true, B_OK, 1, "beep\n"},
		{true, true, B_OK, 2, "beep\nbeep\n"},
	};
	for (const Step& step : steps) {
		set_beep_hook(step.hook ? CountingHook : NULL);
		if (step.logging)
			setenv("MOSSGATE_BEEP_LOG", log.c_str(), 1);
		else
			unsetenv("MOSSGATE_BEEP_LOG");
		EXPECT_EQ(beep(), step.expected);
		EXPECT_EQ(sHookCalls, step.hookCalls);
		EXPECT_EQ(ReadFile(log), step.logText);
	}

	// The parent folders don't exist, so the log can't be created, and without a hook nothing else
	// can make the call succeed.
	setenv("MOSSGATE_BEEP_LOG", (folder / "no/such/dir").c_str(), 1);
	set_beep_hook(NULL);
	EXPECT_NE(beep(), B_OK);
	unsetenv("MOSSGATE_BEEP_LOG");
}

}
