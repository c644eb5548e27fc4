/*
 * Holds a font's family, face and size as plain values, and passes measuring on to the engine
 * shared by all fonts of that family. The size goes along with each call, since an engine serves
 * every size.
 */
#include <Font.h>

#include <string.h>

#include <FontEngine.h>

static const float kMaxFontSize = 10000.0f;

// Constant-initialised, so they are usable from any static constructor.
static const BFont sPlainFont(BFont::kPlainFamily, B_REGULAR_FACE, 12.0f);
static const BFont sBoldFont(BFont::kBoldFamily, B_BOLD_FACE, 12.0f);
static const BFont sFixedFont(BFont::kFixedFamily, B_REGULAR_FACE, 12.0f);

const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sFixedFont;


BFont::BFont()
	:
	fFamily(kPlainFamily),
	fFace(B_REGULAR_FACE),
	fSize(12.0f)
{
}


BFont::BFont(const BFont& font)
	:
	fFamily(font.fFamily),
	fFace(font.fFace),
	fSize(font.fSize)
{
}


// NULL gives the plain font at size 12.
BFont::BFont(const BFont* font)
	:
	BFont(font != NULL ? *font : sPlainFont)
{
}


BFont&
BFont::operator=(const BFont& font)
{
	fFamily = font.fFamily;
	fFace = font.fFace;
	fSize = font.fSize;
	return *this;
}


bool
BFont::operator==(const BFont& other) const
{
	return fFamily == other.fFamily && fFace == other.fFace
		&& fSize == other.fSize;
}


void
BFont::SetSize(float size)
{
	// Written as a negated comparison so that NaN is turned away along with negative sizes; the
	// old size then stays. Larger values are capped, so 20000 becomes 10000.
	if (!(size >= 0.0f))
		return;
	fSize = size > kMaxFontSize ? kMaxFontSize : size;
}


float
BFont::Size() const
{
	return fSize;
}


// The fixed family keeps its file whatever the face; the others switch
// between the plain and the bold file.
void
BFont::SetFace(uint16 face)
{
	fFace = face;
	if (fFamily == kFixedFamily)
		return;
	fFamily = (face & B_BOLD_FACE) != 0 ? kBoldFamily : kPlainFamily;
}


uint16
BFont::Face() const
{
	return fFace;
}


float
BFont::StringWidth(const char* string) const
{
	if (string == NULL)
		return 0.0f;
	// The limit keeps the length within int32.
	return _Engine()->StringWidth(string, (int32)strnlen(string, INT32_MAX),
		fSize);
}


float
BFont::StringWidth(const char* string, int32 length) const
{
	if (string == NULL || length <= 0)
		return 0.0f;
	// The length is an upper bound: a terminator before it ends the string, so "ab" with length 10
	// measures two characters.
	return _Engine()->StringWidth(string, (int32)strnlen(string, length),
		fSize);
}


void
BFont::GetHeight(font_height* height) const
{
	_Engine()->GetHeight(fSize, height);
}


FontEngine*
BFont::_Engine() const
{
	return font_engine(fFamily);
}
