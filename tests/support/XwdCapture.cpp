#include "XwdCapture.h"

#include <fstream>
#include <iterator>


bool
XwdCapture::Read(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::string data((std::istreambuf_iterator<char>(file)),
		std::istreambuf_iterator<char>());
	if (data.size() < 100)
		return false;
	auto field = [&](int index) {
		const uint8_t* bytes = (const uint8_t*)data.data() + index * 4;
		return (uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16
			| (uint32_t)bytes[2] << 8 | bytes[3];
	};
	uint32_t headerSize = field(0);
	uint32_t format = field(2);
	fWidth = (int32_t)field(4);
	fHeight = (int32_t)field(5);
	fByteOrder = field(7);
	fBitsPerPixel = field(11);
	fBytesPerLine = field(12);
	fMasks[0] = field(14);
	fMasks[1] = field(15);
	fMasks[2] = field(16);
	uint32_t colors = field(19);
	fOffset = headerSize + colors * 12;
	fData = data;
	return format == 2 && fBitsPerPixel == 32
		&& fOffset + (size_t)fBytesPerLine * fHeight <= data.size();
}


uint32_t
XwdCapture::Pixel(int32_t x, int32_t y) const
{
	const uint8_t* bytes = (const uint8_t*)fData.data() + fOffset
		+ (size_t)y * fBytesPerLine + (size_t)x * 4;
	uint32_t value = fByteOrder == 0
		? (uint32_t)bytes[3] << 24 | bytes[2] << 16 | bytes[1] << 8 | bytes[0]
		: (uint32_t)bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
	uint32_t color = 0;
	for (int channel = 0; channel < 3; channel++) {
		uint32_t mask = fMasks[channel];
		uint32_t part = (value & mask) >> __builtin_ctz(mask);
		color |= (part & 0xff) << (16 - channel * 8);
	}
	return color;
}
