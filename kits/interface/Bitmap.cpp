#include <Bitmap.h>
#include <BitmapPrivate.h>

#include <mutex>
#include <vector>

#include <math.h>
#include <new>
#include <string.h>

// A sane upper bound for one bitmap, well below what the side limit
// alone would allow.
static const int64 kMaxBitsLength = 256 * 1024 * 1024;


int32
bytes_per_pixel(color_space space)
{
	switch (space) {
		case B_CMAP8:
		case B_GRAY8:
			return 1;
		case B_RGB15:
		case B_RGBA15:
		case B_RGB16:
			return 2;
		case B_RGB24:
			return 3;
		case B_RGB32:
		case B_RGBA32:
			return 4;
		default:
			// Zero means no whole number of bytes or an unknown format. RowBytes() handles B_GRAY1
			// before asking.
			return 0;
	}
}


static int32
PixelSpan(float low, float high)
{
	float span = high - low;
	// The range is tested before the conversion to int32, which is undefined for values that don't
	// fit. Edges are inclusive, so 0 to 31 gives 32; reversed edges give 0.
	if (!isfinite(low) || !isfinite(high) || !(span > -0.5f)
		|| !(span < (float)BBitmap::kMaxSide))
		return 0;
	return (int32)floorf(span + 0.5f) + 1;
}


static int32
RowBytes(color_space space, int32 width)
{
	// One bit a pixel, in whole groups of four bytes: a width of 33 takes 8 bytes.
	if (space == B_GRAY1)
		return ((width + 31) / 32) * 4;
	int32 pixelBytes = bytes_per_pixel(space);
	if (pixelBytes == 0)
		return 0;
	// Rounds up to a multiple of four: five B_RGB24 pixels are 15 bytes and take 16.
	return (width * pixelBytes + 3) & ~3;
}


BBitmap::BBitmap(BRect bounds, color_space space, bool, bool)
	:
	fBounds(bounds),
	fSpace(space),
	fBits(NULL),
	fBitsLength(0),
	fBytesPerRow(0),
	fWidth(0),
	fHeight(0),
	fInitStatus(B_BAD_VALUE),
	fPending(NULL),
	fDetails(NULL)
{
	int32 width = PixelSpan(bounds.left, bounds.right);
	int32 height = PixelSpan(bounds.top, bounds.bottom);
	int32 rowBytes = RowBytes(space, width);
	if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide
		|| rowBytes == 0)
		return;
	int64 length = (int64)rowBytes * height;
	if (length > kMaxBitsLength) {
		fInitStatus = B_NO_MEMORY;
		return;
	}
	fBits = new(std::nothrow) uint8[length]();
	if (fBits == NULL) {
		fInitStatus = B_NO_MEMORY;
		return;
	}
	fBitsLength = (int32)length;
	fBytesPerRow = rowBytes;
	fWidth = width;
	fHeight = height;
	fBounds.Set(0, 0, width - 1, height - 1);
	fInitStatus = B_OK;
}


struct BBitmap::PendingPixels {
	std::vector<uint8> data;
	pixel_decoder decoder;
};


static std::mutex sPendingLock;


// Made on first use, per size asked for: a window draws its icon at one
// scale, so one detail is the rule.
struct BBitmap::Details {
	std::mutex lock;
	BitmapDetailSource* source = NULL;
	std::vector<std::pair<uint64, BBitmap*>> made;

	~Details()
	{
		for (auto& entry : made)
			delete entry.second;
		delete source;
	}
};


BBitmap::~BBitmap()
{
	delete fDetails;
	delete fPending.load();
	delete[] fBits;
}


void
BBitmap::_SetDetailSource(BitmapDetailSource* source)
{
	delete fDetails;
	fDetails = NULL;
	if (source == NULL)
		return;
	fDetails = new Details;
	fDetails->source = source;
}


const BBitmap*
BBitmap::_Detail(int32 width, int32 height) const
{
	if (fDetails == NULL || (width <= fWidth && height <= fHeight))
		return this;
	uint64 key = ((uint64)(uint32)width << 32) | (uint32)height;
	std::lock_guard<std::mutex> guard(fDetails->lock);
	for (auto& entry : fDetails->made) {
		if (entry.first == key)
			return entry.second != NULL ? entry.second : this;
	}
	BBitmap* detail = fDetails->source->MakeDetail(width, height);
	if (detail != NULL && (!detail->IsValid() || BitmapPrivate::Width(detail) < width
			|| BitmapPrivate::Height(detail) < height)) {
		delete detail;
		detail = NULL;
	}
	fDetails->made.push_back(std::make_pair(key, detail));
	return detail != NULL ? detail : this;
}


void
BBitmap::_SetPendingPixels(const uint8* data, size_t length,
	pixel_decoder decoder)
{
	if (fBits == NULL || data == NULL || decoder == NULL)
		return;
	PendingPixels* pending = new(std::nothrow) PendingPixels;
	if (pending == NULL)
		return;
	// Copied, so the caller's buffer need not outlive this call.
	pending->data.assign(data, data + length);
	pending->decoder = decoder;
	std::lock_guard<std::mutex> guard(sPendingLock);
	// Data set earlier and not yet decoded is dropped.
	delete fPending.exchange(pending);
}


