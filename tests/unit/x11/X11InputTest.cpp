// Keys and the pointer reaching the X11 module's windows, typed and
// clicked with xdotool on the test session's X server; a popup's hold on
// both. These tests take the display in turn.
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

namespace {

struct KeyCase {
	const char* name;
	// What xdotool does, in a UTF-8 locale.
	const char* command;
	const char* bytes;
	int32 rawChar;
	uint32 modifiers;
};

void
PrintTo(const KeyCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const uint32 kCommand = B_COMMAND_KEY | B_CONTROL_KEY;

const KeyCase kKeyCases[] = {
	{ "letter", "type a", "a", 'a', 0 },
	{ "capital", "type A", "A", 'a', B_SHIFT_KEY },
	{ "accented", "type \xc3\xa9", "\xc3\xa9", 0xe9, 0 },
	{ "euro", "type \xe2\x82\xac", "\xe2\x82\xac", 0x20ac, 0 },
	{ "return", "key Return", "\n", B_RETURN, 0 },
	{ "enter", "key KP_Enter", "\n", B_ENTER, 0 },
	{ "backspace", "key BackSpace", "\x08", B_BACKSPACE, 0 },
	{ "tab", "key Tab", "\t", B_TAB, 0 },
	{ "escape", "key Escape", "\x1b", B_ESCAPE, 0 },
	{ "left", "key Left", "\x1c", B_LEFT_ARROW, 0 },
	{ "right", "key Right", "\x1d", B_RIGHT_ARROW, 0 },
	{ "up", "key Up", "\x1e", B_UP_ARROW, 0 },
	{ "down", "key Down", "\x1f", B_DOWN_ARROW, 0 },
	{ "delete", "key Delete", "\x7f", B_DELETE, 0 },
	{ "home", "key Home", "\x01", B_HOME, 0 },
	{ "end", "key End", "\x04", B_END, 0 },
	{ "command q", "key ctrl+q", "q", 'q', kCommand },
	{ "command shift w", "key ctrl+shift+w", "W", 'w', kCommand | B_SHIFT_KEY },
	{ "option x", "key alt+x", "x", 'x', B_OPTION_KEY },
	{ "shift tab", "key shift+Tab", "\t", B_TAB, B_SHIFT_KEY },
};

class X11KeyTest : public X11BackendTest,
	public testing::WithParamInterface<KeyCase> {
};

}


TEST_P(X11KeyTest, KeysArriveAsTheKitsBytes)
{
	const KeyCase& test = GetParam();
	Opened opened = Open({ .frame = BRect(400, 300, 599, 399) });
	ASSERT_NE(opened.id, 0ul);
	ASSERT_TRUE(Focus(opened));

	// For a character the key map lacks, xdotool maps a spare key for a
	// moment; when it maps it back before the key is looked up, the key
	// gives nothing, so that one is typed again.
	size_t mark = 0;
	Event down;
	bool arrived = false;
	for (int attempt = 0; attempt < 4 && !arrived; attempt++) {
		mark = opened.log->Mark();
		int status = -1;
		std::string output = Shell("LC_ALL=C.UTF-8 xdotool " + std::string(
			test.command) + " 2>&1", &status);
		ASSERT_EQ(status, 0) << output;
		arrived = opened.log->WaitFor(mark, Event::kKeyDown, &down, 1500);
	}
	ASSERT_TRUE(arrived);
	EXPECT_EQ(down.bytes, test.bytes);
	EXPECT_EQ(down.rawChar, test.rawChar);
	EXPECT_EQ(down.modifiers & (kCommand | B_SHIFT_KEY | B_OPTION_KEY),
		test.modifiers);
	EXPECT_GT(down.key, 0);
	Event up;
	ASSERT_TRUE(opened.log->WaitFor(mark, Event::kKeyUp, &up));
	EXPECT_EQ(up.key, down.key);
	EXPECT_EQ(up.bytes, test.bytes);
	// Modifier keys alone give nothing.
	for (const Event& event : opened.log->Since(mark)) {
		if (event.kind == Event::kKeyDown) {
			EXPECT_EQ(event.key, down.key);
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Keys, X11KeyTest, testing::ValuesIn(kKeyCases),
	CaseName<KeyCase>);


namespace {

// A key pressed at once after the window came up: the module opens its
// input method only for the first key that is not a modifier, and that
// key goes through it as the later ones do. Each case starts a process of
// its own as the probe.
const KeyCase kEarlyKeyCases[] = {
	{ "letter", "key a", "a", 'a', 0 },
	{ "capital", "key shift+a", "A", 'a', B_SHIFT_KEY },
	{ "return", "key Return", "\n", B_RETURN, 0 },
	{ "command_q", "key ctrl+q", "q", 'q', kCommand },
};

class X11EarlyKeyTest : public X11BackendTest,
	public testing::WithParamInterface<KeyCase> {
};

std::string
Hex(const std::string& bytes)
{
	std::string hex;
	char digits[4];
	for (char byte : bytes) {
		snprintf(digits, sizeof(digits), "%02x", (uint8)byte);
		hex += digits;
	}
	return hex;
}

std::string
ProbeValue(const std::string& output, const std::string& line,
	const std::string& key)
{
	size_t start = output.find(line);
	if (start == std::string::npos)
		return "?";
	return ReportValue(output.substr(start), key);
}

// Types a key until it arrives (see X11KeyTest), at most a few times.
bool
TypeKey(EventLog* log, const char* command, Event* down)
{
	for (int attempt = 0; attempt < 4; attempt++) {
		size_t mark = log->Mark();
		Shell("LC_ALL=C.UTF-8 xdotool " + std::string(command)
			+ " >/dev/null 2>&1");
		if (log->WaitFor(mark, Event::kKeyDown, down, 1500))
			return true;
	}
	return false;
}

}


TEST_P(X11EarlyKeyTest, KeyPressedAtOnceAfterMappingArrives)
{
	const KeyCase& test = GetParam();
	if (getenv("MOSSGATE_EARLY_KEY_PROBE") != NULL) {
		Opened opened = Open({ .frame = BRect(300, 200, 499, 299) });
		ASSERT_NE(opened.id, 0ul);
		ASSERT_TRUE(Focus(opened));
		Event down;
		ASSERT_TRUE(TypeKey(opened.log.get(), test.command, &down));
		fprintf(stderr, "early key bytes=%s raw=%d modifiers=%u\n",
			Hex(down.bytes).c_str(), (int)down.rawChar,
			(unsigned)down.modifiers);
		// Once it is there, text goes through the input method.
		ASSERT_TRUE(TypeKey(opened.log.get(), "type \xc3\xa9", &down));
		fprintf(stderr, "late key bytes=%s\n", Hex(down.bytes).c_str());
		return;
	}

	const testing::TestInfo* info
		= testing::UnitTest::GetInstance()->current_test_info();
	std::string name = std::string(info->test_suite_name()) + "."
		+ info->name();
	std::string executable = Executable();
	ASSERT_FALSE(executable.empty());
	std::string output = Shell("MOSSGATE_EARLY_KEY_PROBE=1"
		" MOSSGATE_DISPLAY_TRACE=1 " + Quoted(executable) + " --gtest_filter="
		+ Quoted(name) + " 2>&1");

	size_t early = output.find("early key ");
	ASSERT_NE(early, std::string::npos) << output;
	EXPECT_EQ(ProbeValue(output, "early key ", "bytes"), Hex(test.bytes))
		<< output;
	EXPECT_EQ(ProbeValue(output, "early key ", "raw"),
		std::to_string(test.rawChar)) << output;
	uint32 modifiers = strtoul(ProbeValue(output, "early key ",
		"modifiers").c_str(), NULL, 10);
	EXPECT_EQ(modifiers & (kCommand | B_SHIFT_KEY | B_OPTION_KEY),
		test.modifiers) << output;
	// The input method was opened for this key, nothing opened it
	// earlier, and the key was handled with it.
	size_t press = output.rfind("\nevent 2 ", early);
	ASSERT_NE(press, std::string::npos) << output;
	size_t line = output.rfind('\n', press - 1);
	ASSERT_NE(line, std::string::npos) << output;
	EXPECT_EQ(output.compare(line + 1, 19, "input method opened"), 0)
		<< output;
	EXPECT_EQ(output.find("input method"), line + 1) << output;
	EXPECT_EQ(ProbeValue(output, "late key ", "bytes"), "c3a9") << output;
}

INSTANTIATE_TEST_SUITE_P(Keys, X11EarlyKeyTest,
	testing::ValuesIn(kEarlyKeyCases),
	CaseName<KeyCase>);


namespace {

struct ClickCase {
	const char* name;
	const char* command;
	uint32 buttons;
	int32 clicks;
};

void
PrintTo(const ClickCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const ClickCase kClickCases[] = {
	{ "primary", "click 1", B_PRIMARY_MOUSE_BUTTON, 1 },
	{ "secondary", "click 3", B_SECONDARY_MOUSE_BUTTON, 1 },
	{ "tertiary", "click 2", B_TERTIARY_MOUSE_BUTTON, 1 },
	{ "double", "click --repeat 2 --delay 60 1", B_PRIMARY_MOUSE_BUTTON, 2 },
	{ "triple", "click --repeat 3 --delay 60 1", B_PRIMARY_MOUSE_BUTTON, 3 },
	{ "slow pair", "click --repeat 2 --delay 700 1", B_PRIMARY_MOUSE_BUTTON,
		1 },
};

class X11ClickTest : public X11BackendTest,
	public testing::WithParamInterface<ClickCase> {
};

}


TEST_P(X11ClickTest, ClicksCarryButtonsAndCount)
{
	const ClickCase& test = GetParam();
	Opened opened = Open({ .frame = BRect(300, 200, 499, 349) });
	ASSERT_NE(opened.id, 0ul);
	size_t mark = opened.log->Mark();
	Shell("xdotool mousemove 337 251");
	Event moved;
	ASSERT_TRUE(opened.log->WaitFor(mark, [](const Event& event) {
		return event.kind == Event::kMouseMoved
			&& event.where == BPoint(37, 51); }, &moved));

	mark = opened.log->Mark();
	Shell("xdotool " + std::string(test.command));
	int32 presses = test.clicks == 1 && strstr(test.command, "repeat") != NULL
		? 2 : test.clicks;
	ASSERT_TRUE(Eventually([&]() {
		int32 ups = 0;
		for (const Event& event : opened.log->Since(mark))
			ups += event.kind == Event::kMouseUp ? 1 : 0;
		return ups == presses;
	}));
	int32 lastClicks = 0;
	for (const Event& event : opened.log->Since(mark)) {
		if (event.kind == Event::kMouseDown) {
			EXPECT_EQ(event.where, BPoint(37, 51));
			EXPECT_EQ(event.buttons, test.buttons);
			lastClicks = event.clicks;
		} else if (event.kind == Event::kMouseUp) {
			EXPECT_EQ(event.buttons, 0u);
		}
	}
	EXPECT_EQ(lastClicks, test.clicks);
}

INSTANTIATE_TEST_SUITE_P(Buttons, X11ClickTest, testing::ValuesIn(kClickCases),
	CaseName<ClickCase>);


TEST_F(X11BackendTest, DragReportsHeldButton)
{
	Opened opened = Open({ .frame = BRect(300, 200, 499, 349) });
	ASSERT_NE(opened.id, 0ul);
	Shell("xdotool mousemove 310 210");
	size_t mark = opened.log->Mark();
	Shell("xdotool mousedown 1 mousemove 350 260 mouseup 1");
	Event moved;
	ASSERT_TRUE(opened.log->WaitFor(mark, [](const Event& event) {
		return event.kind == Event::kMouseMoved
			&& event.where == BPoint(50, 60); }, &moved));
	EXPECT_EQ(moved.buttons, (uint32)B_PRIMARY_MOUSE_BUTTON);
	Event up;
	ASSERT_TRUE(opened.log->WaitFor(mark, Event::kMouseUp, &up));
	EXPECT_EQ(up.where, BPoint(50, 60));
}


TEST_F(X11BackendTest, PopupHoldsPointerAndKeyboardWhileShown)
{
	Opened main = Open({ .frame = BRect(50, 50, 249, 199) });
	ASSERT_NE(main.id, 0ul);
	ASSERT_TRUE(Focus(main));
	Opened popup = Open({ .frame = BRect(400, 300, 499, 379),
		.popup = true });
	ASSERT_NE(popup.id, 0ul);
	std::string info = Shell("xwininfo -id " + Id(popup.id));
	EXPECT_EQ(Field(info, "Override Redirect State:"), "yes");
	EXPECT_EQ(Field(info, "Absolute upper-left X:"), "400");

	// A click on the other window reaches the popup, outside its bounds.
	size_t mainMark = main.log->Mark();
	size_t mark = popup.log->Mark();
	Shell("xdotool mousemove 60 70 click 1");
	Event down;
	ASSERT_TRUE(popup.log->WaitFor(mark, Event::kMouseDown, &down));
	EXPECT_EQ(down.where, BPoint(60 - 400, 70 - 300));
	Shell("xdotool key Escape");
	Event key;
	ASSERT_TRUE(popup.log->WaitFor(mark, Event::kKeyDown, &key));
	EXPECT_EQ(key.bytes, "\x1b");

	// A second popup takes over, and gives back when it goes.
	Opened submenu = Open({ .frame = BRect(500, 300, 579, 359),
		.popup = true });
	size_t subMark = submenu.log->Mark();
	Shell("xdotool mousemove 510 310 click 1");
	ASSERT_TRUE(submenu.log->WaitFor(subMark, Event::kMouseDown, &down));
	EXPECT_EQ(down.where, BPoint(10, 10));
	submenu.window->Hide();
	mark = popup.log->Mark();
	Shell("xdotool mousemove 410 310 click 1");
	ASSERT_TRUE(popup.log->WaitFor(mark, Event::kMouseDown, &down));
	EXPECT_EQ(down.where, BPoint(10, 10));

	// Hidden, the popup lets go: the main window gets its clicks, keeps
	// its focus, and was never told that it lost it.
	popup.window->Hide();
	Shell("xdotool mousemove 70 80 click 1");
	ASSERT_TRUE(main.log->WaitFor(mainMark, Event::kMouseDown, &down));
	EXPECT_EQ(down.where, BPoint(20, 30));
	for (const Event& event : main.log->Since(mainMark))
		EXPECT_NE(event.kind, Event::kActivated);
	mark = main.log->Mark();
	Shell("xdotool key x");
	EXPECT_TRUE(main.log->WaitFor(mark, Event::kKeyDown));
}
