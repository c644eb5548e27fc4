#ifndef _UTF8_H
#define _UTF8_H

#include <string>

#include <SupportDefs.h>

// Kit-private: UTF-8 as the kits read it.

static const uint32 kReplacementCharacter = 0xfffd;

// Decodes the character of string at *offset and moves *offset past it.
// A byte that does not begin a whole, shortest sequence of a code point
// outside the surrogates counts as one U+FFFD, and *offset moves by one.
uint32 next_code_point(const char* string, int32 length, int32* offset);

// Appends the UTF-8 bytes of codePoint, one to four, to text and returns
// how many; none, and 0, for a surrogate or a value beyond U+10FFFF,
// which stand for no character.
int32 append_code_point(std::string& text, uint32 codePoint);

#endif
