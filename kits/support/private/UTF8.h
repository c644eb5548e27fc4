#ifndef _UTF8_H
#define _UTF8_H

#include <SupportDefs.h>

// Kit-private: UTF-8 as the kits read it.

static const uint32 kReplacementCharacter = 0xfffd;

// Decodes the character of string at *offset and moves *offset past it.
// A byte that does not begin a whole, shortest sequence of a code point
// outside the surrogates counts as one U+FFFD, and *offset moves by one.
uint32 next_code_point(const char* string, int32 length, int32* offset);

#endif
