/*
 * Checks how BBitmap turns bounds into memory, how SetBits() copies and converts into it, and how
 * colours map to the 256-entry palette. Two tables drive the bounds and copying tests, mixing
 * ordinary input with negative, infinite and oversized values. The conversion test fills the
 * bitmap with a marker byte first, so that untouched pixels and row padding show. The palette
 * tests compare index_for_color() with the tables in system_colors().
 */
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <Bitmap.h>

#include "CaseName.h"

namespace {

// Bounds include both edges, so 0 to 31 is 32 pixels. Rows are padded to a multiple of 4 bytes,
// and length is bytesPerRow times the rows. Both are 0 when the bitmap is refused.
struct BoundsCase {
	const char* name;
	BRect bounds;
	color_space space;
	status_t status;
	int32 bytesPerRow;
	int32 length;
};

void
PrintTo(const BoundsCase& test, std::ostream* stream)
{
	*stream << test.name;
}

const float kNaN = NAN;
const float kInf = INFINITY;

// In padded_cmap8, 5 pixels of one byte pad to 8, and 3 rows make 24. In gray1, 41 pixels of one
// bit need 6 bytes, padded to 8, and 2 rows make 16. A side may have 16384 pixels but not 16385.
// In too_many_bytes each side is allowed, but 16001 x 16001 x 4 is over a thousand million bytes,
// so the answer is B_NO_MEMORY rather than B_BAD_VALUE.
const BoundsCase kBoundsCases[] = {
	{ "icon", BRect(0, 0, 31, 31), B_CMAP8, B_OK, 32, 32 * 32 },
	{ "mini_icon", BRect(0, 0, 15, 15), B_CMAP8, B_OK, 16, 16 * 16 },
	{ "padded_cmap8", BRect(0, 0, 4, 2), B_CMAP8, B_OK, 8, 24 },
	{ "one_pixel", BRect(0, 0, 0, 0), B_CMAP8, B_OK, 4, 4 },
	{ "offset_origin", BRect(10, 10, 12, 11), B_RGB32, B_OK, 12, 24 },
	{ "rgba", BRect(0, 0, 2, 1), B_RGBA32, B_OK, 12, 24 },
	{ "gray1", BRect(0, 0, 40, 1), B_GRAY1, B_OK, 8, 16 },
	{ "largest_side", BRect(0, 0, 16383, 0), B_CMAP8, B_OK, 16384, 16384 },
	{ "too_wide", BRect(0, 0, 16384, 0), B_CMAP8, B_BAD_VALUE, 0, 0 },
	{ "empty", BRect(0, 0, -1, -1), B_CMAP8, B_BAD_VALUE, 0, 0 },
	{ "reversed", BRect(10, 10, 0, 0), B_RGB32, B_BAD_VALUE, 0, 0 },
	{ "nan", BRect(kNaN, 0, kNaN, 10), B_CMAP8, B_BAD_VALUE, 0, 0 },
	{ "nan_height", BRect(0, 0, 10, kNaN), B_RGBA32, B_BAD_VALUE, 0, 0 },
	{ "infinite", BRect(0, 0, kInf, kInf), B_CMAP8, B_BAD_VALUE, 0, 0 },
	{ "minus_infinite", BRect(-kInf, 0, 10, 10), B_CMAP8, B_BAD_VALUE, 0,
		0 },
	{ "huge", BRect(0, 0, 1e20f, 1e20f), B_RGB32, B_BAD_VALUE, 0, 0 },
	// At this magnitude the float sum collapses: one pixel.
	{ "far_negative", BRect(-1e30f, -1e30f, -1e30f + 5, -1e30f + 5),
		B_CMAP8, B_OK, 4, 4 },
	{ "unknown_space", BRect(0, 0, 9, 9), B_NO_COLOR_SPACE, B_BAD_VALUE, 0,
		0 },
	{ "too_many_bytes", BRect(0, 0, 16000, 16000), B_RGBA32, B_NO_MEMORY, 0,
		0 },
};

class BitmapBoundsTest : public testing::TestWithParam<BoundsCase> {};

}


