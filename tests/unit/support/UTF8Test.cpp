/*
 * Decodes single UTF-8 sequences, good and malformed, from a table, then walks a mixed string to
 * show that decoding recovers after a bad byte.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <UTF8.h>

#include "CaseName.h"

namespace {

struct DecodeCase {
	const char* name;
	const char* bytes;
	// Bytes of the string the decoder may read, from the start.
	int32 length;
	// U+FFFD stands for malformed input but is also a valid character; the two are told apart by
	// next, 1 for an error and 3 for the character itself.
	uint32 codePoint;
	int32 next;
};

void
PrintTo(const DecodeCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// In "cut_by_length" the third byte is in memory but outside the given length, so it must not be
// used to complete the character.
const DecodeCase kDecodeCases[] = {
	{ "ascii", "a", 1, 'a', 1 },
	{ "two_bytes", "\xc3\xa9", 2, 0xe9, 2 },
	{ "three_bytes", "\xe2\x82\xac", 3, 0x20ac, 3 },
	{ "four_bytes", "\xf0\x9f\x98\x80", 4, 0x1f600, 4 },
	{ "replacement_itself", "\xef\xbf\xbd", 3, 0xfffd, 3 },
	{ "highest", "\xf4\x8f\xbf\xbf", 4, 0x10ffff, 4 },
	{ "beyond_highest", "\xf4\x90\x80\x80", 4, 0xfffd, 1 },
	{ "overlong_slash", "\xc0\xaf", 2, 0xfffd, 1 },
	{ "overlong_three", "\xe0\x80\xaf", 3, 0xfffd, 1 },
	{ "surrogate", "\xed\xa0\x80", 3, 0xfffd, 1 },
	{ "stray_continuation", "\x80z", 2, 0xfffd, 1 },
	{ "invalid_lead", "\xff", 1, 0xfffd, 1 },
	{ "cut_by_length", "\xe2\x82\xac", 2, 0xfffd, 1 },
	{ "broken_continuation", "\xe2(\xac", 3, 0xfffd, 1 },
};

class UTF8Test : public testing::TestWithParam<DecodeCase> {};

}


TEST_P(UTF8Test, DecodesOneCharacter)
{
	const DecodeCase& test = GetParam();
	int32 offset = 0;
	EXPECT_EQ(next_code_point(test.bytes, test.length, &offset),
		test.codePoint);
	EXPECT_EQ(offset, test.next);
}

INSTANTIATE_TEST_SUITE_P(Sequences, UTF8Test, testing::ValuesIn(kDecodeCases),
	CaseName<DecodeCase>);


TEST(UTF8WalkTest, StepsThroughMixedText)
{
	const char text[] = "a\xc3\xa9\x80\xe2\x82\xac";
	int32 length = (int32)strlen(text);
	std::vector<uint32> decoded;
	// The loop ends because every call moves the offset on, even over a bad byte. Here it takes
	// steps of 1, 2, 1 and 3 bytes, 7 in all.
	for (int32 offset = 0; offset < length;)
		decoded.push_back(next_code_point(text, length, &offset));
	EXPECT_EQ(decoded, (std::vector<uint32>{ 'a', 0xe9, 0xfffd, 0x20ac }));
}
