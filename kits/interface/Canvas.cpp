#include <Canvas.h>

#include <math.h>
#include <new>
#include <string.h>

#include <Bitmap.h>
#include <BitmapPrivate.h>
#include <Font.h>
#include <FontEngine.h>
#include <FontPrivate.h>


IntRect
IntRect::operator&(const IntRect& other) const
{
	// Rectangles that do not meet give a left past the right or a top past the bottom; the drawing
	// calls test for that with IsEmpty.
	return IntRect(max_c(left, other.left), max_c(top, other.top),
		min_c(right, other.right), min_c(bottom, other.bottom));
}


IntRect
IntRect::operator|(const IntRect& other) const
{
	// An empty operand is left out, since its edges would stretch the union.
	if (IsEmpty())
		return other;
	if (other.IsEmpty())
		return *this;
	return IntRect(min_c(left, other.left), min_c(top, other.top),
		max_c(right, other.right), max_c(bottom, other.bottom));
}


int32
pixel_coordinate(float value)
{
	// Only NaN differs from itself. It and large values are caught before the cast, which is
	// undefined for floats outside int32. Halves round up: 2.5 gives 3 and -2.5 gives -2.
	if (!(value == value))
		return 0;
	if (value >= (float)kCoordinateLimit)
		return kCoordinateLimit;
	if (value <= -(float)kCoordinateLimit)
		return -kCoordinateLimit;
	return (int32)floorf(value + 0.5f);
}


IntRect
pixel_rect(const BRect& rect)
{
	// pixel_coordinate would turn a NaN edge into 0 and so make up a rectangle.
	if (isnan(rect.left) || isnan(rect.top) || isnan(rect.right)
		|| isnan(rect.bottom))
		return IntRect();
	return IntRect(pixel_coordinate(rect.left), pixel_coordinate(rect.top),
		pixel_coordinate(rect.right), pixel_coordinate(rect.bottom));
}


static inline uint32
Pack(rgb_color color)
{
	return 0xff000000u | ((uint32)color.red << 16) | ((uint32)color.green << 8)
		| color.blue;
}