TEST_P(BitmapBoundsTest, BoundsGiveSizeOrAnError)
{
	const BoundsCase& test = GetParam();
	BBitmap bitmap(test.bounds, test.space);
	EXPECT_EQ(bitmap.InitCheck(), test.status);
	EXPECT_EQ(bitmap.IsValid(), test.status == B_OK);
	EXPECT_EQ(bitmap.BytesPerRow(), test.bytesPerRow);
	EXPECT_EQ(bitmap.BitsLength(), test.length);
	EXPECT_EQ(bitmap.Bits() != NULL, test.status == B_OK);
	// The space is kept as given even when the bitmap was refused.
	EXPECT_EQ(bitmap.ColorSpace(), test.space);
	if (test.status == B_OK) {
		// The bitmap keeps the size but not the position: bounds from (10, 10) to (12, 11) become
		// (0, 0) to (2, 1).
		EXPECT_EQ(bitmap.Bounds().left, 0);
		EXPECT_EQ(bitmap.Bounds().top, 0);
		// The last byte is writable, so the whole length was allocated.
		((uint8*)bitmap.Bits())[bitmap.BitsLength() - 1] = 0x5a;
	}
}

INSTANTIATE_TEST_SUITE_P(Bounds, BitmapBoundsTest,
	testing::ValuesIn(kBoundsCases),
	CaseName<BoundsCase>);


