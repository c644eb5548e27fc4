#include <IconLoader.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <png.h>
#include <zlib.h>

#include <vector>

#include <Bitmap.h>
#include <BitmapPrivate.h>

// Icons are small; anything larger than this is refused before decoding.
static const png_uint_32 kMaxIconSide = 1024;
// Limits the memory libpng may take for a single chunk.
static const png_alloc_size_t kMaxChunkBytes = 1024 * 1024;

// Larger files are no icons; they are refused before anything is read.
static const size_t kMaxFileBytes = 1024 * 1024;

static const uint8 kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a,
	'\n' };


static uint32
ReadBigEndian(const uint8* bytes)
{
	return ((uint32)bytes[0] << 24) | ((uint32)bytes[1] << 16)
		| ((uint32)bytes[2] << 8) | bytes[3];
}


// A pipe swapped in for the file must not hold the open up: it is
// opened without waiting, and refused once it is seen not to be a file.
static status_t
ReadWholeFile(const char* path, std::vector<uint8>& data)
{
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return b_from_errno(errno);
	struct stat info;
	status_t status = B_OK;
	if (fstat(fd, &info) != 0)
		status = b_from_errno(errno);
	else if (!S_ISREG(info.st_mode) || (size_t)info.st_size > kMaxFileBytes)
		status = B_BAD_DATA;
	else {
		data.resize(info.st_size);
		size_t done = 0;
		while (status == B_OK && done < data.size()) {
			ssize_t bytes = read(fd, data.data() + done, data.size() - done);
			if (bytes < 0 && errno == EINTR)
				continue;
			if (bytes <= 0)
				status = bytes < 0 ? b_from_errno(errno) : (status_t)B_BAD_DATA;
			else
				done += bytes;
		}
	}
	close(fd);
	return status;
}


// The file's chunks, their lengths and checksums, and the header's size
// are checked at once; only the image data is left for later.
static status_t
CheckStructure(const std::vector<uint8>& data, int32 width, int32 height)
{
	// The shortest start is the 8-byte signature and a 25-byte header chunk: length, type, 13
	// bytes of data and checksum.
	if (data.size() < sizeof(kSignature) + 25
		|| memcmp(data.data(), kSignature, sizeof(kSignature)) != 0)
		return B_BAD_DATA;

	size_t offset = sizeof(kSignature);
	bool first = true;
	bool hasData = false;
	// A chunk takes 12 bytes besides its data: 4 each for length, type and checksum. This
	// condition also keeps the subtraction below from wrapping.
	while (offset + 12 <= data.size()) {
		uint32 length = ReadBigEndian(&data[offset]);
		if (length > data.size() - offset - 12)
			return B_BAD_DATA;
		const uint8* type = &data[offset + 4];
		// The checksum covers the type and the data but not the length, hence length + 4.
		uint32 crc = crc32(0, type, length + 4);
		if (crc != ReadBigEndian(&data[offset + 8 + length]))
			return B_BAD_DATA;
		if (first) {
			if (memcmp(type, "IHDR", 4) != 0 || length != 13)
				return B_BAD_DATA;
			uint32 pngWidth = ReadBigEndian(type + 4);
			uint32 pngHeight = ReadBigEndian(type + 8);
			if (pngWidth == 0 || pngHeight == 0 || pngWidth > kMaxIconSide
				|| pngHeight > kMaxIconSide)
				return B_BAD_DATA;
			// A sound file of another size has its own error, so callers can tell it from a
			// damaged one.
			if (pngWidth != (uint32)width || pngHeight != (uint32)height)
				return B_MISMATCHED_VALUES;
			first = false;
		}
		if (memcmp(type, "IDAT", 4) == 0)
			hasData = true;
		// Whatever follows IEND is ignored; a file that ends without it falls out of the loop as
		// bad data.
		if (memcmp(type, "IEND", 4) == 0)
			return hasData ? B_OK : B_BAD_DATA;
		offset += 12 + length;
	}
	return B_BAD_DATA;
}


// Everything that must survive a longjmp out of libpng lives here.
struct PngReader {
	const uint8* data;
	size_t length;
	size_t offset;
	png_structp png;
	png_infop info;
	uint8* indexRow;
	png_bytep* rows;
};


static void
ReleaseReader(PngReader* reader)
{
	if (reader->png != NULL)
		png_destroy_read_struct(&reader->png,
			reader->info != NULL ? &reader->info : NULL, NULL);
	free(reader->rows);
	free(reader->indexRow);
}


