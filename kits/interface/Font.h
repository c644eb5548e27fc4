#ifndef _FONT_H
#define _FONT_H

#include <SupportDefs.h>

class FontEngine;

struct font_height {
	float ascent;
	float descent;
	float leading;
};

enum {
	B_ITALIC_FACE = 0x0001,
	B_UNDERSCORE_FACE = 0x0002,
	B_NEGATIVE_FACE = 0x0004,
	B_OUTLINED_FACE = 0x0008,
	B_STRIKEOUT_FACE = 0x0010,
	B_BOLD_FACE = 0x0020,
	B_REGULAR_FACE = 0x0040,
};

enum {
	B_FONT_FAMILY_AND_STYLE = 0x0001,
	B_FONT_SIZE = 0x0002,
	B_FONT_SHEAR = 0x0004,
	B_FONT_ROTATION = 0x0008,
	B_FONT_SPACING = 0x0010,
	B_FONT_ENCODING = 0x0020,
	B_FONT_FACE = 0x0040,
	B_FONT_FLAGS = 0x0080,
	B_FONT_ALL = 0x00ff,
};

// A font: a family (plain, bold or fixed), a face and a size in pixels.
// Metrics come from the family's font file, read when first needed;
// kerning is not applied.
class BFont {
public:
	BFont();
	BFont(const BFont& font);
	BFont(const BFont* font);
	BFont& operator=(const BFont& font);

	bool operator==(const BFont& other) const;
	bool operator!=(const BFont& other) const { return !(*this == other); }

	void SetSize(float size);
	float Size() const;
	void SetFace(uint16 face);
	uint16 Face() const;

	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;
	void GetHeight(font_height* height) const;

	enum family_id {
		kPlainFamily,
		kBoldFamily,
		kFixedFamily,
	};

	constexpr BFont(family_id family, uint16 face, float size)
		: fFamily(family), fFace(face), fSize(size) {}

private:
	friend struct FontPrivate;

	// The engine that measures and draws this font.
	FontEngine* _Engine() const;

	family_id fFamily;
	uint16 fFace;
	float fSize;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;

#endif
