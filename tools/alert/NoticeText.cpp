#include "NoticeText.h"

#include <string.h>

#include <vector>

static const char kEllipsis[] = "\xE2\x80\xA6";


namespace {


struct Line {
	const char* start;
	// Bytes kept, and whether more were cut off.
	size_t kept;
	bool cut;
	int32 rows;
};


// The bytes of the first count characters of text, or all of them; a
// character is a UTF-8 lead byte with what follows it.
size_t
CharactersEnd(const char* text, size_t length, int32 count,
	int32& characters)
{
	characters = 0;
	size_t end = 0;
	for (; end < length; end++) {
		if (((unsigned char)text[end] & 0xC0) != 0x80) {
			if (characters == count)
				break;
			characters++;
		}
	}
	return end;
}


std::vector<Line>
SplitLines(const char* text, int32 rowCharacters)
{
	std::vector<Line> lines;
	const char* line = text;
	while (*line != '\0') {
		const char* newline = strchr(line, '\n');
		size_t length = newline != NULL ? newline - line : strlen(line);
		int32 characters;
		size_t kept = CharactersEnd(line, length, NoticeText::kLineLimit,
			characters);
		bool cut = kept < length;
		int32 rows = (characters + (cut ? 1 : 0) + rowCharacters - 1)
			/ rowCharacters;
		lines.push_back({ line, kept, cut, rows > 0 ? rows : 1 });
		if (newline == NULL)
			break;
		line = newline + 1;
	}
	return lines;
}


}


BString
NoticeText::Shape(const char* text, int32 rows, int32 rowCharacters,
	int32 moreAfter)
{
	std::vector<Line> lines = SplitLines(text != NULL ? text : "",
		rowCharacters > 0 ? rowCharacters : 1);
	int32 total = 0;
	for (const Line& line : lines)
		total += line.rows;
	// Unless all of it fits, the last row says how much did not.
	int32 room = total <= rows && moreAfter == 0 ? rows : rows - 1;

	BString shown;
	size_t count = 0;
	for (int32 used = 0; count < lines.size(); count++) {
		const Line& line = lines[count];
		if (used + line.rows > room && count > 0)
			break;
		if (count > 0)
			shown << "\n";
		shown.Append(line.start, (int32)line.kept);
		if (line.cut)
			shown << kEllipsis;
		used += line.rows;
	}
	int32 left = (int32)(lines.size() - count) + moreAfter;
	if (left > 0)
		shown << "\nand " << left << " more; the whole list is on standard error";
	return shown;
}
