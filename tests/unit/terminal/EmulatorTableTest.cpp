// Which emulator a program is, by its file's name, and whose desktop's
// own it is.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "EmulatorTable.h"

namespace {

struct KindCase {
	const char* name;
	const char* path;
	const char* kind;
};

void
PrintTo(const KindCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const KindCase kFileCases[] = {
	{"plain_name", "xterm", "xterm"},
	{"path", "/usr/bin/konsole", "konsole"},
	{"debian_wrapper", "/usr/bin/xfce4-terminal.wrapper", "xfce4-terminal"},
	{"other_package_name", "/usr/bin/rxvt-unicode", "urxvt"},
	{"debian_st", "/usr/bin/stterm", "st"},
	{"foot_client", "/usr/bin/footclient", "foot"},
	{"unknown", "/usr/bin/x-terminal-emulator", NULL},
	{"prefix_only", "/usr/bin/xterminal", NULL},
	{"wrapper_alone", ".wrapper", NULL},
};

const KindCase kDesktopCases[] = {
	{"gnome", "GNOME", "gnome-terminal"},
	{"ubuntu_session", "ubuntu:GNOME", "gnome-terminal"},
	{"kde", "KDE", "konsole"},
	{"lxqt", "LXQt", "qterminal"},
	{"first_with_one", "X-Generic:XFCE:MATE", "xfce4-terminal"},
	{"no_part_of_a_name", "GNOME-Flashback-Extra", NULL},
	{"none", "", NULL},
};

class EmulatorForFileTest : public testing::TestWithParam<KindCase> {};
class EmulatorForDesktopTest : public testing::TestWithParam<KindCase> {};

void
ExpectKind(const EmulatorKind* kind, const char* expected)
{
	if (expected == NULL)
		EXPECT_EQ(kind, nullptr);
	else {
		ASSERT_NE(kind, nullptr);
		EXPECT_STREQ(kind->name, expected);
	}
}

}


TEST_P(EmulatorForFileTest, IsKnownByItsFileName)
{
	ExpectKind(emulator_kind_for_file(GetParam().path), GetParam().kind);
}


TEST_P(EmulatorForDesktopTest, IsTheDesktopsOwn)
{
	ExpectKind(emulator_kind_for_desktop(GetParam().path), GetParam().kind);
}


INSTANTIATE_TEST_SUITE_P(Rows, EmulatorForFileTest,
	testing::ValuesIn(kFileCases), CaseName<KindCase>);
INSTANTIATE_TEST_SUITE_P(Rows, EmulatorForDesktopTest,
	testing::ValuesIn(kDesktopCases), CaseName<KindCase>);


// No title goes through konsole's, tilix's or gnome-terminal's title
// options, which read more than text in it.
TEST(EmulatorTableTest, TakesTitlesOnlyAsText)
{
	for (const EmulatorKind& kind : emulator_kinds()) {
		SCOPED_TRACE(kind.name);
		for (int i = 0; i < kind.conventionCount; i++) {
			const CallingConvention& convention = kind.conventions[i];
			if (convention.titleOption == NULL) {
				EXPECT_TRUE(convention.titleByEscape);
			}
			std::string name = kind.name;
			if (name == "konsole" || name == "tilix"
				|| name == "gnome-terminal") {
				EXPECT_EQ(convention.titleOption, nullptr);
			}
		}
	}
}