static void
SilentWarning(png_structp, png_const_charp)
{
}


// libpng requires that its error handler never returns; this one jumps back to the setjmp in
// DecodeRGBA.
static void
FailOnError(png_structp png, png_const_charp)
{
	png_longjmp(png, 1);
}


static void
ReadFromMemory(png_structp png, png_bytep target, size_t length)
{
	PngReader* reader = (PngReader*)png_get_io_ptr(png);
	// offset never passes length, so the subtraction cannot wrap. png_error does not return, so
	// the copy is not reached on short data.
	if (length > reader->length - reader->offset)
		png_error(png, "cut short");
	memcpy(target, reader->data + reader->offset, length);
	reader->offset += length;
}


static bool
IsPlainIndexed(png_structp png, png_infop info)
{
	return png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE
		&& png_get_bit_depth(png, info) == 8
		&& png_get_interlace_type(png, info) == PNG_INTERLACE_NONE
		&& png_get_valid(png, info, PNG_INFO_PLTE) != 0;
}


// Indexed artwork with a byte a pixel, as the programs' own icons are,
// is looked up in a table of its colours here, a row at a time: libpng's
// expansion of palettes takes several times as long, and a window
// decodes its icons at every start. Indices past the palette are opaque
// black, as in libpng.
static bool
DecodeIndexed(PngReader* reader, int32 width, int32 height, uint8* target,
	status_t* status)
{
	png_structp png = reader->png;
	png_infop info = reader->info;
	png_colorp palette;
	int colors = 0;
	png_get_PLTE(png, info, &palette, &colors);
	png_bytep alpha = NULL;
	int alphas = 0;
	if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
		png_get_tRNS(png, info, &alpha, &alphas, NULL);
	// Each entry holds a pixel's four bytes as they lie in memory.
	uint32 table[256];
	for (int index = 0; index < 256; index++) {
		uint8 rgba[4] = { 0, 0, 0, 255 };
		if (index < colors) {
			rgba[0] = palette[index].red;
			rgba[1] = palette[index].green;
			rgba[2] = palette[index].blue;
		}
		if (index < alphas)
			rgba[3] = alpha[index];
		memcpy(&table[index], rgba, 4);
	}

	png_read_update_info(png, info);
	if (png_get_rowbytes(png, info) != (size_t)width) {
		*status = B_BAD_DATA;
		return false;
	}
	reader->indexRow = (uint8*)malloc(width);
	if (reader->indexRow == NULL) {
		*status = B_NO_MEMORY;
		return false;
	}
	const uint8* indices = reader->indexRow;
	for (int32 y = 0; y < height; y++) {
		png_read_row(png, reader->indexRow, NULL);
		uint8* row = target + (size_t)y * width * 4;
		for (int32 x = 0; x < width; x++)
			memcpy(row + x * 4, &table[indices[x]], 4);
	}
	png_read_end(png, NULL);
	*status = B_OK;
	return true;
}


// Decodes to 8-bit RGBA rows in target; fills *status and returns false
// on error, when target may hold part of the picture.
static bool
DecodeRGBA(PngReader* reader, int32 width, int32 height, uint8* target,
	status_t* status)
{
	png_structp png = reader->png;
	png_infop info = reader->info;
	if (setjmp(png_jmpbuf(png)) != 0) {
		*status = B_BAD_DATA;
		return false;
	}

	png_set_user_limits(png, kMaxIconSide, kMaxIconSide);
	png_set_chunk_malloc_max(png, kMaxChunkBytes);
	png_set_read_fn(png, reader, ReadFromMemory);
	png_read_info(png, info);

	png_uint_32 pngWidth = png_get_image_width(png, info);
	png_uint_32 pngHeight = png_get_image_height(png, info);
	if (pngWidth != (png_uint_32)width || pngHeight != (png_uint_32)height) {
		*status = B_MISMATCHED_VALUES;
		return false;
	}

	if (IsPlainIndexed(png, info))
		return DecodeIndexed(reader, width, height, target, status);

	png_set_expand(png);
	png_set_strip_16(png);
	png_set_gray_to_rgb(png);
	png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
	png_set_interlace_handling(png);
	png_read_update_info(png, info);
	if (png_get_rowbytes(png, info) != (size_t)width * 4) {
		*status = B_BAD_DATA;
		return false;
	}

	reader->rows = (png_bytep*)malloc(sizeof(png_bytep) * height);
	if (reader->rows == NULL) {
		*status = B_NO_MEMORY;
		return false;
	}
	for (int32 y = 0; y < height; y++)
		reader->rows[y] = target + (size_t)y * width * 4;
	png_read_image(png, reader->rows);
	png_read_end(png, NULL);
	*status = B_OK;
	return true;
}


