#ifndef DEFINITION_PARSER_H
#define DEFINITION_PARSER_H

#include <string>
#include <vector>

#include <ResourceBlob.h>
#include <SupportDefs.h>

// Reads a resource definition (the format is described in main.cpp)
// into a blob. On an error, Error() names the line and what is wrong.
class DefinitionParser {
public:
	status_t Parse(const std::string& text, ResourceBlob& blob);
	const std::string& Error() const { return fError; }

private:
	struct Token {
		enum Kind { kWord, kText, kCode, kOpen, kClose };
		Kind kind;
		std::string text;
	};
	typedef std::vector<Token> Line;

	status_t _Tokenize(const std::string& text);
	status_t _Resource(size_t& index, ResourceBlob& blob);
	status_t _Message(size_t& index, const Line& line,
		std::vector<uint8>& data);
	status_t _Version(size_t& index, const Line& line,
		std::vector<uint8>& data);
	status_t _VersionRecord(const Line& line, std::vector<uint8>& data);
	status_t _BlockEnd(size_t index);

	status_t _Fail(size_t index, const std::string& message);
	status_t _FailAt(int lineNumber, const std::string& message);
	bool _Code(const Token& token, uint32* code);
	bool _Number(const Token& token, int64 low, int64 high, int64* value);

	std::vector<Line> fLines;
	std::vector<int> fLineNumbers;
	std::string fError;
};

#endif
