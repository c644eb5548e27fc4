#ifndef _CANVAS_H
#define _CANVAS_H

#include <GraphicsDefs.h>
#include <Rect.h>

class BBitmap;
class BFont;

// Kit-private: a rectangle of whole pixels, both edges included.
struct IntRect {
	int32 left;
	int32 top;
	int32 right;
	int32 bottom;

	IntRect() : left(0), top(0), right(-1), bottom(-1) {}
	IntRect(int32 l, int32 t, int32 r, int32 b)
		: left(l), top(t), right(r), bottom(b) {}

	bool IsEmpty() const { return left > right || top > bottom; }
	int32 Width() const { return IsEmpty() ? 0 : right - left + 1; }
	int32 Height() const { return IsEmpty() ? 0 : bottom - top + 1; }
	IntRect operator&(const IntRect& other) const;
	IntRect operator|(const IntRect& other) const;
	bool operator==(const IntRect& other) const
		{ return left == other.left && top == other.top
			&& right == other.right && bottom == other.bottom; }
};

// Any float becomes a pixel coordinate: NaN gives 0, everything else is
// rounded and held within +-kCoordinateLimit, so later arithmetic on it
// cannot overflow. A rectangle with a NaN edge covers no pixel.
static const int32 kCoordinateLimit = 1 << 24;
int32 pixel_coordinate(float value);
IntRect pixel_rect(const BRect& rect);

// Kit-private: the 32-bit pixels of one window, each 0xAARRGGBB in the
// machine's byte order (blue first in memory on this host), opaque.
//
// The views draw in units of 1/96 inch; the canvas holds the display's
// pixels, scale of them to a unit. Every drawing call takes its
// rectangles, points and clip in units, whole units as pixel_rect()
// gives them, and covers the display pixels of those units: unit u
// spans the pixels from round(u * scale) to round((u + 1) * scale) - 1,
// so neighbouring units tile without gaps at any scale. Text is
// rendered at its size times the scale and bitmaps are drawn from their
// detail (BitmapPrivate::Detail) when they have one, never scaled-up pixels.
// Width(), Height(), Bits(), PixelAt() and TakeDirty() are in display
// pixels, as the backend takes them; Frame() is in units.
class Canvas {
public:
	static constexpr int32 kMaxSide = 8192;

	Canvas(float width, float height, float scale = 1.0f);
	~Canvas();

	status_t InitCheck() const;
	// Sizes from a window's bounds width and height, in units; the pixels
	// are kept where they still fit, and all of them when the scale
	// changes.
	void SetSize(float width, float height, float scale);
	void SetSize(float width, float height) { SetSize(width, height, fScale); }
	static int32 SideFor(float span);

	float Scale() const { return fScale; }
	int32 Width() const { return fWidth; }
	int32 Height() const { return fHeight; }
	IntRect Frame() const
		{ return IntRect(0, 0, fUnitWidth - 1, fUnitHeight - 1); }
	// The display pixels that a rectangle of units covers.
	IntRect ToPixels(const IntRect& units) const;
	const uint32* Bits() const { return fBits; }
	uint32 PixelAt(int32 x, int32 y) const;
	rgb_color ColorAt(int32 x, int32 y) const;

	void FillRect(IntRect rect, const IntRect& clip, const pattern& fill,
		rgb_color high, rgb_color low, drawing_mode mode);
	void StrokeLine(int32 x0, int32 y0, int32 x1, int32 y1,
		const IntRect& clip, const pattern& fill, rgb_color high,
		rgb_color low, drawing_mode mode);
	// Covers the ellipse inside rect, its edge pixels blended by how
	// much of them it covers.
	void FillEllipse(const BRect& rect, const IntRect& clip,
		const pattern& fill, rgb_color high, rgb_color low,
		drawing_mode mode);
	void DrawBitmap(const BBitmap* bitmap, IntRect source,
		IntRect destination, const IntRect& clip, drawing_mode mode);
	// Draws with the baseline starting at (x, y); returns the width.
	float DrawString(const BFont& font, const char* string, int32 length,
		float x, float y, const IntRect& clip, rgb_color high,
		drawing_mode mode);

	// The area drawn since the last call.
	IntRect TakeDirty();

private:
	Canvas(const Canvas&);
	Canvas& operator=(const Canvas&);

	int32 _Pixel(int32 unit) const;
	IntRect _PixelFrame() const
		{ return IntRect(0, 0, fWidth - 1, fHeight - 1); }
	void _FillPixels(const IntRect& area, const pattern& fill,
		rgb_color high, rgb_color low, drawing_mode mode);
	void _Plot(int32 x, int32 y, rgb_color color, bool high,
		drawing_mode mode, rgb_color low);
	void _Touch(const IntRect& rect);

	uint32* fBits;
	float fScale;
	int32 fUnitWidth;
	int32 fUnitHeight;
	int32 fWidth;
	int32 fHeight;
	IntRect fDirty;
};

#endif
