#ifndef PLAIN_TEXT_H
#define PLAIN_TEXT_H

#include <string>

// Text that reaches a window title or a line of a message as text only:
// C0 and C1 control characters and DEL are left out, so that nothing in
// it can end an escape sequence or start one, and every byte that is not
// part of a whole UTF-8 character becomes U+FFFD.
std::string plain_text(const std::string& text);

#endif