namespace {

struct SetBitsCase {
	const char* name;
	int32 sourceLength;
	int32 offset;
	// Bytes of the 16 x 2 CMAP8 target (32 bytes) expected to change.
	int32 firstChanged;
	int32 changedCount;
};

void
PrintTo(const SetBitsCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// The copy stops at the end of the 32 bytes: 100 bytes at offset 20 change only the last 12. A
// shorter source changes just its own length, so 5 bytes at offset 3 reach 3 to 7. Negative
// lengths or offsets, and offsets at or past the end, change nothing.
const SetBitsCase kSetBitsCases[] = {
	{ "exact", 32, 0, 0, 32 },
	{ "larger_source", 4096, 0, 0, 32 },
	{ "offset_clipped", 100, 20, 20, 12 },
	{ "offset_at_end", 10, 32, 0, 0 },
	{ "offset_past_end", 10, 1000, 0, 0 },
	{ "negative_offset", 10, -4, 0, 0 },
	{ "negative_length", -5, 0, 0, 0 },
	{ "short_source", 5, 3, 3, 5 },
};

class BitmapSetBitsTest : public testing::TestWithParam<SetBitsCase> {};

}


TEST_P(BitmapSetBitsTest, CopiesWithinTheBitsOnly)
{
	const SetBitsCase& test = GetParam();
	BBitmap bitmap(BRect(0, 0, 15, 1), B_CMAP8);
	ASSERT_EQ(bitmap.BitsLength(), 32);
	memset(bitmap.Bits(), 0, 32);
	// Holds at least one byte, so that a real pointer goes with the negative length too.
	std::vector<uint8> source(test.sourceLength > 0 ? test.sourceLength : 1,
		0x2a);

	bitmap.SetBits(source.data(), test.sourceLength, test.offset, B_CMAP8);

	const uint8* bits = (const uint8*)bitmap.Bits();
	for (int32 index = 0; index < 32; index++) {
		// With a changedCount of 0 the range is empty and each byte must still be 0.
		bool changed = index >= test.firstChanged
			&& index < test.firstChanged + test.changedCount;
		EXPECT_EQ(bits[index], changed ? 0x2a : 0) << index;
	}
}

INSTANTIATE_TEST_SUITE_P(Lengths, BitmapSetBitsTest,
	testing::ValuesIn(kSetBitsCases),
	CaseName<SetBitsCase>);


TEST(BitmapTest, SetBitsConvertsOtherColorSpaces)
{
	// Three rows of 3 CMAP8 pixels: each row is padded to 4 bytes.
	BBitmap bitmap(BRect(0, 0, 2, 2), B_CMAP8);
	ASSERT_EQ(bitmap.BytesPerRow(), 4);
	memset(bitmap.Bits(), 0x11, bitmap.BitsLength());
	// B_RGBA32 stores blue, green, red and alpha in that order, so this is opaque red.
	const uint8 red[4] = { 0, 0, 255, 255 };
	const uint8 clear[4] = { 0, 0, 0, 0 };
	std::vector<uint8> source;
	// Four red pixels and a clear one: three fill the first row, the other two start the second.
	for (int32 pixel = 0; pixel < 4; pixel++)
		source.insert(source.end(), red, red + 4);
	source.insert(source.end(), clear, clear + 4);

	bitmap.SetBits(source.data(), (int32)source.size(), 0, B_RGBA32);

	const uint8* bits = (const uint8*)bitmap.Bits();
	uint8 redIndex = index_for_color(make_color(255, 0, 0));
	EXPECT_EQ(system_colors()->color_list[redIndex], make_color(255, 0, 0));
	// Byte 3 is padding and keeps the marker, so the fourth red pixel lands in byte 4. The clear
	// pixel becomes the transparent index in byte 5, and the rest is beyond the source.
	const uint8 expected[12] = { redIndex, redIndex, redIndex, 0x11,
		redIndex, B_TRANSPARENT_MAGIC_CMAP8, 0x11, 0x11, 0x11, 0x11, 0x11,
		0x11 };
	for (int32 index = 0; index < 12; index++)
		EXPECT_EQ(bits[index], expected[index]) << index;

	// A source in a space that cannot be converted changes nothing.
	bitmap.SetBits(source.data(), (int32)source.size(), 0, B_RGB16);
	EXPECT_EQ(bits[0], redIndex);
	// A large source in another space still stops at the last pixel.
	std::vector<uint8> large(4096, 0xff);
	// Offset 4 is a byte offset into the bitmap, the start of its second row. The source has 1024
	// pixels but only six fit, in bytes 4 to 6 and 8 to 10; byte 11 is padding and stays.
	bitmap.SetBits(large.data(), (int32)large.size(), 4, B_RGBA32);
	EXPECT_EQ(bits[4], index_for_color(make_color(255, 255, 255)));
	EXPECT_EQ(bits[11], 0x11);
	EXPECT_EQ(bits[10], bits[4]);
}


TEST(BitmapTest, PaletteMapsEachOpaqueEntryToAnEqualColor)
{
	const color_map* map = system_colors();
	EXPECT_EQ(map->color_list[27], make_color(216, 216, 216));
	EXPECT_EQ(map->color_list[0], make_color(0, 0, 0));
	EXPECT_EQ(map->color_list[31], make_color(255, 255, 255));
	// Quantising to 15 bits moves a colour by less than 8 a channel, so
	// the nearest entry can be no further away than that.
	for (int32 index = 0; index < 255; index++) {
		rgb_color color = map->color_list[index];
		rgb_color found = map->color_list[index_for_color(color)];
		EXPECT_LE(abs(found.red - color.red), 8) << index;
		EXPECT_LE(abs(found.green - color.green), 8) << index;
		EXPECT_LE(abs(found.blue - color.blue), 8) << index;
	}
	// An opaque colour must not come out as the transparent index, or it would vanish when drawn.
	EXPECT_NE(index_for_color(make_color(0x77, 0x74, 0x77)),
		(uint8)B_TRANSPARENT_MAGIC_CMAP8);
	uint8 white = index_for_color(make_color(255, 255, 255));
	EXPECT_EQ(map->color_list[map->inversion_map[white]], make_color(0, 0, 0));
}


// The quick lookup keeps only some colours at a time: whichever it still
// holds and whichever it had to find again, its answer is the full
// table's, in any order of asking.
TEST(BitmapTest, ColorLookupAgreesWithTheFullTable)
{
	const color_map* map = system_colors();
	// The first pass asks in rising order. The second jumps about: 7919 is odd and so shares no
	// factor with 32768, which makes it visit each value exactly once.
	for (int32 pass = 0; pass < 2; pass++) {
		for (int32 step = 0; step < 32768; step++) {
			int32 value = pass == 0 ? step : (step * 7919) % 32768;
			// Spreads the 15 bits over the channels, five for each with red on top. The low three
			// bits of red and green are filled in to show that the lookup ignores them: on the
			// first pass 32767 becomes (255, 255, 248) and must still give entry 32767.
			rgb_color color = make_color((value >> 10 & 0x1f) << 3
				| (value >> 12 & 0x7), (value >> 5 & 0x1f) << 3 | (step & 0x7),
				(value & 0x1f) << 3);
			ASSERT_EQ(index_for_color(color), map->index_map[value])
				<< "value " << value << " pass " << pass;
		}
	}
}
