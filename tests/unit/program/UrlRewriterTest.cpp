#include <gtest/gtest.h>

#include <String.h>

#include "TestProfiles.h"
#include "UrlRewriter.h"

namespace {

struct RewriteCase {
	const HandlerProfile* profile;
	const char* argument;
	const char* command;
};

class UrlRewriterTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(UrlRewriterTest, Rewrites)
{
	const RewriteCase& c = GetParam();
	BString command("left over from the previous argument");
	UrlRewriter(*c.profile).Rewrite(c.argument, command);
	EXPECT_STREQ(command.String(), c.command);
}

INSTANTIATE_TEST_SUITE_P(Ftp, UrlRewriterTest, testing::Values(
	RewriteCase{&kFtpProfile, "ftp://host", "ftp host"},
	RewriteCase{&kFtpProfile, "ftp://host:421", "ftp host 421"},
	RewriteCase{&kFtpProfile, "ftp://host:21/pub/incoming/", "ftp host 21"},
	RewriteCase{&kFtpProfile, "ftp://host/pub/file.txt", "ftp host"},
	RewriteCase{&kFtpProfile, "ftp://host/pub?type=d", "ftp host"},
	RewriteCase{&kFtpProfile, "ftp://host?type=d", "ftp host"},
	RewriteCase{&kFtpProfile, "ftp://host:21#top", "ftp host 21"},
	RewriteCase{&kFtpProfile, "ftp://host:21:22", "ftp host 21 22"},
	RewriteCase{&kFtpProfile, "ftp://my%20host", "ftp my%20host"},
	RewriteCase{&kFtpProfile, "ftp://[::1]:21", "ftp ::1 21"},
	RewriteCase{&kFtpProfile, "ftp://[fe80::1%25eth0]/x", "ftp fe80::1%25eth0"},
	RewriteCase{&kFtpProfile, "ftp://[::1", "ftp [  1"},
	RewriteCase{&kFtpProfile, "FTP://host:21", "ftp host 21"},
	RewriteCase{&kFtpProfile, "Ftp://host", "ftp host"},
	RewriteCase{&kFtpProfile, "sftp://host:22", "ftp shost 22"},
	RewriteCase{&kFtpProfile, "ftp:host", "ftp ftp host"},
	RewriteCase{&kFtpProfile, "host", "ftp host"},
	RewriteCase{&kFtpProfile, "host 21", "ftp host 21"},
	RewriteCase{&kFtpProfile, "/boot/home", "ftp "},
	RewriteCase{&kFtpProfile, "ftp://", "ftp "},
	RewriteCase{&kFtpProfile, "", "ftp "},
	RewriteCase{&kFtpProfile, "ftp://guest@host:21/pub", "ftp guest@host 21"},
	RewriteCase{&kFtpProfile, "ftp://guest:secret@host:21/pub",
		"ftp guest@host 21"},
	RewriteCase{&kFtpProfile, "ftp://guest:se@cret@host", "ftp guest@host"},
	RewriteCase{&kFtpProfile, "ftp://guest:secret@[::1]:21",
		"ftp guest@::1 21"},
	RewriteCase{&kFtpProfile, "ftp://host/a:b@c", "ftp host"},
	RewriteCase{&kFtpProfile, "telnet://host", "ftp telnet "}));

INSTANTIATE_TEST_SUITE_P(Telnet, UrlRewriterTest, testing::Values(
	RewriteCase{&kTelnetProfile, "telnet://host:23", "telnet host 23"},
	RewriteCase{&kTelnetProfile, "telnet://host", "telnet host"},
	RewriteCase{&kTelnetProfile, "telnet://host:23/", "telnet host 23"},
	RewriteCase{&kTelnetProfile, "TELNET://host", "telnet host"},
	RewriteCase{&kTelnetProfile, "telnet://guest:pw@host:23",
		"telnet guest@host 23"},
	RewriteCase{&kTelnetProfile, "ftp://host", "telnet ftp "}));

}
