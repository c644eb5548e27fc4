/*
 * Writes test images through libpng, either whole or ending after the header.
 */
#include "PngWriter.h"

#include <stdio.h>

#include <png.h>


bool
WritePng(const std::string& path, uint32_t width, uint32_t height,
	const std::vector<uint8_t>& rgba, bool writeRows)
{
	// The cast comes first, so 65536 x 65536 x 4 does not wrap in 32 bits.
	if (writeRows && rgba.size() < (size_t)width * height * 4)
		return false;
	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL)
		return false;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL,
		NULL, NULL);
	png_infop info = png_create_info_struct(png);
	// libpng reports an error by jumping back here, which frees both structs and closes the file.
	if (setjmp(png_jmpbuf(png)) != 0) {
		png_destroy_write_struct(&png, &info);
		fclose(file);
		return false;
	}
	png_init_io(png, file);
	png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
		PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	if (writeRows) {
		for (uint32_t y = 0; y < height; y++)
			png_write_row(png, rgba.data() + (size_t)y * width * 4);
		png_write_end(png, NULL);
	}
	png_destroy_write_struct(&png, &info);
	// Closing flushes buffered bytes, so a full disk may show only now.
	return fclose(file) == 0;
}
