#include <gtest/gtest.h>

#include <string>

#include <NoticeText.h>

#include "CaseName.h"

namespace {

const char kMore[] = " more; the whole list is on standard error";

std::string
Lines(int count, const std::string& prefix = "line ")
{
	std::string text;
	for (int index = 1; index <= count; index++)
		text += (index > 1 ? "\n" : "") + prefix + std::to_string(index);
	return text;
}

// The text handed over, the rows of rowCharacters the screen has, the
// lines known beyond the text, and what the dialog shows.
struct ShapeCase {
	const char* name;
	std::string text;
	int32 rows;
	int32 rowCharacters;
	int32 moreAfter;
	std::string shown;
};

void
PrintTo(const ShapeCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const std::string kLong = std::string(NoticeText::kLineLimit, 'x');
const std::string kCut = std::string(NoticeText::kLineLimit, 'x')
	+ "\xE2\x80\xA6";
// Two bytes a character: a cut counts characters and splits none.
const std::string kAccents = [] {
	std::string text;
	for (int32 index = 0; index < NoticeText::kLineLimit + 5; index++)
		text += "\xC3\xA9";
	return text;
}();

const ShapeCase kShapeCases[] = {
	{ "FewLinesStayWhole", Lines(3), 10, 80, 0, Lines(3) },
	{ "AllThatFitExactly", Lines(4), 4, 80, 0, Lines(4) },
	{ "ManyLinesShowTheFirstAndCountTheRest", Lines(1600), 5, 80, 0,
		Lines(4) + "\nand 1596" + kMore },
	{ "LinesKnownBeyondTheTextAreCounted", Lines(2), 10, 80, 7,
		Lines(2) + "\nand 7" + kMore },
	{ "LongLineIsCutAtAReadableLength", kLong + "yyy\nnext", 10, 200, 0,
		kCut + "\nnext" },
	{ "LineOfTheLimitIsNotCut", kLong, 10, 200, 0, kLong },
	{ "CutKeepsWholeCharacters", kAccents, 10, 200, 0,
		kAccents.substr(0, 2 * NoticeText::kLineLimit) + "\xE2\x80\xA6" },
	// A long line wraps into rows of its own.
	{ "WrappedLinesTakeTheirRows", kLong + "\n" + kLong + "\nshort", 4, 80,
		0, kLong + "\nand 2" + kMore },
	{ "OneLineIsShownWhateverItsSize", kLong + "\nb", 1, 10, 0,
		kLong + "\nand 1" + kMore },
};

class NoticeTextTest : public testing::TestWithParam<ShapeCase> {
};

}


TEST_P(NoticeTextTest, ShowsAScreenful)
{
	const ShapeCase& test = GetParam();
	EXPECT_EQ(std::string(NoticeText::Shape(test.text.c_str(), test.rows,
		test.rowCharacters, test.moreAfter).String()), test.shown);
}


INSTANTIATE_TEST_SUITE_P(Texts, NoticeTextTest,
	testing::ValuesIn(kShapeCases), CaseName<ShapeCase>);
