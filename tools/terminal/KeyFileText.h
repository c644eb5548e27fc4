#ifndef KEY_FILE_TEXT_H
#define KEY_FILE_TEXT_H

#include <functional>
#include <string>

// The text of the key files desktops keep their settings in (desktop
// entries, kdeglobals, the terminal lists): lines, groups in brackets,
// key=value pairs, "#" comments.

// Hands each line, blanks at both ends removed, to take with its number
// from 1; stops at the first for which take returns false.
void for_each_line(const std::string& text,
	const std::function<bool(int number, const std::string& line)>& take);

std::string trimmed(const std::string& text);

// A value with its escapes (\s \n \t \r \\) read; any other backslash
// stays as it is.
std::string unescaped_value(const std::string& value);

#endif
