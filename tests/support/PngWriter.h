#ifndef PNG_WRITER_H
#define PNG_WRITER_H

#include <stdint.h>

#include <string>
#include <vector>

// Writes an 8-bit RGBA PNG of width x height from rgba, row after row,
// four bytes a pixel. Without rows, the file ends after its header, as a
// cut-off download would. False when the file could not be written.
bool WritePng(const std::string& path, uint32_t width, uint32_t height,
	const std::vector<uint8_t>& rgba, bool writeRows = true);

// Writes an indexed PNG: palette holds four bytes, RGBA, per colour;
// the alpha table is written up to its last colour that is not opaque;
// indices, a byte per pixel, must fit bitDepth.
bool WriteIndexedPng(const std::string& path, uint32_t width,
	uint32_t height, const std::vector<uint8_t>& palette,
	const std::vector<uint8_t>& indices, int bitDepth = 8,
	bool interlaced = false);

#endif
