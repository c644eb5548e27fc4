// What of a title or a message line reaches a terminal as text.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "PlainText.h"

namespace {

struct PlainCase {
	const char* name;
	std::string text;
	std::string plain;
};

void
PrintTo(const PlainCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const PlainCase kCases[] = {
	{"shell_and_profile_words_stay", "Haul;Env=$(id)`x`'\"", "Haul;Env=$(id)`x`'\""},
	{"utf8_stays", "K\xc3\xb6ln \xe2\x82\xac \xf0\x9f\x98\x80", "K\xc3\xb6ln \xe2\x82\xac \xf0\x9f\x98\x80"},
	{"replacement_character_stays", "a\xef\xbf\xbd" "b", "a\xef\xbf\xbd" "b"},
	{"line_breaks_and_tabs_go", "a\nb\r\tc", "abc"},
	{"escape_and_bell_go", "a\x1b]0;x\x07" "b", "a]0;xb"},
	{"nul_goes", std::string("a\0b", 3), "ab"},
	{"delete_goes", "a\x7f" "b", "ab"},
	{"c1_csi_goes", "a\xc2\x9b" "31m", "a31m"},
	{"c1_range_ends_go", "\xc2\x80x\xc2\x9f", "x"},
	{"latin1_after_c1_stays", "\xc2\xa0", "\xc2\xa0"},
	{"lone_c1_byte_is_replaced", "a\x9b" "b", "a\xef\xbf\xbd" "b"},
	{"invalid_lead_is_replaced", "\xff", "\xef\xbf\xbd"},
	{"cut_sequence_is_replaced", "a\xe2\x82", "a\xef\xbf\xbd\xef\xbf\xbd"},
	{"overlong_is_replaced", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
};

class PlainTextTest : public testing::TestWithParam<PlainCase> {};

}


TEST_P(PlainTextTest, KeepsOnlyText)
{
	EXPECT_EQ(plain_text(GetParam().text), GetParam().plain);
}


INSTANTIATE_TEST_SUITE_P(Rows, PlainTextTest, testing::ValuesIn(kCases),
	CaseName<PlainCase>);
