#include <IconLoader.h>

#include <errno.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <png.h>

#include <Bitmap.h>

// Icons are small; anything larger than this is refused before decoding.
static const png_uint_32 kMaxIconSide = 1024;
static const png_alloc_size_t kMaxChunkBytes = 1024 * 1024;

// Everything that must survive a longjmp out of libpng lives here.
struct PngReader {
	FILE* file;
	png_structp png;
	png_infop info;
	uint8* pixels;
	png_bytep* rows;
};


static void
ReleaseReader(PngReader* reader)
{
	if (reader->png != NULL)
		png_destroy_read_struct(&reader->png,
			reader->info != NULL ? &reader->info : NULL, NULL);
	free(reader->rows);
	free(reader->pixels);
	if (reader->file != NULL)
		fclose(reader->file);
}


static void
SilentWarning(png_structp, png_const_charp)
{
}


static void
FailOnError(png_structp png, png_const_charp)
{
	png_longjmp(png, 1);
}


// Decodes to 8-bit RGBA rows; fills *status and returns false on error.
static bool
DecodeRGBA(PngReader* reader, int32 width, int32 height, status_t* status)
{
	png_structp png = reader->png;
	png_infop info = reader->info;
	if (setjmp(png_jmpbuf(png)) != 0) {
		*status = B_BAD_DATA;
		return false;
	}

	png_set_user_limits(png, kMaxIconSide, kMaxIconSide);
	png_set_chunk_malloc_max(png, kMaxChunkBytes);
	png_init_io(png, reader->file);
	png_read_info(png, info);

	png_uint_32 pngWidth = png_get_image_width(png, info);
	png_uint_32 pngHeight = png_get_image_height(png, info);
	if (pngWidth != (png_uint_32)width || pngHeight != (png_uint_32)height) {
		*status = B_MISMATCHED_VALUES;
		return false;
	}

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

	reader->pixels = (uint8*)malloc((size_t)width * height * 4);
	reader->rows = (png_bytep*)malloc(sizeof(png_bytep) * height);
	if (reader->pixels == NULL || reader->rows == NULL) {
		*status = B_NO_MEMORY;
		return false;
	}
	for (int32 y = 0; y < height; y++)
		reader->rows[y] = reader->pixels + (size_t)y * width * 4;
	png_read_image(png, reader->rows);
	png_read_end(png, NULL);
	*status = B_OK;
	return true;
}


static void
StoreCMAP8(const uint8* pixels, BBitmap* bitmap, int32 width, int32 height)
{
	uint8* bits = (uint8*)bitmap->Bits();
	int32 bytesPerRow = bitmap->BytesPerRow();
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


status_t
load_png_icon(const char* path, BBitmap* bitmap)
{
	if (path == NULL || bitmap == NULL || !bitmap->IsValid()
		|| bitmap->ColorSpace() != B_CMAP8)
		return B_BAD_VALUE;
	int32 width = bitmap->_Width();
	int32 height = bitmap->_Height();

	PngReader reader = { NULL, NULL, NULL, NULL, NULL };
	reader.file = fopen(path, "rb");
	if (reader.file == NULL)
		return b_from_errno(errno);

	png_byte signature[8];
	if (fread(signature, 1, sizeof(signature), reader.file)
			!= sizeof(signature)
		|| png_sig_cmp(signature, 0, sizeof(signature)) != 0) {
		ReleaseReader(&reader);
		return B_BAD_DATA;
	}
	reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL,
		FailOnError, SilentWarning);
	if (reader.png != NULL)
		reader.info = png_create_info_struct(reader.png);
	if (reader.png == NULL || reader.info == NULL) {
		ReleaseReader(&reader);
		return B_NO_MEMORY;
	}
	png_set_sig_bytes(reader.png, sizeof(signature));

	status_t status;
	if (DecodeRGBA(&reader, width, height, &status))
		StoreCMAP8(reader.pixels, bitmap, width, height);
	ReleaseReader(&reader);
	return status;
}