static inline rgb_color
Unpack(uint32 pixel)
{
	return make_color((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff,
		pixel >> 24);
}


static inline uint8
Mix(uint8 below, uint8 above, uint32 alpha)
{
	// The 127 rounds the division to the nearest: 10 below 20 at alpha 128 gives 3957 / 255 = 15.
	// An alpha above 255 would wrap the unsigned subtraction.
	return (uint8)((below * (255 - alpha) + above * alpha + 127) / 255);
}


static inline rgb_color
MixColor(rgb_color below, rgb_color above, uint32 alpha)
{
	return make_color(Mix(below.red, above.red, alpha),
		Mix(below.green, above.green, alpha),
		Mix(below.blue, above.blue, alpha));
}


static inline bool
PatternBit(const pattern& fill, int32 x, int32 y)
{
	// Patterns repeat every 8 pixels from the canvas origin, not the shape's, so adjoining fills
	// join up. The high bit is leftmost: x = 10 tests 0x20.
	return (fill.data[y & 7] & (0x80 >> (x & 7))) != 0;
}


int32
Canvas::SideFor(float span)
{
	// A span runs from the first pixel to the last, so 99 gives 100 pixels. The negated test also
	// sends NaN to 1.
	if (!(span >= 0.0f))
		return 1;
	if (span >= (float)(kMaxSide - 1))
		return kMaxSide;
	return (int32)floorf(span + 0.5f) + 1;
}


Canvas::Canvas(float width, float height, float scale)
	:
	fBits(NULL),
	fScale(1.0f),
	fUnitWidth(0),
	fUnitHeight(0),
	fWidth(0),
	fHeight(0)
{
	SetSize(width, height, scale);
}


Canvas::~Canvas()
{
	delete[] fBits;
}


status_t
Canvas::InitCheck() const
{
	return fBits != NULL ? B_OK : B_NO_MEMORY;
}


void
Canvas::SetSize(float width, float height, float scale)
{
	if (!(scale > 0.0f) || scale > 16.0f)
		scale = 1.0f;
	int32 unitWidth = SideFor(width);
	int32 unitHeight = SideFor(height);
	float oldScale = fScale;
	fScale = scale;
	int32 newWidth = min_c(_Pixel(unitWidth), kMaxSide);
	int32 newHeight = min_c(_Pixel(unitHeight), kMaxSide);
	fScale = oldScale;
	if (fBits != NULL && newWidth == fWidth && newHeight == fHeight
		&& scale == fScale) {
		fUnitWidth = unitWidth;
		fUnitHeight = unitHeight;
		return;
	}
	uint32* bits = new(std::nothrow) uint32[(size_t)newWidth * newHeight];
	if (bits == NULL)
		return;
	for (size_t index = 0; index < (size_t)newWidth * newHeight; index++)
		bits[index] = 0xff000000u;
	if (scale == fScale) {
		int32 keepWidth = min_c(fWidth, newWidth);
		for (int32 y = 0; y < min_c(fHeight, newHeight); y++) {
			memcpy(bits + (size_t)y * newWidth, fBits + (size_t)y * fWidth,
				keepWidth * sizeof(uint32));
		}
	}
	delete[] fBits;
	fBits = bits;
	fScale = scale;
	fUnitWidth = unitWidth;
	fUnitHeight = unitHeight;
	fWidth = newWidth;
	fHeight = newHeight;
	fDirty = _PixelFrame();
}


// The first display pixel of a unit; bounded by kCoordinateLimit, so the
// product fits.
int32
Canvas::_Pixel(int32 unit) const
{
	if (fScale == 1.0f)
		return unit;
	return (int32)floor((double)unit * fScale + 0.5);
}


IntRect
Canvas::ToPixels(const IntRect& units) const
{
	if (units.IsEmpty() || fScale == 1.0f)
		return units;
	return IntRect(_Pixel(units.left), _Pixel(units.top),
		_Pixel(units.right + 1) - 1, _Pixel(units.bottom + 1) - 1);
}


uint32
Canvas::PixelAt(int32 x, int32 y) const
{
	if (fBits == NULL || x < 0 || y < 0 || x >= fWidth || y >= fHeight)
		return 0;
	return fBits[(size_t)y * fWidth + x];
}


rgb_color
Canvas::ColorAt(int32 x, int32 y) const
{
	return Unpack(PixelAt(x, y));
}


void
Canvas::_Touch(const IntRect& rect)
{
	fDirty = fDirty | rect;
}


IntRect
Canvas::TakeDirty()
{
	IntRect dirty = fDirty & _PixelFrame();
	fDirty = IntRect();
	return dirty;
}


// One pixel of a pattern fill: high tells whether the pattern's bit is
// set there.
void
Canvas::_Plot(int32 x, int32 y, rgb_color color, bool high,
	drawing_mode mode, rgb_color low)
{
	// There is no bounds check here: callers must have cut x and y to the canvas.
	uint32* pixel = fBits + (size_t)y * fWidth + x;
	rgb_color below = Unpack(*pixel);
	rgb_color source = high ? color : low;
	rgb_color result;
	// Over, erase and invert leave a pixel alone where the pattern's bit is clear; select ignores
	// the bit, and the other modes use the low colour there.
	switch (mode) {
		case B_OP_OVER:
			if (!high)
				return;
			result = color;
			break;
		case B_OP_ERASE:
			if (!high)
				return;
			result = low;
			break;
		case B_OP_INVERT:
			if (!high)
				return;
			result = make_color(255 - below.red, 255 - below.green,
				255 - below.blue);
			break;
		case B_OP_ADD:
			result = make_color(min_c(255, below.red + source.red),
				min_c(255, below.green + source.green),
				min_c(255, below.blue + source.blue));
			break;
		case B_OP_SUBTRACT:
			result = make_color(max_c(0, below.red - source.red),
				max_c(0, below.green - source.green),
				max_c(0, below.blue - source.blue));
			break;
		case B_OP_BLEND:
			result = MixColor(below, source, 128);
			break;
		case B_OP_MIN:
			result = make_color(min_c(below.red, source.red),
				min_c(below.green, source.green),
				min_c(below.blue, source.blue));
			break;
		case B_OP_MAX:
			result = make_color(max_c(below.red, source.red),
				max_c(below.green, source.green),
				max_c(below.blue, source.blue));
			break;
		case B_OP_SELECT:
			// Swaps the two colours and leaves others alone. Pack drops the alpha, so only red,
			// green and blue have to match.
			if (*pixel == Pack(color))
				result = low;
			else if (*pixel == Pack(low))
				result = color;
			else
				return;
			break;
		case B_OP_ALPHA:
			result = MixColor(below, source, source.alpha);
			break;
		case B_OP_COPY:
		default:
			result = source;
			break;
	}
	*pixel = Pack(result);
}


void
Canvas::FillRect(IntRect rect, const IntRect& clip, const pattern& fill,
	rgb_color high, rgb_color low, drawing_mode mode)
{
	if (fBits == NULL)
		return;
	_FillPixels(ToPixels(rect & clip & Frame()), fill, high, low, mode);
}


// A pattern keeps its size in units, so that a patterned area looks the
// same at every scale.
void
Canvas::_FillPixels(const IntRect& rect, const pattern& fill,
	rgb_color high, rgb_color low, drawing_mode mode)
{
	IntRect area = rect & _PixelFrame();
	if (area.IsEmpty())
		return;
	_Touch(area);
	bool solid = memcmp(&fill, &B_SOLID_HIGH, sizeof(pattern)) == 0;
	if (solid && (mode == B_OP_COPY || mode == B_OP_OVER)) {
		uint32 value = Pack(high);
		for (int32 y = area.top; y <= area.bottom; y++) {
			uint32* row = fBits + (size_t)y * fWidth;
			for (int32 x = area.left; x <= area.right; x++)
				row[x] = value;
		}
		return;
	}
	for (int32 y = area.top; y <= area.bottom; y++) {
		int32 patternY = fScale == 1.0f ? y : (int32)(y / fScale);
		for (int32 x = area.left; x <= area.right; x++) {
			int32 patternX = fScale == 1.0f ? x : (int32)(x / fScale);
			_Plot(x, y, high, PatternBit(fill, patternX, patternY), mode,
				low);
		}
	}
}


void
Canvas::StrokeLine(int32 x0, int32 y0, int32 x1, int32 y1,
	const IntRect& clip, const pattern& fill, rgb_color high, rgb_color low,
	drawing_mode mode)
{
	if (fBits == NULL)
		return;
	IntRect area = clip & Frame();
	IntRect span(min_c(x0, x1), min_c(y0, y1), max_c(x0, x1), max_c(y0, y1));
	if ((area & span).IsEmpty())
		return;
	if (x0 == x1 || y0 == y1) {
		FillRect(span, area, fill, high, low, mode);
		return;
	}
	_Touch(ToPixels(area & span));

	// Endpoints are bounded by kCoordinateLimit, so the steps fit in
	// 64 bits; only the part within the clip is walked.
	int64 dx = x1 - x0;
	int64 dy = y1 - y0;
	int64 steps = max_c(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
	int64 first = 0;
	int64 last = steps;
	if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy)) {
		int64 from = dx > 0 ? area.left - x0 : x0 - area.right;
		int64 to = dx > 0 ? area.right - x0 : x0 - area.left;
		first = max_c(first, from);
		last = min_c(last, to);
	} else {
		int64 from = dy > 0 ? area.top - y0 : y0 - area.bottom;
		int64 to = dy > 0 ? area.bottom - y0 : y0 - area.top;
		first = max_c(first, from);
		last = min_c(last, to);
	}
	for (int64 step = first; step <= last; step++) {
		int64 x = x0 + (dx * step + (dx >= 0 ? steps / 2 : -(steps / 2)))
			/ steps;
		int64 y = y0 + (dy * step + (dy >= 0 ? steps / 2 : -(steps / 2)))
			/ steps;
		if (x < area.left || x > area.right || y < area.top || y > area.bottom)
			continue;
		if (fScale == 1.0f) {
			_Plot((int32)x, (int32)y, high,
				PatternBit(fill, (int32)x, (int32)y), mode, low);
		} else {
			_FillPixels(ToPixels(IntRect((int32)x, (int32)y, (int32)x,
				(int32)y)), fill, high, low, mode);
		}
	}
}


