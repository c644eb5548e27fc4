// The X11 module's clipboard against another X client, xclip, on the
// test session's X server. These tests take the display in turn.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <math.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <DisplayBackend.h>
#include <InterfaceDefs.h>

#include "CaseName.h"
#include "TestShell.h"
#include "X11TestHarness.h"

extern char** environ;

namespace {

// Another X client, xclip, on the other side of the clipboard.
class Clipboard {
public:
	static std::string Read(const char* target = "UTF8_STRING")
	{
		return Shell(std::string("timeout 5 xclip -o -selection clipboard -t ")
			+ target + " 2>/dev/null");
	}

	// Offers text from xclip until Stop(); false if it did not start.
	bool Offer(const std::string& text)
	{
		fFile = "/tmp/x11test-clip-" + std::to_string(getpid());
		std::ofstream(fFile, std::ios::binary) << text;
		const char* arguments[] = { "xclip", "-quiet", "-selection",
			"clipboard", "-i", fFile.c_str(), NULL };
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY,
			0);
		posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY,
			0);
		int error = posix_spawnp(&fPid, "xclip", &actions, NULL,
			const_cast<char**>(arguments), environ);
		posix_spawn_file_actions_destroy(&actions);
		if (error != 0)
			fPid = -1;
		return error == 0
			&& Eventually([&]() { return Read() == text; });
	}

	void Pause() { kill(fPid, SIGSTOP); }

	~Clipboard()
	{
		if (fPid > 0) {
			kill(fPid, SIGKILL);
			kill(fPid, SIGCONT);
			waitpid(fPid, NULL, 0);
		}
		if (!fFile.empty())
			unlink(fFile.c_str());
	}

private:
	pid_t fPid = -1;
	std::string fFile;
};

struct ClipboardCase {
	const char* name;
	const char* text;
	const char* latin1;
};

void
PrintTo(const ClipboardCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const ClipboardCase kClipboardCases[] = {
	{ "ascii", "plain text", "plain text" },
	{ "accents", "h\xc3\xa9llo w\xc3\xb6rld", "h\xe9llo w\xf6rld" },
	{ "beyond latin", "5 \xe2\x82\xac and \xe6\x97\xa5", "5 ? and ?" },
	{ "lines", "one\ntwo\n\nthree\n", "one\ntwo\n\nthree\n" },
};

class X11ClipboardTest : public X11BackendTest,
	public testing::WithParamInterface<ClipboardCase> {
protected:
	virtual void SetUp()
	{
		X11BackendTest::SetUp();
		if (!IsSkipped() && !HasFatalFailure() && !HaveTool("xclip"))
			FAIL() << "xclip is needed as the other X client";
	}
};

}


TEST_P(X11ClipboardTest, TextGoesBothWays)
{
	const ClipboardCase& test = GetParam();
	ASSERT_EQ(sBackend->SetClipboardText(test.text, -1), B_OK);
	EXPECT_EQ(Clipboard::Read(), test.text);
	EXPECT_EQ(Clipboard::Read("STRING"), test.latin1);
	std::string targets = Clipboard::Read("TARGETS");
	EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
	EXPECT_NE(targets.find("STRING"), std::string::npos);

	// Our own text comes back as it went, with the length given.
	char* text = NULL;
	int32 length = -1;
	ASSERT_EQ(sBackend->SetClipboardText(test.text, 3), B_OK);
	ASSERT_EQ(sBackend->GetClipboardText(&text, &length), B_OK);
	EXPECT_EQ(std::string(text, length), std::string(test.text, 3));
	EXPECT_EQ(text[length], '\0');
	free(text);

	std::string theirs = std::string("from xclip: ") + test.text;
	Clipboard other;
	ASSERT_TRUE(other.Offer(theirs));
	text = NULL;
	ASSERT_EQ(sBackend->GetClipboardText(&text, &length), B_OK);
	EXPECT_EQ(std::string(text, length), theirs);
	free(text);
}

INSTANTIATE_TEST_SUITE_P(Texts, X11ClipboardTest,
	testing::ValuesIn(kClipboardCases),
	CaseName<ClipboardCase>);


// Beyond a megabyte xclip sends its text in pieces.
TEST_F(X11BackendTest, LargeClipboardTextArrivesWhole)
{
	if (!HaveTool("xclip"))
		FAIL() << "xclip is needed as the other X client";
	std::string large;
	for (int line = 0; large.size() < 3 * 1024 * 1024; line++)
		large += "line " + std::to_string(line) + " \xc3\xa9t\xc3\xa9\n";
	Clipboard other;
	ASSERT_TRUE(other.Offer(large));
	char* text = NULL;
	int32 length = 0;
	ASSERT_EQ(sBackend->GetClipboardText(&text, &length), B_OK);
	EXPECT_EQ((size_t)length, large.size());
	EXPECT_TRUE(std::string(text, length) == large);
	free(text);

	ASSERT_EQ(sBackend->SetClipboardText(large.data(), (int32)large.size()),
		B_OK);
	EXPECT_TRUE(Clipboard::Read() == large);
}


TEST_F(X11BackendTest, ClipboardOwnerThatHangsTimesOut)
{
	if (!HaveTool("xclip"))
		FAIL() << "xclip is needed as the other X client";
	Clipboard other;
	ASSERT_TRUE(other.Offer("never sent"));
	other.Pause();
	char* text = NULL;
	int32 length = 0;
	auto start = std::chrono::steady_clock::now();
	EXPECT_EQ(sBackend->GetClipboardText(&text, &length), B_TIMED_OUT);
	auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
		std::chrono::steady_clock::now() - start).count();
	EXPECT_GE(waited, 900);
	EXPECT_LT(waited, 2500);
	EXPECT_EQ(text, (char*)NULL);

	EXPECT_EQ(sBackend->SetClipboardText(NULL, 0), B_BAD_VALUE);
	EXPECT_EQ(sBackend->GetClipboardText(NULL, &length), B_BAD_VALUE);
}
