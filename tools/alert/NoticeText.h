#ifndef NOTICE_TEXT_H
#define NOTICE_TEXT_H

#include <String.h>

// What a dialog shows of a list of messages, one a line, so that it fits
// a screen however many or long they are: each line cut at kLineLimit
// characters, then as many of the first lines as fit in rows of
// rowCharacters characters (a line takes as many rows as it wraps into),
// then a last line that says how many were left out. moreAfter counts
// lines that are known but were never handed over.
class NoticeText {
public:
	static BString Shape(const char* text, int32 rows, int32 rowCharacters,
		int32 moreAfter = 0);

	static const int32 kLineLimit = 160;
};

#endif