// Each pixel is sampled at 4 x 4 points; a pixel only partly inside
// gets the high colour with that part as its alpha.
void
Canvas::FillEllipse(const BRect& units, const IntRect& clip,
	const pattern& fill, rgb_color high, rgb_color low, drawing_mode mode)
{
	if (fBits == NULL || !units.IsValid())
		return;
	BRect rect = units;
	if (fScale != 1.0f) {
		rect.Set(units.left * fScale, units.top * fScale,
			(units.right + 1) * fScale - 1, (units.bottom + 1) * fScale - 1);
	}
	IntRect pixelClip = ToPixels(clip & Frame());
	IntRect area = pixel_rect(rect) & pixelClip;
	if (area.IsEmpty())
		return;
	float centerX = (rect.left + rect.right + 1) / 2;
	float centerY = (rect.top + rect.bottom + 1) / 2;
	float xRadius = (rect.Width() + 1) / 2;
	float yRadius = (rect.Height() + 1) / 2;
	for (int32 y = area.top; y <= area.bottom; y++) {
		for (int32 x = area.left; x <= area.right; x++) {
			int32 inside = 0;
			for (int32 sample = 0; sample < 16; sample++) {
				float dx = (x + (sample % 4 + 0.5f) / 4 - centerX) / xRadius;
				float dy = (y + (sample / 4 + 0.5f) / 4 - centerY) / yRadius;
				if (dx * dx + dy * dy <= 1.0f)
					inside++;
			}
			if (inside == 0)
				continue;
			IntRect pixel(x, y, x, y);
			if (inside == 16) {
				_FillPixels(pixel, fill, high, low, mode);
				continue;
			}
			rgb_color color = high;
			color.alpha = (uint8)(high.alpha * inside / 16);
			_FillPixels(pixel, B_SOLID_HIGH, color, low, B_OP_ALPHA);
		}
	}
}


