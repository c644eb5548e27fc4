#include <UTF8.h>


uint32
next_code_point(const char* string, int32 length, int32* offset)
{
	const uint8* bytes = (const uint8*)string;
	int32 start = *offset;
	uint8 lead = bytes[start];
	*offset = start + 1;
	if (lead < 0x80)
		return lead;

	int32 extra;
	uint32 value;
	uint32 minimum;
	if ((lead & 0xe0) == 0xc0) {
		extra = 1;
		value = lead & 0x1f;
		minimum = 0x80;
	} else if ((lead & 0xf0) == 0xe0) {
		extra = 2;
		value = lead & 0x0f;
		minimum = 0x800;
	} else if ((lead & 0xf8) == 0xf0) {
		extra = 3;
		value = lead & 0x07;
		minimum = 0x10000;
	} else
		return kReplacementCharacter;

	// Three bytes announced at offset 5 of 7 give 2 > 1: cut off.
	if (extra > length - 1 - start)
		return kReplacementCharacter;
	for (int32 index = 1; index <= extra; index++) {
		uint8 next = bytes[start + index];
		if ((next & 0xc0) != 0x80)
			return kReplacementCharacter;
		value = (value << 6) | (next & 0x3f);
	}
	// The bytes c0 80 decode to 0, below 0x80, so they are refused.
	if (value < minimum || value > 0x10ffff
		|| (value >= 0xd800 && value <= 0xdfff))
		return kReplacementCharacter;
	*offset = start + 1 + extra;
	return value;
}


int32
append_code_point(std::string& text, uint32 codePoint)
{
	if (codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
		return 0;
	if (codePoint < 0x80) {
		text += (char)codePoint;
		return 1;
	}
	int32 extra = codePoint < 0x800 ? 1 : codePoint < 0x10000 ? 2 : 3;
	static const uint8 kLead[] = { 0, 0xc0, 0xe0, 0xf0 };
	text += (char)(kLead[extra] | (codePoint >> (6 * extra)));
	for (int32 shift = 6 * (extra - 1); shift >= 0; shift -= 6)
		text += (char)(0x80 | ((codePoint >> shift) & 0x3f));
	return extra + 1;
}
