#include "KeyFileText.h"


void
for_each_line(const std::string& text,
	const std::function<bool(int number, const std::string& line)>& take)
{
	size_t start = 0;
	int number = 0;
	while (start < text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		if (!take(++number, trimmed(text.substr(start, end - start))))
			return;
		start = end + 1;
	}
}


std::string
trimmed(const std::string& text)
{
	size_t start = text.find_first_not_of(" \t\r");
	if (start == std::string::npos)
		return "";
	size_t end = text.find_last_not_of(" \t\r");
	return text.substr(start, end - start + 1);
}


std::string
unescaped_value(const std::string& value)
{
	std::string text;
	for (size_t i = 0; i < value.size(); i++) {
		if (value[i] != '\\' || i + 1 == value.size()) {
			text += value[i];
			continue;
		}
		char next = value[++i];
		switch (next) {
			case 's': text += ' '; break;
			case 'n': text += '\n'; break;
			case 't': text += '\t'; break;
			case 'r': text += '\r'; break;
			case '\\': text += '\\'; break;
			default:
				text += '\\';
				text += next;
				break;
		}
	}
	return text;
}
