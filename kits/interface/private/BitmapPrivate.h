#ifndef _BITMAP_PRIVATE_H
#define _BITMAP_PRIVATE_H

#include <Bitmap.h>

// What the canvas and the icon loader may ask of a BBitmap beyond its
// public interface.
struct BitmapPrivate {
	typedef BBitmap::pixel_decoder pixel_decoder;

	static rgb_color ColorAt(const BBitmap* bitmap, int32 x, int32 y)
		{ return bitmap->_ColorAt(x, y); }
	static int32 Width(const BBitmap* bitmap)
		{ return bitmap->_Width(); }
	static int32 Height(const BBitmap* bitmap)
		{ return bitmap->_Height(); }
	static void SetPendingPixels(BBitmap* bitmap, const uint8* data,
			size_t length, pixel_decoder decoder)
		{ bitmap->_SetPendingPixels(data, length, decoder); }
};

#endif
