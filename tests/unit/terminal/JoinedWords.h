#ifndef JOINED_WORDS_H
#define JOINED_WORDS_H

#include <string>
#include <vector>

// The first count words with '|' between them, as the stand-in's table
// cases write a list of words.
inline std::string
JoinedWords(const std::vector<std::string>& words,
	size_t count = std::string::npos)
{
	std::string joined;
	for (size_t i = 0; i < count && i < words.size(); i++)
		joined += (i == 0 ? "" : "|") + words[i];
	return joined;
}

#endif
