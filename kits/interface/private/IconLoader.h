#ifndef _ICON_LOADER_H
#define _ICON_LOADER_H

#include <vector>

#include <SupportDefs.h>

class BBitmap;

// Fills a valid B_CMAP8 bitmap from a PNG file of exactly its size:
// every pixel becomes the nearest palette index, or the transparent
// magic index where its alpha is below 128. B_MISMATCHED_VALUES for a
// PNG of another size, B_BAD_DATA for a damaged one, B_BAD_VALUE for a
// bitmap this cannot fill; the bitmap is unchanged on any error.
status_t load_png_icon(const char* path, BBitmap* bitmap);

// Decodes a PNG file of exactly size x size pixels at once into 0xAARRGGBB
// values, not premultiplied, row by row; the errors are those above.
status_t load_png_argb(const char* path, int32 size,
	std::vector<uint32>& pixels);

#endif
