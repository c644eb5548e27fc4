#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <Bitmap.h>
#include <IconLoader.h>

#include "PngWriter.h"
#include "TestFolder.h"
#include "TestShell.h"

namespace {

const uint8 kUntouched = 0x42;

class IconLoaderTest : public testing::Test {
protected:
	std::string Path(const char* name) { return fFolder / name; }

	// Left half opaque red, right half transparent, one half-opaque blue
	// pixel at (0, 1) that still counts as opaque.
	std::vector<uint8> IconPixels(uint32 size)
	{
		// Zero bytes are transparent pixels, so the loop has to fill just the left half.
		std::vector<uint8> pixels((size_t)size * size * 4, 0);
		for (uint32 y = 0; y < size; y++) {
			for (uint32 x = 0; x < size / 2; x++) {
				uint8* pixel = pixels.data() + ((size_t)y * size + x) * 4;
				pixel[0] = 255;
				pixel[3] = 255;
			}
		}
		// The start of row 1, byte 64 for size 16. The loop made this pixel red, so its red is
		// cleared again; alpha 200 of 255 makes it partly transparent.
		uint8* blue = pixels.data() + (size_t)size * 4;
		blue[0] = 0;
		blue[2] = 255;
		blue[3] = 200;
		return pixels;
	}

	// A failed ASSERT leaves this helper at the first changed byte, so one bad bitmap gives one
	// message, but the calling test goes on.
	void ExpectUntouched(const BBitmap& bitmap)
	{
		const uint8* bits = (const uint8*)bitmap.Bits();
		for (int32 index = 0; index < bitmap.BitsLength(); index++)
			ASSERT_EQ(bits[index], kUntouched) << index;
	}

	TestFolder fFolder;
};

}


TEST_F(IconLoaderTest, LoadsAPngOfTheBitmapsSize)
{
	std::string path = Path("mini.png");
	ASSERT_TRUE(WritePng(path, 16, 16, IconPixels(16)));
	BBitmap bitmap(BRect(0, 0, 15, 15), B_CMAP8);
	memset(bitmap.Bits(), kUntouched, bitmap.BitsLength());

	ASSERT_EQ(load_png_icon(path.c_str(), &bitmap), B_OK);

	// Rows of 16 one-byte pixels need no padding, so (x, y) is at y * 16 + x: index 16 is the blue
	// pixel, and 15 * 16 + 3 = 243 lies in the red half of the last row.
	const uint8* bits = (const uint8*)bitmap.Bits();
	uint8 red = index_for_color(make_color(255, 0, 0));
	uint8 blue = index_for_color(make_color(0, 0, 255));
	EXPECT_EQ(bits[0], red);
	EXPECT_EQ(bits[7], red);
	EXPECT_EQ(bits[8], B_TRANSPARENT_MAGIC_CMAP8);
	EXPECT_EQ(bits[15], B_TRANSPARENT_MAGIC_CMAP8);
	EXPECT_EQ(bits[16], blue);
	EXPECT_EQ(bits[15 * 16 + 3], red);
	EXPECT_EQ(bits[15 * 16 + 12], B_TRANSPARENT_MAGIC_CMAP8);
}


