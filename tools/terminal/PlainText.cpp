#include "PlainText.h"

#include <UTF8.h>

static const char kReplacement[] = "\xef\xbf\xbd";


static bool
IsControl(uint32 codePoint)
{
	return codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f);
}


std::string
plain_text(const std::string& text)
{
	std::string plain;
	plain.reserve(text.size());
	int32 length = (int32)text.size();
	int32 offset = 0;
	while (offset < length) {
		int32 start = offset;
		uint32 codePoint = next_code_point(text.data(), length, &offset);
		if (codePoint == kReplacementCharacter && offset - start == 1)
			plain += kReplacement;
		else if (!IsControl(codePoint))
			plain.append(text, start, offset - start);
	}
	return plain;
}
