/*
 * Converts rectangles of 32-bit pixels to the visual's format and sends them to a drawable in
 * bands. Put picks the band height, has _Reserve provide an XImage at least that large, then
 * alternates _Convert and XPutImage down the rectangle. _Reserve also derives fDirectCopy and
 * fFixedBits from the image's format, so it must succeed before any conversion.
 */
#include "X11Image.h"

#include <stdlib.h>

#include <X11/Xutil.h>

// A band is put while it is still in the cache, and the buffer stays a
// few pages: a window's first frame would otherwise fault in a copy of
// the whole window and keep it for good.
static const int32 kBandPixels = 8 * 1024;


static int
LowestBit(unsigned long mask)
{
	if (mask == 0)
		return 0;
	return __builtin_ctzl(mask);
}


static int
BitCount(unsigned long mask)
{
	return __builtin_popcountl(mask);
}


// Scales an 8-bit value to the mask's width and moves it into place. With mask 0xf800, 0x80
// becomes 0x10 and then 0x8000; for a 10-bit channel it is widened to 0x200 first.
static unsigned long
Channel(uint32 value, unsigned long mask)
{
	int bits = BitCount(mask);
	if (bits == 0)
		return 0;
	unsigned long scaled = bits <= 8 ? value >> (8 - bits)
		: (unsigned long)value << (bits - 8);
	return (scaled << LowestBit(mask)) & mask;
}


static bool
HostIsLittleEndian()
{
	uint16 probe = 1;
	return *(const uint8*)&probe == 1;
}


X11Image::X11Image(Display* display, Visual* visual, int depth)
	:
	fDisplay(display),
	fVisual(visual),
	fDepth(depth),
	fImage(NULL),
	fDirectCopy(false),
	fFixedBits(0)
{
}


X11Image::~X11Image()
{
	if (fImage != NULL) {
		// XDestroyImage would free the data as well, so the pointer is cleared to avoid a second
		// free.
		free(fImage->data);
		fImage->data = NULL;
		XDestroyImage(fImage);
	}
}


void
X11Image::Put(Drawable drawable, GC gc, const uint32* pixels, int32 stride,
	int32 left, int32 top, int32 right, int32 bottom)
{
	int32 width = right - left + 1;
	int32 height = bottom - top + 1;
	if (width <= 0 || height <= 0)
		return;
	// A width of 1000 gives bands of 8 rows; a width over 8192 gives 0, which is raised to one
	// row.
	int32 band = kBandPixels / width;
	if (band < 1)
		band = 1;
	if (band > height)
		band = height;
	if (!_Reserve(width, band))
		return;
	for (int32 row = top; row <= bottom; row += band) {
		int32 rows = bottom - row + 1 < band ? bottom - row + 1 : band;
		_Convert(pixels, stride, left, row, width, rows);
		XPutImage(fDisplay, drawable, gc, fImage, 0, 0, left, row,
			(unsigned int)width, (unsigned int)rows);
	}
}


bool
X11Image::_Reserve(int32 width, int32 rows)
{
	if (fImage != NULL && fImage->width >= width && fImage->height >= rows)
		return true;
	// Neither side ever shrinks: a 1000 by 8 image asked for 100 by 81 becomes 1000 by 81, so
	// alternating shapes soon stop reallocating. If allocation fails, fImage stays NULL and Put
	// draws nothing.
	if (fImage != NULL) {
		width = fImage->width > width ? fImage->width : width;
		rows = fImage->height > rows ? fImage->height : rows;
		free(fImage->data);
		fImage->data = NULL;
		XDestroyImage(fImage);
		fImage = NULL;
	}
	XImage* image = XCreateImage(fDisplay, fVisual, (unsigned int)fDepth,
		ZPixmap, 0, NULL, (unsigned int)width, (unsigned int)rows, 32, 0);
	if (image == NULL)
		return false;
	image->data = (char*)malloc((size_t)image->bytes_per_line * rows);
	if (image->data == NULL) {
		XDestroyImage(image);
		return false;
	}
	fImage = image;
	bool hostOrder = (image->byte_order == LSBFirst) == HostIsLittleEndian();
	fDirectCopy = image->bits_per_pixel == 32 && hostOrder
		&& image->red_mask == 0xff0000 && image->green_mask == 0xff00
		&& image->blue_mask == 0xff;
	// Bits that belong to no colour channel are alpha on a 32-bit visual.
	unsigned long channels = image->red_mask | image->green_mask
		| image->blue_mask;
	// With the usual 8-bit masks this is 0xff000000, so every pixel goes out opaque whatever its
	// own alpha.
	fFixedBits = fDepth == 32 ? (uint32)~channels : 0;
	return true;
}


unsigned long
X11Image::_PixelFor(uint32 color) const
{
	return Channel((color >> 16) & 0xff, fImage->red_mask)
		| Channel((color >> 8) & 0xff, fImage->green_mask)
		| Channel(color & 0xff, fImage->blue_mask)
		| fFixedBits;
}


void
X11Image::_Convert(const uint32* pixels, int32 stride, int32 left, int32 top,
	int32 width, int32 rows)
{
	for (int32 row = 0; row < rows; row++) {
		// The stride counts pixels, not bytes. Source rows are absolute, while the band's rows in
		// the image start at 0.
		const uint32* source = pixels + (size_t)(top + row) * stride + left;
		if (fDirectCopy) {
			uint32* target = (uint32*)(fImage->data
				+ (size_t)row * fImage->bytes_per_line);
			for (int32 x = 0; x < width; x++)
				target[x] = (source[x] & 0x00ffffff) | fFixedBits;
		} else {
			for (int32 x = 0; x < width; x++)
				XPutPixel(fImage, x, row, _PixelFor(source[x]));
		}
	}
}