TEST_F(IconLoaderTest, RejectsOtherSizesAndDamagedFiles)
{
	std::string large = Path("large.png");
	ASSERT_TRUE(WritePng(large, 32, 32, IconPixels(32)));
	std::string truncated = Path("truncated.png");
	ASSERT_TRUE(WritePng(truncated, 16, 16, IconPixels(16), false));
	std::string huge = Path("huge.png");
	ASSERT_TRUE(WritePng(huge, 100000, 100000, std::vector<uint8>(), false));
	std::string text = Path("text.png");
	ASSERT_TRUE(WriteFile(text, "not a picture at all"));
	std::string cut = Path("cut.png");
	{
		std::string whole = Path("whole.png");
		ASSERT_TRUE(WritePng(whole, 16, 16, IconPixels(16)));
		std::string bytes = ReadFile(whole);
		ASSERT_GT(bytes.size(), 20u);
		ASSERT_TRUE(WriteFile(cut, bytes.substr(0, bytes.size() - 20)));
	}

	// Opened the ordinary way, a pipe would hold the window's start up.
	std::string pipe = Path("pipe.png");
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

	const struct {
		std::string path;
		status_t expected;
	} cases[] = {
		{ pipe, B_BAD_DATA },
		{ large, B_MISMATCHED_VALUES },
		{ truncated, B_BAD_DATA },
		{ cut, B_BAD_DATA },
		{ huge, B_BAD_DATA },
		{ text, B_BAD_DATA },
		{ fFolder / "missing.png", B_ENTRY_NOT_FOUND },
	};
	for (const auto& test : cases) {
		BBitmap bitmap(BRect(0, 0, 15, 15), B_CMAP8);
		memset(bitmap.Bits(), kUntouched, bitmap.BitsLength());
		EXPECT_EQ(load_png_icon(test.path.c_str(), &bitmap), test.expected)
			<< test.path;
		ExpectUntouched(bitmap);
	}

	BBitmap invalid(BRect(0, 0, -1, -1), B_CMAP8);
	EXPECT_EQ(load_png_icon(large.c_str(), &invalid), B_BAD_VALUE);
	BBitmap rgb(BRect(0, 0, 31, 31), B_RGB32);
	EXPECT_EQ(load_png_icon(large.c_str(), &rgb), B_BAD_VALUE);
	EXPECT_EQ(load_png_icon(NULL, &rgb), B_BAD_VALUE);
}


// Indexed files take a path of their own: each must give what the same
// pixels give through libpng's expansion.
TEST_F(IconLoaderTest, IndexedFilesDecodeAsTheirPixels)
{
	const uint32 size = 16;
	// Opaque red, half-clear blue, clear green, opaque white: the alpha
	// table ends before the last colour.
	const std::vector<uint8> palette = { 255, 0, 0, 255, 0, 0, 255, 128,
		0, 255, 0, 0, 255, 255, 255, 255 };
	std::vector<uint8> indices((size_t)size * size);
	for (size_t pixel = 0; pixel < indices.size(); pixel++)
		indices[pixel] = (pixel * 7 + pixel / size) % 4;
	std::vector<uint8> rgba;
	for (uint8 index : indices)
		rgba.insert(rgba.end(), &palette[index * 4], &palette[index * 4 + 4]);
	// Index 9 lies past a palette of four: what libpng makes of it, read
	// from a four-bit file, is the reference.
	std::vector<uint8> pastPalette = indices;
	pastPalette[5] = 9;
	pastPalette[size * size - 1] = 9;

	ASSERT_TRUE(WritePng(Path("rgba.png"), size, size, rgba));
	ASSERT_TRUE(WriteIndexedPng(Path("past4.png"), size, size, palette,
		pastPalette, 4));
	const struct {
		const char* name;
		std::vector<uint8> indices;
		int bitDepth;
		bool interlaced;
		const char* reference;
	} cases[] = {
		{ "plain.png", indices, 8, false, "rgba.png" },
		{ "interlaced.png", indices, 8, true, "rgba.png" },
		{ "packed.png", indices, 2, false, "rgba.png" },
		{ "past8.png", pastPalette, 8, false, "past4.png" },
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.name);
		ASSERT_TRUE(WriteIndexedPng(Path(test.name), size, size, palette,
			test.indices, test.bitDepth, test.interlaced));
		std::vector<uint32> expected;
		ASSERT_EQ(load_png_argb(Path(test.reference).c_str(), size,
			expected), B_OK);
		std::vector<uint32> decoded;
		ASSERT_EQ(load_png_argb(Path(test.name).c_str(), size, decoded),
			B_OK);
		EXPECT_EQ(decoded, expected);
	}
	std::vector<uint32> past;
	ASSERT_EQ(load_png_argb(Path("past8.png").c_str(), size, past), B_OK);
	EXPECT_EQ(past[5], 0xff000000u);
	EXPECT_EQ(past[0], 0xffff0000u);
	EXPECT_EQ(past[2], 0x0000ff00u);
	EXPECT_EQ(past[3], 0x800000ffu);
}
