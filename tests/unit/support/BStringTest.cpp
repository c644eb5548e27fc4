/*
 * Checks BString by comparing its text, and often its length, with literal results. Replacing and
 * searching run from tables, where each row is a fresh string; the editing and value tests carry
 * one string through a chain of calls, so there each expectation depends on the steps before it.
 */
#include <gtest/gtest.h>

#include <String.h>

namespace {

struct ReplaceCase {
	const char* text;
	const char* from;
	const char* to;
	// Where the search starts, in bytes; matches before it stay as they are.
	int32 offset;
	bool ignoreCase;
	const char* result;
};

void
PrintTo(const ReplaceCase& c, std::ostream* out)
{
	*out << '"' << c.text << "\" " << (c.from ? c.from : "null") << " -> "
		<< (c.to ? c.to : "null");
}

class BStringTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(BStringTest, ReplaceAll)
{
	const ReplaceCase& c = GetParam();
	BString text(c.text);
	if (c.ignoreCase)
		text.IReplaceAll(c.from, c.to, c.offset);
	else
		text.ReplaceAll(c.from, c.to, c.offset);
	EXPECT_STREQ(text.String(), c.result);
	// The stored length is checked apart from the text, since a wrong one would not show in a C
	// string comparison.
	EXPECT_EQ(text.Length(), (int32)strlen(c.result));
}

// Matches are taken from left to right and inserted text is not searched again: "aaa" with "aa" to
// "b" gives "ba", and "abab" with "ab" to "abab" ends at "abababab". A null or empty search text
// changes nothing, and a null replacement deletes. A negative offset counts as 0; one past the end
// finds nothing.
INSTANTIATE_TEST_SUITE_P(Replace, BStringTest, testing::Values(
	ReplaceCase{"a.b.c", ".", "::", 0, false, "a::b::c"},
	ReplaceCase{"aaaa", "aa", "a", 0, false, "aa"},
	ReplaceCase{"aaa", "aa", "b", 0, false, "ba"},
	ReplaceCase{"abab", "ab", "abab", 0, false, "abababab"},
	ReplaceCase{"x--y", "-", "", 0, false, "xy"},
	ReplaceCase{"x--y", "-", NULL, 0, false, "xy"},
	ReplaceCase{"abc", "", "z", 0, false, "abc"},
	ReplaceCase{"abc", NULL, "z", 0, false, "abc"},
	ReplaceCase{"a-b-c", "-", "+", 2, false, "a-b+c"},
	ReplaceCase{"a-b-c", "-", "+", -5, false, "a+b+c"},
	ReplaceCase{"a-b-c", "-", "+", 99, false, "a-b-c"},
	ReplaceCase{"", "a", "b", 0, false, ""},
	ReplaceCase{"FTP://host", "ftp://", "", 0, true, "host"},
	ReplaceCase{"Ftp://a ftp://b", "FTP://", "", 0, true, "a b"},
	ReplaceCase{"ftp://host", "ftp://", "", 0, false, "host"},
	ReplaceCase{"FTP://host", "ftp://", "", 0, false, "FTP://host"},
	ReplaceCase{"aAaA", "aa", "b", 0, true, "bb"},
	ReplaceCase{"\xc3\xa9t\xc3\xa9", "\xc3\xa9", "e", 0, false, "ete"}));

struct FindCase {
	const char* text;
	const char* needle;
	// Applies to the forward search; last is the result of searching the whole text.
	int32 offset;
	int32 first;
	int32 last;
};

TEST(BStringFindTest, FindFirstAndLast)
{
	// Matches may overlap when searching: in "aaa" the last "aa" is at 1, not 0.
	const FindCase cases[] = {
		{"hello world", "o", 0, 4, 7},
		{"hello world", "world", 0, 6, 6},
		{"hello world", "xyz", 0, B_ERROR, B_ERROR},
		{"hello world", "o", 5, 7, 7},
		{"hello world", "o", 8, B_ERROR, 7},
		{"hello world", "hello", 1, B_ERROR, 0},
		{"abc", "abcd", 0, B_ERROR, B_ERROR},
		{"", "a", 0, B_ERROR, B_ERROR},
		{"aaa", "aa", 0, 0, 1},
	};
	for (const FindCase& c : cases) {
		BString text(c.text);
		SCOPED_TRACE(testing::Message() << c.text << " / " << c.needle);
		EXPECT_EQ(text.FindFirst(c.needle, c.offset), c.first);
		EXPECT_EQ(text.FindLast(c.needle), c.last);
		// One-byte needles go through the overloads that take a character as well, and must give
		// the same positions.
		if (strlen(c.needle) == 1) {
			EXPECT_EQ(text.FindFirst(c.needle[0], c.offset), c.first);
			EXPECT_EQ(text.FindLast(c.needle[0]), c.last);
		}
	}
	EXPECT_EQ(BString("a@b@c").FindLast('@'), 3);
	// The match at 3 itself is left out, so the one at 1 is found.
	EXPECT_EQ(BString("a@b@c").FindLast('@', 3), 1);
	EXPECT_EQ(BString("Hello").IFindFirst("LL"), 2);
	EXPECT_EQ(BString("abc").FindFirst("c", 3), B_ERROR);
}

TEST(BStringEditTest, TruncatePrependRemoveInsert)
{
	struct TruncateCase {
		const char* text;
		int32 length;
		const char* result;
	} truncates[] = {
		{"abcdef", 3, "abc"},
		{"abcdef", 0, ""},
		{"abcdef", -4, ""},
		{"abcdef", 6, "abcdef"},
		{"abcdef", 60, "abcdef"},
		{"", 2, ""},
	};
	for (const TruncateCase& c : truncates) {
		// Lazy or not, the visible text and the length must be the same. Negative lengths empty
		// the string, and lengths beyond the end leave it whole.
		for (bool lazy : {true, false}) {
			BString text(c.text);
			text.Truncate(c.length, lazy);
			EXPECT_STREQ(text.String(), c.result) << c.text << " " << c.length;
			EXPECT_EQ(text.Length(), (int32)strlen(c.result));
		}
	}

	struct PrependCase {
		const char* text;
		const char* front;
		const char* result;
	} prepends[] = {
		{"host", "ftp ", "ftp host"},
		{"", "x", "x"},
		{"x", "", "x"},
		{"x", NULL, "x"},
	};
	for (const PrependCase& c : prepends) {
		BString text(c.text);
		EXPECT_STREQ(text.Prepend(c.front).String(), c.result);
	}

	BString text("user:secret@host");
	text.Remove(4, 7);
	EXPECT_STREQ(text.String(), "user@host");
	// The range covers positions -2 to 0, and just its last position lies in the text, so one
	// character goes.
	text.Remove(-2, 3);
	EXPECT_STREQ(text.String(), "ser@host");
	text.Remove(3, 100);
	EXPECT_STREQ(text.String(), "ser");
	text.Insert("XY", 1);
	EXPECT_STREQ(text.String(), "sXYer");
	// The 2 limits the insertion to "ab", and the position 99 is brought back to the end.
	text.Insert("abc", 2, 99);
	EXPECT_STREQ(text.String(), "sXYerab");
	text.RemoveAll("X");
	text.RemoveFirst("a");
	EXPECT_STREQ(text.String(), "sYerb");
	text.ReplaceFirst("Y", "yy");
	EXPECT_STREQ(text.String(), "syyerb");
	// Offset 2 spares the y at position 1 and changes the one at position 2.
	text.ReplaceAll('y', 'z', 2);
	EXPECT_STREQ(text.String(), "syzerb");
}

TEST(BStringValueTest, CopiesAppendsAndNumbers)
{
	BString original("one");
	BString copy;
	copy = original;
	// Whether or not the two strings share storage after the assignment, changing the copy must
	// leave the original alone.
	copy << " two";
	EXPECT_STREQ(original.String(), "one");
	EXPECT_STREQ(copy.String(), "one two");

	BString self("ab");
	// The argument is the string itself, whose buffer may move while growing. The text doubles
	// from 2 to 4 and then to 8 characters.
	self.Append(self);
	self += self.String();
	EXPECT_STREQ(self.String(), "abababab");
	// Points at the last two characters of the string's own buffer, which must still be read
	// correctly once the text has shifted.
	self.Prepend(self.String() + 6);
	EXPECT_STREQ(self.String(), "ababababab");

	BString empty(NULL);
	EXPECT_STREQ(empty.String(), "");
	EXPECT_EQ(empty.Length(), 0);
	// A length given with a null pointer must not cause any reading.
	empty.SetTo(NULL, 4);
	empty.Append(NULL);
	EXPECT_STREQ(empty.String(), "");
	EXPECT_TRUE(empty == "");
	EXPECT_TRUE(empty == NULL);

	// The casts pick the overload for each width. The smallest values are written as a subtraction
	// because their magnitude does not fit the signed type, and the float is expected with two
	// decimals.
	BString numbers;
	numbers << (int32)-42 << " " << (uint32)4000000000u << " "
		<< (int64)-9000000000LL << " " << (uint64)18446744073709551615ULL
		<< " " << 1.5f << ' ' << 'c' << " " << (int32)0 << " "
		<< (int32)(-2147483647 - 1) << " " << (int64)(-9223372036854775807LL - 1);
	EXPECT_STREQ(numbers.String(),
		"-42 4000000000 -9000000000 18446744073709551615 1.50 c 0 "
		"-2147483648 -9223372036854775808");

	BString bounded("abcdef", 3);
	EXPECT_STREQ(bounded.String(), "abc");
	bounded.Append("xyz", 2).Append('-', 3);
	EXPECT_STREQ(bounded.String(), "abcxy---");

	BString moved(static_cast<BString&&>(bounded));
	EXPECT_STREQ(moved.String(), "abcxy---");
	// Being empty after a move is part of what is expected here, not just being valid.
	EXPECT_STREQ(bounded.String(), "");

	BString adopter("old");
	adopter.Adopt(moved);
	EXPECT_STREQ(adopter.String(), "abcxy---");
	EXPECT_EQ(moved.Length(), 0);

	BString part;
	adopter.CopyInto(part, 1, 3);
	EXPECT_STREQ(part.String(), "bcx");
	// Unlike CopyInto, this also cuts the range out of the source.
	adopter.MoveInto(part, 0, 2);
	EXPECT_STREQ(part.String(), "ab");
	EXPECT_STREQ(adopter.String(), "cxy---");

	EXPECT_LT(BString("abc").Compare("abd"), 0);
	EXPECT_EQ(BString("ABC").ICompare("abc"), 0);
	EXPECT_TRUE(BString("a") < BString("b"));
	EXPECT_STREQ(BString("MiXeD").ToLower().String(), "mixed");
	EXPECT_STREQ(BString("MiXeD").ToUpper().String(), "MIXED");
	EXPECT_EQ(BString("abc").ByteAt(5), '\0');
	EXPECT_EQ(BString("abc")[1], 'b');
}

TEST(BStringValueTest, LockBuffer)
{
	BString text("ab");
	// Room for 10 characters must include the terminator on top, as strcpy() writes 11 bytes.
	char* buffer = text.LockBuffer(10);
	ASSERT_NE(buffer, nullptr);
	strcpy(buffer, "0123456789");
	text.UnlockBuffer();
	EXPECT_STREQ(text.String(), "0123456789");
	EXPECT_EQ(text.Length(), 10);
	// The terminator at 3 wins over the length of 8 passed when unlocking.
	text.LockBuffer(20)[3] = '\0';
	text.UnlockBuffer(8);
	EXPECT_EQ(text.Length(), 3);
	EXPECT_STREQ(text.String(), "012");
}

}
