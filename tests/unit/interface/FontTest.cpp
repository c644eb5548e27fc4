#include <gtest/gtest.h>

#include <math.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <Font.h>
#include <FontEngine.h>

#include "CaseName.h"
#include "TestFolder.h"

static const char* const kMonoFile
	= "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";


TEST(FontTest, RealFontFileIsFound)
{
	FontEngine* engine = font_engine(BFont::kPlainFamily);
	ASSERT_TRUE(engine->HasFace());
	EXPECT_FALSE(engine->Path().empty());
	EXPECT_EQ(be_plain_font->Size(), 12.0f);
	font_height height;
	be_plain_font->GetHeight(&height);
	EXPECT_GT(height.ascent, 6.0f);
	EXPECT_LT(height.ascent, 12.0f);
	EXPECT_GT(height.descent, 1.0f);
	EXPECT_GE(height.leading, 0.0f);
}


struct WidthCase {
	const char* name;
	const char* string;
	// A negative length selects the StringWidth() call without a length.
	int32 length;
	// The bytes EF BF BD are the replacement character U+FFFD. In the cases below each byte that
	// cannot be decoded measures as one of these, so the three bytes of a surrogate equal three of
	// them.
	const char* same;
	float factor;
};

void
PrintTo(const WidthCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// Each string measures factor times the second one.
const WidthCase kWidthCases[] = {
	{ "two_w", "WW", -1, "W", 2.0f },
	{ "no_kerning", "AVAV", -1, "AV", 2.0f },
	{ "length_cuts", "WWWW", 2, "W", 2.0f },
	{ "length_past_end", "Wi", 100, "Wi", 1.0f },
	{ "invalid_byte", "\xff", -1, "\xEF\xBF\xBD", 1.0f },
	{ "truncated_sequence", "a\xC3", -1, "a\xEF\xBF\xBD", 1.0f },
	{ "two_invalid", "\xC0\xAF", -1, "\xEF\xBF\xBD\xEF\xBF\xBD", 1.0f },
	{ "surrogate", "\xED\xA0\x80", -1,
		"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 1.0f },
};

class FontWidthTest : public testing::TestWithParam<WidthCase> {};


TEST_P(FontWidthTest, WidthIsTheSumOfAdvances)
{
	const WidthCase& test = GetParam();
	BFont font(be_plain_font);
	float width = test.length < 0 ? font.StringWidth(test.string)
		: font.StringWidth(test.string, test.length);
	float other = font.StringWidth(test.same);
	// Without this, two widths of 0 would agree and prove nothing.
	ASSERT_GT(other, 0.0f);
	EXPECT_NEAR(width, other * test.factor, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Strings, FontWidthTest, testing::ValuesIn(kWidthCases),
	CaseName<WidthCase>);


TEST(FontTest, EmptyAndNullMeasureNothing)
{
	EXPECT_EQ(be_plain_font->StringWidth(""), 0.0f);
	EXPECT_EQ(be_plain_font->StringWidth(NULL), 0.0f);
	EXPECT_EQ(be_plain_font->StringWidth("abc", 0), 0.0f);
	// A negative length measures nothing here; it does not mean "up to the terminator".
	EXPECT_EQ(be_plain_font->StringWidth("abc", -3), 0.0f);
}


TEST(FontTest, WidthScalesWithSize)
{
	// A copy, so that the new sizes do not reach the shared be_plain_font.
	BFont font(be_plain_font);
	float small = font.StringWidth("Local dir");
	font.SetSize(24);
	EXPECT_NEAR(font.StringWidth("Local dir"), 2 * small, 1e-3);
	// Neither NAN nor a negative size is taken over, so the 24 set before stays.
	font.SetSize(NAN);
	EXPECT_EQ(font.Size(), 24.0f);
	font.SetSize(-1);
	EXPECT_EQ(font.Size(), 24.0f);
	float ellipsis = font.StringWidth("\xE2\x80\xA6");
	EXPECT_GT(ellipsis, 0.0f);
	EXPECT_NEAR(font.StringWidth("Help\xE2\x80\xA6"),
		font.StringWidth("Help") + ellipsis, 1e-3);
	BFont bold(be_bold_font);
	EXPECT_NE(bold.StringWidth("Working dir"),
		BFont(be_plain_font).StringWidth("Working dir"));
}


TEST(FontTest, MissingFileFallsBackToFixedEstimate)
{
	FontEngine engine("/nonexistent/font.ttf");
	EXPECT_FALSE(engine.HasFace());
	EXPECT_TRUE(engine.Path().empty());
	EXPECT_FLOAT_EQ(engine.StringWidth("abc", 3, 10.0f),
		3 * 10.0f * FontEngine::kFallbackAdvance);
	// The estimate counts characters, not bytes: the ellipsis takes three bytes but one advance,
	// where "abc" takes three.
	EXPECT_FLOAT_EQ(engine.StringWidth("\xE2\x80\xA6", 3, 10.0f),
		10.0f * FontEngine::kFallbackAdvance);
	font_height height;
	engine.GetHeight(10.0f, &height);
	EXPECT_GT(height.ascent, 0.0f);
	// Without a face there are no glyph images, so the callback must not run at all.
	int glyphs = 0;
	engine.RenderString("abc", 3, 10.0f, 0, 10,
		[&](const GlyphImage&, int32, int32) { glyphs++; });
	EXPECT_EQ(glyphs, 0);
}


// FreeType left to open the file itself would wait for a writer.
TEST(FontTest, PipeIsNoFontFile)
{
	TestFolder folder;
	std::string pipe = folder / "font.ttf";
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	FontEngine engine(pipe.c_str());
	EXPECT_FALSE(engine.HasFace());
	std::string original = font_engine(BFont::kPlainFamily)->Path();
	EXPECT_NE(set_plain_font_file(pipe.c_str()), B_OK);
	EXPECT_EQ(font_engine(BFont::kPlainFamily)->Path(), original);
}


TEST(FontTest, PlainFontFileCanBeReplaced)
{
	FontEngine* engine = font_engine(BFont::kPlainFamily);
	// Copied before the swap, because the last step needs the old path.
	std::string original = engine->Path();
	ASSERT_FALSE(original.empty());
	float proportional = be_plain_font->StringWidth("i");

	// A file that cannot be used must leave the current face in place, not drop to the estimate.
	EXPECT_NE(set_plain_font_file("/nonexistent/font.ttf"), B_OK);
	EXPECT_NE(set_plain_font_file(NULL), B_OK);
	EXPECT_EQ(engine->Path(), original);

	ASSERT_EQ(set_plain_font_file(kMonoFile), B_OK);
	EXPECT_EQ(engine->Path(), kMonoFile);
	// Equal widths for a narrow and a wide letter show that measuring really uses the new face,
	// not just that the path changed.
	EXPECT_FLOAT_EQ(be_plain_font->StringWidth("i"),
		be_plain_font->StringWidth("W"));

	// Later tests in the same process use this engine too.
	ASSERT_EQ(set_plain_font_file(original.c_str()), B_OK);
	EXPECT_FLOAT_EQ(be_plain_font->StringWidth("i"), proportional);
}


TEST(FontTest, GlyphsAreRenderedWithinTheirAdvance)
{
	FontEngine* engine = font_engine(BFont::kPlainFamily);
	int glyphs = 0;
	int32 rightmost = 0;
	// The pen starts at x 10 on y 20. The checks leave one pixel on the left and two on the right,
	// as a glyph's image may reach slightly past its advance and the cast cuts off the fraction of
	// the width.
	float width = engine->RenderString("WW", 2, 12.0f, 10.0f, 20.0f,
		[&](const GlyphImage& glyph, int32 x, int32 y) {
			glyphs++;
			EXPECT_GT(glyph.width, 0);
			EXPECT_LE(y, 20);
			EXPECT_GE(x, 9);
			rightmost = x + glyph.width;
		});
	EXPECT_EQ(glyphs, 2);
	EXPECT_NEAR(width, be_plain_font->StringWidth("WW"), 1e-3);
	EXPECT_LE(rightmost, 10 + (int32)width + 2);
}


// A field scrolled to the end of a long text draws it from far left of
// the view: the last glyphs still land where the text's measured width
// puts them, as they would at the end of a short text.
TEST(FontTest, LongTextEndsWhereItsWidthSays)
{
	FontEngine* engine = font_engine(BFont::kPlainFamily);
	for (int32 count : { 10, 4095, 100000 }) {
		SCOPED_TRACE(count);
		std::string text(count, 'W');
		text += "ab";
		float prefix = engine->StringWidth(text.c_str(), count, 12.0f);
		float x = 200.0f - prefix;
		std::vector<int32> tail;
		float width = engine->RenderString(text.c_str(), (int32)text.size(),
			12.0f, x, 20.0f, [&](const GlyphImage&, int32 left, int32) {
				tail.push_back(left);
			});
		std::vector<int32> alone;
		engine->RenderString("ab", 2, 12.0f, x + prefix, 20.0f,
			[&](const GlyphImage&, int32 left, int32) {
				alone.push_back(left);
			});
		ASSERT_GE(tail.size(), 2u);
		EXPECT_EQ(std::vector<int32>(tail.end() - 2, tail.end()), alone);
		EXPECT_FLOAT_EQ(width, engine->StringWidth(text.c_str(),
			(int32)text.size(), 12.0f));
	}
}
