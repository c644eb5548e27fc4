#ifndef _BITMAP_PRIVATE_H
#define _BITMAP_PRIVATE_H

#include <Bitmap.h>

// The same picture as a bitmap with more pixels, for a display that
// draws a unit with more than one pixel. It is asked once per size, the
// first time the bitmap is to cover at least width x height pixels, for
// a new bitmap of that picture at least that large; null when it has
// none.
class BitmapDetailSource {
public:
	virtual ~BitmapDetailSource() {}
	virtual BBitmap* MakeDetail(int32 width, int32 height) = 0;
};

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
	// Takes the source; any given before and its details go.
	static void SetDetailSource(BBitmap* bitmap, BitmapDetailSource* source)
		{ bitmap->_SetDetailSource(source); }
	// The detail made for width x height, or the bitmap itself when it has
	// no source or the source had none. A detail lives as long as its
	// bitmap.
	static const BBitmap* Detail(const BBitmap* bitmap, int32 width,
			int32 height)
		{ return bitmap->_Detail(width, height); }
};

#endif
