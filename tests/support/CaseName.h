#ifndef CASE_NAME_H
#define CASE_NAME_H

#include <ctype.h>

#include <string>

#include <gtest/gtest.h>

// text with every character but letters and digits replaced.
inline std::string
Identifier(std::string text, char replacement = '_')
{
	for (char& character : text) {
		if (!isalnum((unsigned char)character))
			character = replacement;
	}
	return text;
}

// A table case's test is named after the case's name field:
//   INSTANTIATE_TEST_SUITE_P(Rows, SomeTest, testing::ValuesIn(kCases),
//       CaseName<SomeCase>);
template<typename Case>
std::string
CaseName(const testing::TestParamInfo<Case>& info)
{
	return Identifier(info.param.name);
}

#endif