// Pixels with alpha below 128 become the transparent index 255; the rest lose their alpha and take
// the nearest palette index. index_for_color yields at most 254, so an opaque pixel never turns
// transparent. Padding at the end of a target row is left alone.
static void
StoreCMAP8(const uint8* pixels, uint8* bits, int32 bytesPerRow, int32 width,
	int32 height)
{
	for (int32 y = 0; y < height; y++) {
		const uint8* source = pixels + (size_t)y * width * 4;
		uint8* target = bits + (size_t)y * bytesPerRow;
		for (int32 x = 0; x < width; x++, source += 4) {
			target[x] = source[3] < 128 ? (uint8)B_TRANSPARENT_MAGIC_CMAP8
				: index_for_color(make_color(source[0], source[1],
					source[2]));
		}
	}
}


// Decodes the image data to RGBA bytes, width * height * 4 of them, in
// target.
static status_t
DecodeInto(const uint8* data, size_t length, int32 width, int32 height,
	uint8* target)
{
	PngReader reader = { data, length, sizeof(kSignature), NULL, NULL, NULL,
		NULL };
	reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL,
		FailOnError, SilentWarning);
	if (reader.png != NULL)
		reader.info = png_create_info_struct(reader.png);
	if (reader.png == NULL || reader.info == NULL) {
		ReleaseReader(&reader);
		return B_NO_MEMORY;
	}
	png_set_sig_bytes(reader.png, sizeof(kSignature));

	status_t status;
	DecodeRGBA(&reader, width, height, target, &status);
	ReleaseReader(&reader);
	return status;
}


// The four bytes R, G, B, A of a pixel, read as one value in the
// machine's order, as 0xAARRGGBB: on a little-endian machine only red and
// blue change places, which the compiler does for many pixels at once.
static inline uint32
ArgbFromRgba(uint32 bytes)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
	return (bytes & 0xff00ff00) | ((bytes & 0xff) << 16)
		| ((bytes >> 16) & 0xff);
#else
	return (bytes >> 8) | (bytes << 24);
#endif
}


static status_t
DecodeIcon(const uint8* data, size_t length, uint8* bits, int32 bytesPerRow,
	int32 width, int32 height)
{
	std::vector<uint8> pixels((size_t)width * height * 4);
	status_t status = DecodeInto(data, length, width, height, pixels.data());
	if (status == B_OK)
		StoreCMAP8(pixels.data(), bits, bytesPerRow, width, height);
	return status;
}


// The file is read and checked now; its pixels are decoded the first time
// the bitmap's bits are used, which a program that never shows its window
// never does.
status_t
load_png_icon(const char* path, BBitmap* bitmap)
{
	if (path == NULL || bitmap == NULL || !bitmap->IsValid()
		|| bitmap->ColorSpace() != B_CMAP8)
		return B_BAD_VALUE;

	std::vector<uint8> data;
	status_t status = ReadWholeFile(path, data);
	if (status == B_OK)
		status = CheckStructure(data, BitmapPrivate::Width(bitmap),
			BitmapPrivate::Height(bitmap));
	if (status == B_OK)
		BitmapPrivate::SetPendingPixels(bitmap, data.data(), data.size(),
			DecodeIcon);
	return status;
}


status_t
load_png_argb(const char* path, int32 size, std::vector<uint32>& pixels)
{
	if (path == NULL || size <= 0 || size > (int32)kMaxIconSide)
		return B_BAD_VALUE;
	std::vector<uint8> data;
	status_t status = ReadWholeFile(path, data);
	if (status == B_OK)
		status = CheckStructure(data, size, size);
	if (status != B_OK)
		return status;

	// Decoded in place: the RGBA bytes of a pixel become its ARGB value.
	std::vector<uint32> decoded((size_t)size * size);
	status = DecodeInto(data.data(), data.size(), size, size,
		(uint8*)decoded.data());
	if (status != B_OK)
		return status;
	for (uint32& pixel : decoded)
		pixel = ArgbFromRgba(pixel);
	pixels.swap(decoded);
	return B_OK;
}
