#ifndef _GRAPHICS_DEFS_H
#define _GRAPHICS_DEFS_H

#include <SupportDefs.h>

struct rgb_color {
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;

	rgb_color& set_to(uint8 r, uint8 g, uint8 b, uint8 a = 255)
		{ red = r; green = g; blue = b; alpha = a; return *this; }
	bool operator==(const rgb_color& other) const
		{ return red == other.red && green == other.green
			&& blue == other.blue && alpha == other.alpha; }
	bool operator!=(const rgb_color& other) const
		{ return !(*this == other); }
};

inline rgb_color
make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
	rgb_color color = { red, green, blue, alpha };
	return color;
}

// An 8 by 8 bit pattern: a set bit takes the high colour, a clear bit
// the low colour.
struct pattern {
	uint8 data[8];
};

extern const pattern B_SOLID_HIGH;
extern const pattern B_SOLID_LOW;
extern const pattern B_MIXED_COLORS;

enum color_space {
	B_NO_COLOR_SPACE = 0x0000,
	B_RGB32 = 0x0008,
	B_RGBA32 = 0x2008,
	B_RGB24 = 0x0003,
	B_RGB16 = 0x0005,
	B_RGB15 = 0x0010,
	B_RGBA15 = 0x2010,
	B_CMAP8 = 0x0004,
	B_GRAY8 = 0x0002,
	B_GRAY1 = 0x0001,
	B_RGB32_BIG = 0x1008,
	B_RGBA32_BIG = 0x3008,
	B_RGB24_BIG = 0x1003,
	B_RGB16_BIG = 0x1005,
	B_RGB15_BIG = 0x1010,
	B_RGBA15_BIG = 0x3010,
};

enum drawing_mode {
	B_OP_COPY,
	B_OP_OVER,
	B_OP_ERASE,
	B_OP_INVERT,
	B_OP_ADD,
	B_OP_SUBTRACT,
	B_OP_BLEND,
	B_OP_MIN,
	B_OP_MAX,
	B_OP_SELECT,
	B_OP_ALPHA,
};

enum {
	B_TRANSPARENT_MAGIC_CMAP8 = 0xff,
	B_TRANSPARENT_MAGIC_RGBA15 = 0x39ce,
	B_TRANSPARENT_MAGIC_RGBA32 = 0x00777477,
};

extern const rgb_color B_TRANSPARENT_COLOR;
extern const rgb_color B_TRANSPARENT_32_BIT;
#define B_TRANSPARENT_8_BIT B_TRANSPARENT_MAGIC_CMAP8

// The 256-colour system palette. index_map takes a 15-bit colour, five
// bits each of red, green and blue with red highest, to the nearest
// opaque palette index; inversion_map takes an index to the index of
// its complementary colour.
struct color_map {
	int32 id;
	rgb_color color_list[256];
	uint8 inversion_map[256];
	uint8 index_map[32768];
};

const color_map* system_colors();

// The palette index nearest to an opaque colour.
uint8 index_for_color(rgb_color color);
// The colour of one index of the system palette.
rgb_color color_for_index(uint8 index);

#endif
