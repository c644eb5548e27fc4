#include <gtest/gtest.h>

#include <String.h>

#include "Profiles.h"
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
	RewriteCase{&kHaulportProfile, "ftp://host", "ftp host"},
	RewriteCase{&kHaulportProfile, "ftp://host:421", "ftp host 421"},
	RewriteCase{&kHaulportProfile, "ftp://host:21/pub/incoming/", "ftp host 21"},
	RewriteCase{&kHaulportProfile, "ftp://host/pub/file.txt", "ftp host"},
	RewriteCase{&kHaulportProfile, "ftp://host/pub?type=d", "ftp host"},
	RewriteCase{&kHaulportProfile, "ftp://host?type=d", "ftp host"},
	RewriteCase{&kHaulportProfile, "ftp://host:21#top", "ftp host 21"},
	RewriteCase{&kHaulportProfile, "ftp://host:21:22", "ftp host 21 22"},
	RewriteCase{&kHaulportProfile, "ftp://my%20host", "ftp my%20host"},
	RewriteCase{&kHaulportProfile, "ftp://[::1]:21", "ftp ::1 21"},
	RewriteCase{&kHaulportProfile, "ftp://[fe80::1%25eth0]/x", "ftp fe80::1%25eth0"},
	RewriteCase{&kHaulportProfile, "ftp://[::1", "ftp [  1"},
	RewriteCase{&kHaulportProfile, "FTP://host:21", "ftp host 21"},
	RewriteCase{&kHaulportProfile, "Ftp://host", "ftp host"},
	RewriteCase{&kHaulportProfile, "sftp://host:22", "ftp shost 22"},
	RewriteCase{&kHaulportProfile, "ftp:host", "ftp ftp host"},
	RewriteCase{&kHaulportProfile, "host", "ftp host"},
	RewriteCase{&kHaulportProfile, "host 21", "ftp host 21"},
	RewriteCase{&kHaulportProfile, "/boot/home", "ftp "},
	RewriteCase{&kHaulportProfile, "ftp://", "ftp "},
	RewriteCase{&kHaulportProfile, "", "ftp "},
	RewriteCase{&kHaulportProfile, "ftp://guest@host:21/pub", "ftp guest@host 21"},
	RewriteCase{&kHaulportProfile, "ftp://guest:secret@host:21/pub",
		"ftp guest@host 21"},
	RewriteCase{&kHaulportProfile, "ftp://guest:se@cret@host", "ftp guest@host"},
	RewriteCase{&kHaulportProfile, "ftp://guest:secret@[::1]:21",
		"ftp guest@::1 21"},
	RewriteCase{&kHaulportProfile, "ftp://host/a:b@c", "ftp host"},
	RewriteCase{&kHaulportProfile, "telnet://host", "ftp telnet "}));

INSTANTIATE_TEST_SUITE_P(Telnet, UrlRewriterTest, testing::Values(
	RewriteCase{&kRinglaneProfile, "telnet://host:23", "telnet host 23"},
	RewriteCase{&kRinglaneProfile, "telnet://host", "telnet host"},
	RewriteCase{&kRinglaneProfile, "telnet://host:23/", "telnet host 23"},
	RewriteCase{&kRinglaneProfile, "TELNET://host", "telnet host"},
	RewriteCase{&kRinglaneProfile, "telnet://guest:pw@host:23",
		"telnet guest@host 23"},
	RewriteCase{&kRinglaneProfile, "ftp://host", "telnet ftp "}));

}
