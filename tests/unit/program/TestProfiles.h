#ifndef TEST_PROFILES_H
#define TEST_PROFILES_H

#include "HandlerProfile.h"

// The values of the two programs that the rewriting and the scripts use.
static const HandlerProfile kFtpProfile = {
	"application/x-vnd.test-ftp", "Ftp", "ftp://", "ftp ", "Test_Ftp",
	"Test/Ftp/settings", true, "test:dir", false, NULL, NULL, true, NULL,
	"Right",
	"", ""
};

static const char* const kTelnetCommandWords[] = { "help", "?", NULL };

static const HandlerProfile kTelnetProfile = {
	"application/x-vnd.test-telnet", "Telnet", "telnet://", "telnet ",
	"Test_Telnet", "Test/Telnet/settings", false, NULL, true, "Telnet", "-l",
	false, kTelnetCommandWords, "I see", "", ""
};

#endif
