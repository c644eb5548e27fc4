#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "Profiles.h"
#include "TestShell.h"
#include "UrlRewriter.h"

namespace {

typedef std::vector<std::string> Words;

// No login at all, as opposed to the empty login of "@host".
static const char* const kNoLogin = NULL;

struct RewriteCase {
	const HandlerProfile* profile;
	const char* argument;
	const char* login;
	Words words;
	const char* hostKey = "";
};

void
PrintTo(const RewriteCase& c, std::ostream* out)
{
	*out << Printable(c.argument);
}

static Words
WordsOf(const CommandLine& command)
{
	Words words;
	for (int32 i = 0; i < command.CountWords(); i++)
		words.push_back(command.WordAt(i));
	return words;
}

static std::string
FirstWordOf(const HandlerProfile& profile)
{
	std::string word(profile.commandWord);
	return word.substr(0, word.find(' '));
}

class UrlRewriterTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(UrlRewriterTest, Rewrites)
{
	const RewriteCase& c = GetParam();
	CommandLine command;
	command.SetTo("left over", 9);
	command.SetLogin("previous", 8);
	command.AddWord("argument", 8);
	EXPECT_EQ(UrlRewriter(*c.profile).Rewrite(c.argument, command), nullptr);
	EXPECT_EQ(command.Command(), FirstWordOf(*c.profile));
	EXPECT_EQ(command.HasLogin(), c.login != NULL);
	if (c.login != NULL) {
		EXPECT_STREQ(command.Login(), c.login);
	}
	EXPECT_EQ(WordsOf(command), c.words);
	EXPECT_STREQ(command.HostKey(), c.hostKey);
}

INSTANTIATE_TEST_SUITE_P(Ftp, UrlRewriterTest, testing::Values(
	RewriteCase{&kHaulportProfile, "ftp://host", kNoLogin, {"host"}},
	RewriteCase{&kHaulportProfile, "ftp://host:421", kNoLogin, {"host", "421"}},
	RewriteCase{&kHaulportProfile, "ftp://host:21/pub/incoming/", kNoLogin,
		{"host", "21"}},
	RewriteCase{&kHaulportProfile, "ftp://host/pub/file.txt", kNoLogin, {"host"}},
	RewriteCase{&kHaulportProfile, "ftp://host/pub?type=d", kNoLogin, {"host"}},
	RewriteCase{&kHaulportProfile, "ftp://host?type=d", kNoLogin, {"host"}},
	RewriteCase{&kHaulportProfile, "ftp://host:21#top", kNoLogin, {"host", "21"}},
	RewriteCase{&kHaulportProfile, "ftp://host:21:22", kNoLogin,
		{"host", "21", "22"}},
	RewriteCase{&kHaulportProfile, "ftp://host::21", kNoLogin, {"host", "21"}},
	RewriteCase{&kHaulportProfile, "ftp://my%20host", kNoLogin, {"my%20host"}},
	RewriteCase{&kHaulportProfile, "ftp://help", kNoLogin, {"help"}},
	RewriteCase{&kHaulportProfile, "FTP://host:21", kNoLogin, {"host", "21"}},
	RewriteCase{&kHaulportProfile, "Ftp://host", kNoLogin, {"host"}},
	RewriteCase{&kHaulportProfile, "ftp:host", kNoLogin, {"ftp", "host"}},
	RewriteCase{&kHaulportProfile, "host", kNoLogin, {"host"}},
	RewriteCase{&kHaulportProfile, "host 21", kNoLogin, {"host", "21"}},
	RewriteCase{&kHaulportProfile, "a\tb\nc", kNoLogin, {"a\tb\nc"}},
	RewriteCase{&kHaulportProfile, "/boot/home", kNoLogin, {}},
	RewriteCase{&kHaulportProfile, "ftp://", kNoLogin, {}},
	RewriteCase{&kHaulportProfile, "", kNoLogin, {}},
	RewriteCase{&kHaulportProfile, "ftp://guest@host:21/pub", "guest",
		{"host", "21"}},
	RewriteCase{&kHaulportProfile, "ftp://guest:secret@host:21/pub", "guest",
		{"host", "21"}},
	RewriteCase{&kHaulportProfile, "ftp://guest:se@cret@host", "guest", {"host"}},
	RewriteCase{&kHaulportProfile, "ftp://-guest@host", "-guest", {"host"}},
	RewriteCase{&kHaulportProfile, "ftp://@host", "", {"host"}},
	RewriteCase{&kHaulportProfile, "ftp://guest@", "guest", {}},
	RewriteCase{&kHaulportProfile, "ftp://host/a:b@c", kNoLogin, {"host"}},
	RewriteCase{&kHaulportProfile, "ftp://host/ftp://x", kNoLogin, {"host"}}));

// Only an argument that begins with a scheme and "://" is an URL of that
// scheme; whatever else it holds is rewritten as before.
INSTANTIATE_TEST_SUITE_P(Schemes, UrlRewriterTest, testing::Values(
	RewriteCase{&kHaulportProfile, "fTp://host", kNoLogin, {"host"}},
	RewriteCase{&kHaulportProfile, "ftp:/host", kNoLogin, {"ftp"}},
	RewriteCase{&kHaulportProfile, "://host", kNoLogin, {}},
	RewriteCase{&kHaulportProfile, "x y://host", kNoLogin, {"x", "y"}},
	RewriteCase{&kHaulportProfile, "host/telnet://x", kNoLogin, {"host"}},
	RewriteCase{&kRinglaneProfile, "telnet://ftp://host", kNoLogin, {"ftp"}},
	RewriteCase{&kRinglaneProfile, "ftp:host", kNoLogin, {"ftp", "host"}}));

// An address in brackets stays one word only when it is one; anything
// else in brackets is text whose colons split it like any other.
INSTANTIATE_TEST_SUITE_P(Brackets, UrlRewriterTest, testing::Values(
	RewriteCase{&kHaulportProfile, "ftp://[::1]:21", kNoLogin, {"::1", "21"}},
	RewriteCase{&kHaulportProfile, "ftp://[2001:db8::1]:2121", kNoLogin,
		{"2001:db8::1", "2121"}},
	RewriteCase{&kHaulportProfile, "ftp://[::ffff:127.0.0.1]", kNoLogin,
		{"::ffff:127.0.0.1"}},
	RewriteCase{&kHaulportProfile, "ftp://[1:2:3:4:5:6:7:8]", kNoLogin,
		{"1:2:3:4:5:6:7:8"}},
	RewriteCase{&kHaulportProfile, "ftp://[1:2:3:4:5:6:7::]", kNoLogin,
		{"1:2:3:4:5:6:7::"}},
	RewriteCase{&kHaulportProfile, "ftp://[::]", kNoLogin, {"::"}},
	RewriteCase{&kHaulportProfile, "ftp://host:[::1]", kNoLogin, {"host", "::1"}},
	RewriteCase{&kHaulportProfile, "ftp://[127.0.0.1:.bashrc]", kNoLogin,
		{"[127.0.0.1", ".bashrc]"}},
	RewriteCase{&kHaulportProfile, "ftp://[127.0.0.1:.b*]", kNoLogin,
		{"[127.0.0.1", ".b*]"}},
	RewriteCase{&kHaulportProfile, "ftp://[::1", kNoLogin, {"[", "1"}},
	RewriteCase{&kHaulportProfile, "ftp://x[::1]", kNoLogin, {"x[", "1]"}},
	RewriteCase{&kHaulportProfile, "ftp://[::1]x", kNoLogin, {"[", "1]x"}},
	RewriteCase{&kHaulportProfile, "ftp://[1::2::3]", kNoLogin,
		{"[1", "2", "3]"}},
	RewriteCase{&kHaulportProfile, "ftp://[1:2:3:4:5:6:7:8:9]", kNoLogin,
		{"[1", "2", "3", "4", "5", "6", "7", "8", "9]"}},
	RewriteCase{&kHaulportProfile, "ftp://[1:2:3:4:5:6::1.2.3.4]", kNoLogin,
		{"[1", "2", "3", "4", "5", "6", "1.2.3.4]"}},
	RewriteCase{&kHaulportProfile, "ftp://[::1.2.3.04]", kNoLogin,
		{"[", "1.2.3.04]"}},
	RewriteCase{&kHaulportProfile, "ftp://[12345::]", kNoLogin, {"[12345", "]"}},
	RewriteCase{&kHaulportProfile, "ftp://[:1::]", kNoLogin, {"[", "1", "]"}},
	RewriteCase{&kHaulportProfile, "ftp://[fe80::1%]", kNoLogin,
		{"[fe80", "1%]"}},
	RewriteCase{&kRinglaneProfile, "telnet://[fe80::1%lo]:23", kNoLogin,
		{"fe80::1%lo", "23"}},
	RewriteCase{&kRinglaneProfile, "telnet://[fe80::1%25eth0.2_x-y]", kNoLogin,
		{"fe80::1%25eth0.2_x-y"}},
	RewriteCase{&kRinglaneProfile, "telnet://[fe80::1%a;b]", kNoLogin,
		{"[fe80", "1%a;b]"}},
	RewriteCase{&kRinglaneProfile, "telnet://[fe80::1%a b]", kNoLogin,
		{"[fe80", "1%a", "b]"}},
	RewriteCase{&kRinglaneProfile, "telnet://guest@[::1]:23", "guest",
		{"::1", "23"}}));

INSTANTIATE_TEST_SUITE_P(Telnet, UrlRewriterTest, testing::Values(
	RewriteCase{&kRinglaneProfile, "telnet://host:23", kNoLogin,
		{"host", "23"}},
	RewriteCase{&kRinglaneProfile, "telnet://host", kNoLogin, {"host"}},
	RewriteCase{&kRinglaneProfile, "telnet://host:23/", kNoLogin,
		{"host", "23"}},
	RewriteCase{&kRinglaneProfile, "TELNET://host", kNoLogin, {"host"}},
	RewriteCase{&kRinglaneProfile, "telnet://guest:pw@host:23", "guest",
		{"host", "23"}},
	RewriteCase{&kRinglaneProfile, "telnet://a@b@host", "a@b", {"host"}},
	RewriteCase{&kRinglaneProfile, "telnet://-a@host", "-a", {"host"}},
	RewriteCase{&kRinglaneProfile, "telnet://help.example:23", kNoLogin,
		{"help.example", "23"}},
	RewriteCase{&kRinglaneProfile, "telnet://?", kNoLogin, {}}));

// ssh://[user[;parameters]@]host[:port]: the parameters never reach the
// client, a host key among them is kept to be shown.
INSTANTIATE_TEST_SUITE_P(Ssh, UrlRewriterTest, testing::Values(
	RewriteCase{&kKeywayProfile, "ssh://host", kNoLogin, {"host"}},
	RewriteCase{&kKeywayProfile, "SSH://host:22", kNoLogin, {"host", "22"}},
	RewriteCase{&kKeywayProfile, "ssh://guest@host:2222/x?y#z", "guest",
		{"host", "2222"}},
	RewriteCase{&kKeywayProfile, "ssh://guest:secret@host", "guest", {"host"}},
	RewriteCase{&kKeywayProfile, "ssh://a.b_c+d-e@h-1.example_x", "a.b_c+d-e",
		{"h-1.example_x"}},
	RewriteCase{&kKeywayProfile, "ssh://[2001:db8::1]:22", kNoLogin,
		{"2001:db8::1", "22"}},
	RewriteCase{&kKeywayProfile, "ssh://u@[fe80::1%lo]", "u", {"fe80::1%lo"}},
	RewriteCase{&kKeywayProfile, "ssh://10.0.0.1:65535", kNoLogin,
		{"10.0.0.1", "65535"}},
	RewriteCase{&kKeywayProfile, "ssh://h:00022", kNoLogin, {"h", "00022"}},
	RewriteCase{&kKeywayProfile, "ssh://@host", "", {"host"}},
	RewriteCase{&kKeywayProfile, "ssh://", kNoLogin, {}},
	RewriteCase{&kKeywayProfile,
		"ssh://guest;fingerprint=ssh-ed25519-c1-b1@host", "guest", {"host"},
		"ssh-ed25519-c1-b1"},
	RewriteCase{&kKeywayProfile,
		"ssh://guest;x=1,FingerPrint=ssh-rsa-00:secret@host", "guest",
		{"host"}, "ssh-rsa-00"},
	RewriteCase{&kKeywayProfile, "ssh://;fingerprint=k@host", "", {"host"},
		"k"},
	RewriteCase{&kKeywayProfile, "ssh://u;x=1@host", "u", {"host"}},
	RewriteCase{&kKeywayProfile, "ssh://u;fingerprint=@host", "u", {"host"}}));

struct RefusalCase {
	const HandlerProfile* profile;
	const char* argument;
	const char* reason;
};

// A word of each reason, enough to tell which rule refused the URL.
static const char* const kOptionLike = "option";
static const char* const kClientCommand = "command of its own";
static const char* const kZoneFetched = "zone";
static const char* const kLoginAddressFetched = "user name before";
static const char* const kLoginWithAt = "user name that holds";
static const char* const kFtpOnly = "Haulport opens ftp:// URLs";
static const char* const kTelnetOnly = "Ringlane opens telnet:// URLs";
static const char* const kSshOnly = "Keyway opens ssh:// URLs";
static const char* const kLoginOptionLike = "user name that begins";
static const char* const kLoginNotPlain = "user name to commands";
static const char* const kHostNotPlain = "host to commands";
static const char* const kPortNotNumber = "number from 1 to 65535";
static const char* const kMoreThanHostAndPort = "more than a host and a port";

void
PrintTo(const RefusalCase& c, std::ostream* out)
{
	*out << Printable(c.argument);
}

class UrlRewriterRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(UrlRewriterRefusalTest, Refuses)
{
	const RefusalCase& c = GetParam();
	CommandLine command;
	UrlRewriter rewriter(*c.profile);
	const char* reason = rewriter.Rewrite(c.argument, command);
	ASSERT_NE(reason, nullptr);
	EXPECT_NE(strstr(reason, c.reason), nullptr) << reason;
}

INSTANTIATE_TEST_SUITE_P(Both, UrlRewriterRefusalTest, testing::Values(
	RefusalCase{&kHaulportProfile, "ftp://-oProxy=x:21", kOptionLike},
	RefusalCase{&kHaulportProfile, "ftp://host:-1", kOptionLike},
	RefusalCase{&kHaulportProfile, "ftp://host:21:-d", kOptionLike},
	RefusalCase{&kHaulportProfile, "ftp://u@-x", kOptionLike},
	RefusalCase{&kHaulportProfile, "ftp://host -d", kOptionLike},
	RefusalCase{&kHaulportProfile, "ftp://[fe80::1%lo]", kZoneFetched},
	RefusalCase{&kHaulportProfile, "ftp://[fe80::1%25eth0]/x", kZoneFetched},
	RefusalCase{&kHaulportProfile, "ftp://host:[fe80::1%lo]", kZoneFetched},
	RefusalCase{&kHaulportProfile, "ftp://guest@[::1]:21", kLoginAddressFetched},
	RefusalCase{&kHaulportProfile, "ftp://guest:secret@[::1]:21",
		kLoginAddressFetched},
	RefusalCase{&kHaulportProfile, "ftp://@[::1]", kLoginAddressFetched},
	RefusalCase{&kRinglaneProfile, "telnet://-a:127.0.0.1", kOptionLike},
	RefusalCase{&kRinglaneProfile, "telnet://-l:root", kOptionLike},
	RefusalCase{&kRinglaneProfile, "telnet://host:-23", kOptionLike},
	RefusalCase{&kRinglaneProfile, "telnet://u@-x:23", kOptionLike},
	RefusalCase{&kRinglaneProfile, "telnet:// -a host", kOptionLike},
	RefusalCase{&kRinglaneProfile, "telnet://help", kClientCommand},
	RefusalCase{&kRinglaneProfile, "telnet://help:23", kClientCommand},
	RefusalCase{&kRinglaneProfile, "telnet://host:help", kClientCommand},
	RefusalCase{&kRinglaneProfile, "telnet://guest@host 23 help",
		kClientCommand},
	RefusalCase{&kHaulportProfile, "ftp://a@b@host", kLoginWithAt},
	RefusalCase{&kHaulportProfile, "ftp://a@b:secret@host:21", kLoginWithAt},
	RefusalCase{&kHaulportProfile, "ftp://@@host", kLoginWithAt}));

// An URL of any other scheme, whatever follows it.
INSTANTIATE_TEST_SUITE_P(OtherSchemes, UrlRewriterRefusalTest, testing::Values(
	RefusalCase{&kHaulportProfile, "http://example.com/x", kFtpOnly},
	RefusalCase{&kHaulportProfile, "HTTPS://example.com", kFtpOnly},
	RefusalCase{&kHaulportProfile, "telnet://h", kFtpOnly},
	RefusalCase{&kHaulportProfile, "sftp://h:22", kFtpOnly},
	RefusalCase{&kHaulportProfile, "ftps://h", kFtpOnly},
	RefusalCase{&kHaulportProfile, "git+ssh://h", kFtpOnly},
	RefusalCase{&kHaulportProfile, "x-1.a://h", kFtpOnly},
	RefusalCase{&kHaulportProfile, "f://ftp://h", kFtpOnly},
	RefusalCase{&kRinglaneProfile, "ftp://h", kTelnetOnly},
	RefusalCase{&kRinglaneProfile, "ssh://h", kTelnetOnly},
	RefusalCase{&kRinglaneProfile, "tn3270://h", kTelnetOnly}));

// What ssh would read as an option, a command to run on the host, or
// shell text in the commands of the user's config.
INSTANTIATE_TEST_SUITE_P(Ssh, UrlRewriterRefusalTest, testing::Values(
	RefusalCase{&kKeywayProfile, "ssh://-oProxyCommand=x", kOptionLike},
	RefusalCase{&kKeywayProfile, "ssh://h:-p1", kOptionLike},
	RefusalCase{&kKeywayProfile, "ssh://-l@h", kLoginOptionLike},
	RefusalCase{&kKeywayProfile, "ssh://-oProxyCommand=x;fingerprint=k@h",
		kLoginOptionLike},
	RefusalCase{&kKeywayProfile, "ssh://h:22:ls", kMoreThanHostAndPort},
	RefusalCase{&kKeywayProfile, "ssh://h 22 rm", kMoreThanHostAndPort},
	RefusalCase{&kKeywayProfile, "ssh://h:ssh", kPortNotNumber},
	RefusalCase{&kKeywayProfile, "ssh://h:0", kPortNotNumber},
	RefusalCase{&kKeywayProfile, "ssh://h:65536", kPortNotNumber},
	RefusalCase{&kKeywayProfile, "ssh://h:4294967318", kPortNotNumber},
	RefusalCase{&kKeywayProfile, "ssh://h:+22", kPortNotNumber},
	RefusalCase{&kKeywayProfile, "ssh://$(id)@h", kLoginNotPlain},
	RefusalCase{&kKeywayProfile, "ssh://a`id`@h", kLoginNotPlain},
	RefusalCase{&kKeywayProfile, "ssh://a'b@h", kLoginNotPlain},
	RefusalCase{&kKeywayProfile, "ssh://a%r@h", kLoginNotPlain},
	RefusalCase{&kKeywayProfile, "ssh://a b@h", kLoginNotPlain},
	RefusalCase{&kKeywayProfile, "ssh://a@b@h", kLoginNotPlain},
	RefusalCase{&kKeywayProfile, "ssh://\xc3\xa9@h", kLoginNotPlain},
	RefusalCase{&kKeywayProfile, "ssh://u@h;id", kHostNotPlain},
	RefusalCase{&kKeywayProfile, "ssh://u@$(id)", kHostNotPlain},
	RefusalCase{&kKeywayProfile, "ssh://h%h", kHostNotPlain},
	RefusalCase{&kKeywayProfile, "ssh://h\n", kHostNotPlain},
	RefusalCase{&kKeywayProfile, "ssh://[h;id]", kHostNotPlain},
	RefusalCase{&kKeywayProfile, "ssh://[::1", kHostNotPlain},
	RefusalCase{&kKeywayProfile, "ftp://h", kSshOnly},
	RefusalCase{&kKeywayProfile, "sftp://h", kSshOnly},
	RefusalCase{&kKeywayProfile, "telnet://h", kSshOnly}));

}