// At a scale above 1 the picture comes from the bitmap's detail, when it
// has one as large as the display pixels it covers, its source rectangle
// scaled along.
void
Canvas::DrawBitmap(const BBitmap* bitmap, IntRect source,
	IntRect units, const IntRect& clip, drawing_mode mode)
{
	if (fBits == NULL || bitmap == NULL || !bitmap->IsValid())
		return;
	if (source.IsEmpty() || units.IsEmpty())
		return;
	IntRect destination = ToPixels(units);
	if (fScale != 1.0f) {
		int64 width = BitmapPrivate::Width(bitmap);
		int64 height = BitmapPrivate::Height(bitmap);
		const BBitmap* detail = BitmapPrivate::Detail(bitmap,
			(int32)ceilf(width * fScale), (int32)ceilf(height * fScale));
		IntRect whole(0, 0, (int32)width - 1, (int32)height - 1);
		if (detail != bitmap && !(source & whole).IsEmpty()) {
			source = source & whole;
			int64 detailWidth = BitmapPrivate::Width(detail);
			int64 detailHeight = BitmapPrivate::Height(detail);
			source = IntRect((int32)(source.left * detailWidth / width),
				(int32)(source.top * detailHeight / height),
				(int32)((source.right + 1) * detailWidth / width - 1),
				(int32)((source.bottom + 1) * detailHeight / height - 1));
			bitmap = detail;
		}
	}
	IntRect bounds(0, 0, BitmapPrivate::Width(bitmap) - 1,
		BitmapPrivate::Height(bitmap) - 1);
	if (source.IsEmpty() || (source & bounds).IsEmpty())
		return;
	IntRect area = destination & ToPixels(clip & Frame()) & _PixelFrame();
	if (area.IsEmpty())
		return;
	_Touch(area);

	int64 sourceWidth = source.Width();
	int64 sourceHeight = source.Height();
	int64 targetWidth = destination.Width();
	int64 targetHeight = destination.Height();
	for (int32 y = area.top; y <= area.bottom; y++) {
		int64 sy = source.top + (y - destination.top) * sourceHeight
			/ targetHeight;
		if (sy < bounds.top || sy > bounds.bottom)
			continue;
		uint32* row = fBits + (size_t)y * fWidth;
		for (int32 x = area.left; x <= area.right; x++) {
			int64 sx = source.left + (x - destination.left) * sourceWidth
				/ targetWidth;
			if (sx < bounds.left || sx > bounds.right)
				continue;
			rgb_color color = BitmapPrivate::ColorAt(bitmap, (int32)sx,
				(int32)sy);
			if (mode == B_OP_COPY) {
				row[x] = Pack(color);
				continue;
			}
			if (color.alpha == 0)
				continue;
			if (mode == B_OP_ALPHA && color.alpha < 255)
				row[x] = Pack(MixColor(Unpack(row[x]), color, color.alpha));
			else
				row[x] = Pack(color);
		}
	}
}


float
Canvas::DrawString(const BFont& font, const char* string, int32 length,
	float x, float y, const IntRect& clip, rgb_color high, drawing_mode mode)
{
	if (string == NULL || length <= 0)
		return 0.0f;
	IntRect area = ToPixels(clip & Frame()) & _PixelFrame();
	uint32 strength = mode == B_OP_ALPHA ? high.alpha : 255;
	auto sink = [&](const GlyphImage& glyph, int32 left, int32 top) {
		if (fBits == NULL)
			return;
		IntRect box(left, top, left + glyph.width - 1, top + glyph.height - 1);
		IntRect visible = box & area;
		if (visible.IsEmpty())
			return;
		_Touch(visible);
		for (int32 py = visible.top; py <= visible.bottom; py++) {
			const uint8* coverage = glyph.coverage.data()
				+ (size_t)(py - top) * glyph.width;
			uint32* row = fBits + (size_t)py * fWidth;
			for (int32 px = visible.left; px <= visible.right; px++) {
				uint32 alpha = coverage[px - left] * strength / 255;
				if (alpha != 0)
					row[px] = Pack(MixColor(Unpack(row[px]), high, alpha));
			}
		}
	};
	FontEngine* engine = FontPrivate::Engine(&font);
	if (fScale == 1.0f)
		return engine->RenderString(string, length, font.Size(), x, y, sink);
	return engine->RenderString(string, length, font.Size() * fScale,
		x * fScale, y * fScale, sink) / fScale;
}