void
BBitmap::_DecodePendingPixels() const
{
	if (fPending.load(std::memory_order_acquire) == NULL)
		return;
	std::lock_guard<std::mutex> guard(sPendingLock);
	PendingPixels* pending = fPending.exchange(NULL);
	if (pending == NULL)
		return;
	// A decoder failure is not reported; the fill replaces anything partly decoded, and in B_CMAP8
	// it reads as fully transparent.
	if (pending->decoder(pending->data.data(), pending->data.size(), fBits,
			fBytesPerRow, fWidth, fHeight) != B_OK)
		memset(fBits, B_TRANSPARENT_MAGIC_CMAP8, fBitsLength);
	delete pending;
}


status_t
BBitmap::InitCheck() const
{
	return fInitStatus;
}


bool
BBitmap::IsValid() const
{
	return fInitStatus == B_OK;
}


void*
BBitmap::Bits() const
{
	_DecodePendingPixels();
	return fBits;
}


int32
BBitmap::BitsLength() const
{
	return fBitsLength;
}


int32
BBitmap::BytesPerRow() const
{
	return fBytesPerRow;
}


BRect
BBitmap::Bounds() const
{
	return fBounds;
}


color_space
BBitmap::ColorSpace() const
{
	return fSpace;
}


static rgb_color
ReadPixel(const uint8* source, color_space space)
{
	switch (space) {
		case B_CMAP8:
		{
			rgb_color color = color_for_index(source[0]);
			color.alpha = source[0] == B_TRANSPARENT_MAGIC_CMAP8 ? 0 : 255;
			return color;
		}
		case B_GRAY8:
			return make_color(source[0], source[0], source[0]);
		case B_RGB24:
			return make_color(source[2], source[1], source[0]);
		case B_RGB32:
		{
			rgb_color color = make_color(source[2], source[1], source[0]);
			// This format has no alpha: one reserved colour stands for transparent, and the fourth
			// byte is ignored.
			if (color.red == B_TRANSPARENT_32_BIT.red
				&& color.green == B_TRANSPARENT_32_BIT.green
				&& color.blue == B_TRANSPARENT_32_BIT.blue)
				color.alpha = 0;
			return color;
		}
		case B_RGBA32:
			return make_color(source[2], source[1], source[0], source[3]);
		default:
			return make_color(0, 0, 0, 0);
	}
}


static void
WritePixel(uint8* target, color_space space, rgb_color color)
{
	switch (space) {
		case B_CMAP8:
			// The palette has a single transparent entry, so alpha 127 becomes transparent and 128
			// opaque.
			target[0] = color.alpha < 128
				? (uint8)B_TRANSPARENT_MAGIC_CMAP8 : index_for_color(color);
			break;
		case B_GRAY8:
			// The weights add up to 100, so white stays 255 while pure green becomes 150.
			target[0] = (uint8)((color.red * 30 + color.green * 59
				+ color.blue * 11) / 100);
			break;
		case B_RGB24:
			target[0] = color.blue;
			target[1] = color.green;
			target[2] = color.red;
			break;
		case B_RGB32:
		case B_RGBA32:
			if (space == B_RGB32 && color.alpha == 0)
				color = B_TRANSPARENT_32_BIT;
			target[0] = color.blue;
			target[1] = color.green;
			target[2] = color.red;
			target[3] = space == B_RGB32 ? 255 : color.alpha;
			break;
		default:
			break;
	}
}


static bool
CanConvert(color_space space)
{
	return space == B_CMAP8 || space == B_GRAY8 || space == B_RGB24
		|| space == B_RGB32 || space == B_RGBA32;
}


void
BBitmap::SetBits(const void* data, int32 length, int32 offset,
	color_space colorSpace)
{
	_SetDetailSource(NULL);
	if (fBits == NULL || data == NULL || length <= 0 || offset < 0
		|| offset >= fBitsLength)
		return;
	_DecodePendingPixels();

	if (colorSpace == fSpace) {
		int32 count = min_c(length, fBitsLength - offset);
		memmove(fBits + offset, data, count);
		return;
	}
	if (!CanConvert(colorSpace) || !CanConvert(fSpace))
		return;

	const uint8* source = (const uint8*)data;
	int32 sourceBytes = bytes_per_pixel(colorSpace);
	int32 targetBytes = bytes_per_pixel(fSpace);
	int32 row = offset / fBytesPerRow;
	int32 column = (offset % fBytesPerRow) / targetBytes;
	for (int32 read = 0; read + sourceBytes <= length && row < fHeight;
			read += sourceBytes) {
		if (column >= fWidth) {
			column = 0;
			if (++row >= fHeight)
				break;
		}
		uint8* target = fBits + (size_t)row * fBytesPerRow
			+ (size_t)column * targetBytes;
		WritePixel(target, fSpace, ReadPixel(source + read, colorSpace));
		column++;
	}
}


rgb_color
BBitmap::_ColorAt(int32 x, int32 y) const
{
	if (fBits == NULL || x < 0 || y < 0 || x >= fWidth || y >= fHeight)
		return make_color(0, 0, 0, 0);
	_DecodePendingPixels();
	int32 pixelBytes = bytes_per_pixel(fSpace);
	if (fSpace == B_GRAY1) {
		uint8 byte = fBits[(size_t)y * fBytesPerRow + x / 8];
		// The leftmost pixel is the highest bit, and a set bit is black: x = 10 tests 0x20 in the
		// row's second byte.
		uint8 value = (byte & (0x80 >> (x & 7))) != 0 ? 0 : 255;
		return make_color(value, value, value);
	}
	if (pixelBytes == 0 || !CanConvert(fSpace))
		return make_color(0, 0, 0, 0);
	return ReadPixel(fBits + (size_t)y * fBytesPerRow
		+ (size_t)x * pixelBytes, fSpace);
}
