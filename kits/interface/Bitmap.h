#ifndef _BITMAP_H
#define _BITMAP_H

#include <atomic>

#include <GraphicsDefs.h>
#include <Rect.h>

class BitmapDetailSource;

// A block of pixels in one colour space. Rows are padded to a multiple
// of four bytes. Bounds that are not finite, not positive, or wider or
// higher than kMaxSide pixels make an invalid bitmap without bits.
class BBitmap {
public:
	BBitmap(BRect bounds, color_space space, bool acceptsViews = false,
		bool needsContiguous = false);
	virtual ~BBitmap();

	status_t InitCheck() const;
	bool IsValid() const;

	void* Bits() const;
	int32 BitsLength() const;
	int32 BytesPerRow() const;
	BRect Bounds() const;
	color_space ColorSpace() const;

	// Copies length bytes of data, in colorSpace, to the bits from byte
	// offset on. Data in another colour space is converted pixel by pixel
	// as a run that skips the row padding. Never writes past the bits.
	void SetBits(const void* data, int32 length, int32 offset,
		color_space colorSpace);

	static constexpr int32 kMaxSide = 16384;

private:
	friend struct BitmapPrivate;

	BBitmap(const BBitmap&);
	BBitmap& operator=(const BBitmap&);

	// The colour of one pixel, alpha 0 where it is transparent.
	rgb_color _ColorAt(int32 x, int32 y) const;
	int32 _Width() const { return fWidth; }
	int32 _Height() const { return fHeight; }

	// Pixels that are filled in by a decoder the first time they are
	// needed, so that a bitmap that is never drawn costs no decoding. The
	// decoder gets the data and writes the bits; on failure the bitmap is
	// left transparent.
	typedef status_t (*pixel_decoder)(const uint8* data, size_t length,
		uint8* bits, int32 bytesPerRow, int32 width, int32 height);
	void _SetPendingPixels(const uint8* data, size_t length,
		pixel_decoder decoder);

	struct PendingPixels;
	void _DecodePendingPixels() const;

	// The same picture with more pixels, for a display that draws a unit
	// with more than one pixel (BitmapPrivate.h).
	void _SetDetailSource(BitmapDetailSource* source);
	const BBitmap* _Detail(int32 width, int32 height) const;
	struct Details;

	BRect fBounds;
	color_space fSpace;
	uint8* fBits;
	int32 fBitsLength;
	int32 fBytesPerRow;
	int32 fWidth;
	int32 fHeight;
	status_t fInitStatus;
	mutable std::atomic<PendingPixels*> fPending;
	Details* fDetails;
};

// Bytes of one pixel in a colour space; 0 for spaces of less than a byte
// a pixel and for those this host does not handle.
int32 bytes_per_pixel(color_space space);

#endif
