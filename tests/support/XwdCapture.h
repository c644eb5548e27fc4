#ifndef XWD_CAPTURE_H
#define XWD_CAPTURE_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// An xwd dump of a window, read without any other tool: the 32-bit
// pixels xwd writes for a TrueColor window.
class XwdCapture {
public:
	// False when the file is no such dump, or is cut short.
	bool Read(const std::string& path);

	int32_t Width() const { return fWidth; }
	int32_t Height() const { return fHeight; }

	// As 0x00RRGGBB.
	uint32_t Pixel(int32_t x, int32_t y) const;

private:
	std::string fData;
	size_t fOffset = 0;
	int32_t fWidth = 0;
	int32_t fHeight = 0;
	uint32_t fByteOrder = 0;
	uint32_t fBitsPerPixel = 0;
	uint32_t fBytesPerLine = 0;
	uint32_t fMasks[3] = { 0, 0, 0 };
};

#endif
