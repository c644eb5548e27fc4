#include "PngWriter.h"

#include <stdio.h>

#include <png.h>


// Opens the file and hands libpng's structures to write, which a libpng
// error leaves by a jump back here; false when anything failed.
template<typename Write>
static bool
WriteWith(const std::string& path, Write write)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL)
		return false;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL,
		NULL, NULL);
	png_infop info = png_create_info_struct(png);
	bool written = false;
	if (setjmp(png_jmpbuf(png)) == 0) {
		png_init_io(png, file);
		write(png, info);
		written = true;
	}
	png_destroy_write_struct(&png, &info);
	return fclose(file) == 0 && written;
}


bool
WritePng(const std::string& path, uint32_t width, uint32_t height,
	const std::vector<uint8_t>& rgba, bool writeRows)
{
	if (writeRows && rgba.size() < (size_t)width * height * 4)
		return false;
	return WriteWith(path, [&](png_structp png, png_infop info) {
		png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
			PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
			PNG_FILTER_TYPE_DEFAULT);
		png_write_info(png, info);
		if (writeRows) {
			for (uint32_t y = 0; y < height; y++)
				png_write_row(png, rgba.data() + (size_t)y * width * 4);
			png_write_end(png, NULL);
		}
	});
}


bool
WriteIndexedPng(const std::string& path, uint32_t width, uint32_t height,
	const std::vector<uint8_t>& palette, const std::vector<uint8_t>& indices,
	int bitDepth, bool interlaced)
{
	size_t colors = palette.size() / 4;
	if (colors == 0 || colors > 256 || indices.size() < (size_t)width * height)
		return false;
	std::vector<png_color> entries(colors);
	size_t alphas = 0;
	for (size_t index = 0; index < colors; index++) {
		entries[index] = { palette[index * 4], palette[index * 4 + 1],
			palette[index * 4 + 2] };
		if (palette[index * 4 + 3] != 255)
			alphas = index + 1;
	}
	std::vector<png_byte> alpha(alphas);
	for (size_t index = 0; index < alphas; index++)
		alpha[index] = palette[index * 4 + 3];
	std::vector<png_bytep> rows(height);
	for (uint32_t y = 0; y < height; y++)
		rows[y] = (png_bytep)indices.data() + (size_t)y * width;

	return WriteWith(path, [&](png_structp png, png_infop info) {
		// An index past the palette is written as asked, to see it read
		// back.
		png_set_benign_errors(png, 1);
		png_set_IHDR(png, info, width, height, bitDepth,
			PNG_COLOR_TYPE_PALETTE,
			interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
			PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		png_set_PLTE(png, info, entries.data(), (int)colors);
		if (!alpha.empty())
			png_set_tRNS(png, info, alpha.data(), (int)alpha.size(), NULL);
		png_write_info(png, info);
		png_set_packing(png);
		png_write_image(png, rows.data());
		png_write_end(png, NULL);
	});
}
