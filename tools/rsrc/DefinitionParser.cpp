/*
 * Turns definition text into typed resource bytes in a ResourceBlob. Parse() first splits the
 * whole text into lines of tokens, then walks those lines; _Resource() checks the common head,
 * encodes the value by kind and adds it. Message and version blocks take over the shared line
 * index and leave it on their closing brace, so the walk goes on after the block. Errors return
 * B_BAD_DATA up the chain, with the text and source line number in fError.
 */
#include "DefinitionParser.h"

#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <AppFileInfo.h>
#include <Message.h>

// The position in this table is the number stored in a version record: beta is 2.
// ResourceLister.cpp decodes with a table in the same order, so both must change together.
static const char* const kVarieties[] = { "development", "alpha", "beta",
	"gamma", "golden_master", "final" };


static void
AppendUInt32(std::vector<uint8>& out, uint32 value)
{
	// Lowest byte first, whatever the host's order: 0x01020304 becomes 04 03 02 01.
	for (int shift = 0; shift < 32; shift += 8)
		out.push_back((uint8)(value >> shift));
}


static int
HexDigit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	c = tolower((unsigned char)c);
	return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}


// A quoted text from *p on, with the escapes \\ \" \n \t \r and \xHH.
static bool
ReadQuoted(const char*& p, std::string& text)
{
	// p enters on the opening quote and, on success, leaves just past the closing one. _Tokenize()
	// has already cut the text at newlines, so a quoted text cannot span lines.
	for (p++; *p != '"'; p++) {
		if (*p == '\0')
			return false;
		if (*p != '\\') {
			text += *p;
			continue;
		}
		p++;
		switch (*p) {
			case '\\': case '"': text += *p; break;
			case 'n': text += '\n'; break;
			case 't': text += '\t'; break;
			case 'r': text += '\r'; break;
			case 'x':
			{
				int high = HexDigit(p[1]);
				// p[2] is read only when p[1] is a digit, so a text that ends here is not read
				// past its zero byte. For \x41, 4 << 4 | 1 gives 65, the letter A.
				int low = high >= 0 ? HexDigit(p[2]) : -1;
				if (low < 0)
					return false;
				text += (char)(high << 4 | low);
				p += 2;
				break;
			}
			default:
				return false;
		}
	}
	p++;
	return true;
}


status_t
DefinitionParser::_Tokenize(const std::string& text)
{
	size_t start = 0;
	for (int number = 1; start < text.size(); number++) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string source = text.substr(start, end - start);
		// With no final newline, end is text.size() and start lands one past it, which ends the
		// loop.
		start = end + 1;

		Line line;
		const char* p = source.c_str();
		while (*p != '\0' && *p != '#') {
			if (isspace((unsigned char)*p)) {
				p++;
				continue;
			}
			Token token;
			if (*p == '"') {
				token.kind = Token::kText;
				if (!ReadQuoted(p, token.text))
					return _FailAt(number, "bad quoted text");
			} else if (*p == '\'') {
				const char* close = strchr(p + 1, '\'');
				if (close == NULL)
					return _FailAt(number, "unclosed type code");
				token.kind = Token::kCode;
				token.text.assign(p + 1, close - p - 1);
				p = close + 1;
			} else if (*p == '{' || *p == '}') {
				token.kind = *p == '{' ? Token::kOpen : Token::kClose;
				token.text = *p++;
			} else {
				token.kind = Token::kWord;
				// A word also ends at a quote, a brace or #, so 7{ gives a word and an opening
				// brace.
				while (*p != '\0' && !isspace((unsigned char)*p)
					&& strchr("\"'{}#", *p) == NULL)
					token.text += *p++;
			}
			line.push_back(token);
		}
		// Empty lines are dropped, so each stored line has a first token, which the block loops
		// read unchecked. The two vectors grow together, keeping fLineNumbers[i] the source line
		// of fLines[i].
		if (!line.empty()) {
			fLines.push_back(line);
			fLineNumbers.push_back(number);
		}
	}
	return B_OK;
}


status_t
DefinitionParser::Parse(const std::string& text, ResourceBlob& blob)
{
	fLines.clear();
	fLineNumbers.clear();
	fError.clear();
	status_t status = _Tokenize(text);
	// _Resource() may move index to the end of a block; index++ then goes to the line after it.
	// Resources added before a failing line stay in blob.
	for (size_t index = 0; status == B_OK && index < fLines.size(); index++)
		status = _Resource(index, blob);
	return status;
}


status_t
DefinitionParser::_Resource(size_t& index, ResourceBlob& blob)
{
	// References into fLines stay valid while index moves, since nothing changes fLines after
	// _Tokenize().
	const Line& line = fLines[index];
	if (line.size() < 4 || line[0].kind != Token::kWord
		|| line[1].kind != Token::kText)
		return _Fail(index, "expected: KIND \"NAME\" 'TYPE' ID ...");
	const std::string& kind = line[0].text;
	const std::string& name = line[1].text;
	uint32 type;
	int64 id;
	if (!_Code(line[2], &type))
		return _Fail(index, "bad type code, expected four characters in ''");
	if (!_Number(line[3], INT32_MIN, INT32_MAX, &id))
		return _Fail(index, "bad id");
	// The name is passed on as a C string, which a zero byte would cut short.
	if (name.find('\0') != std::string::npos)
		return _Fail(index, "a name cannot hold a zero byte");
	if (blob.Find(type, (int32)id) != NULL
		|| blob.Find(type, name.c_str()) != NULL)
		return _Fail(index, "a resource of this type has this id or name");

	std::vector<uint8> data;
	status_t status = B_OK;
	if (kind == "string") {
		if (line.size() != 5 || line[4].kind != Token::kText
			|| line[4].text.find('\0') != std::string::npos)
			return _Fail(index, "expected: string \"NAME\" 'TYPE' ID \"TEXT\"");
		data.assign(line[4].text.begin(), line[4].text.end());
		data.push_back(0);
	} else if (kind == "int32" || kind == "uint32") {
		int64 value;
		bool isSigned = kind == "int32";
		// The limits make the value fit 32 bits before the cast: int32 -1 is stored as ff ff ff
		// ff, while 4294967295 passes only for uint32.
		if (line.size() != 5 || !_Number(line[4], isSigned ? INT32_MIN : 0,
				isSigned ? INT32_MAX : UINT32_MAX, &value))
			return _Fail(index, "expected: " + kind
				+ " \"NAME\" 'TYPE' ID NUMBER, in range");
		AppendUInt32(data, (uint32)value);
	} else if (kind == "raw") {
		// Words are joined before pairing, so 0A FF and 0AFF give the same two bytes. No words at
		// all gives an empty resource.
		std::string hex;
		for (size_t i = 4; i < line.size(); i++) {
			if (line[i].kind != Token::kWord)
				return _Fail(index, "expected hex bytes");
			hex += line[i].text;
		}
		if (hex.size() % 2 != 0)
			return _Fail(index, "odd number of hex digits");
		for (size_t i = 0; i < hex.size(); i += 2) {
			int high = HexDigit(hex[i]);
			int low = HexDigit(hex[i + 1]);
			if (high < 0 || low < 0)
				return _Fail(index, "bad hex digit");
			data.push_back((uint8)(high << 4 | low));
		}
	} else if (kind == "message")
		status = _Message(index, line, data);
	else if (kind == "version")
		status = _Version(index, line, data);
	else
		return _Fail(index, "unknown kind \"" + kind + "\"");
	if (status != B_OK)
		return status;

	// Reached only after the whole value, block included, has parsed, so a failing resource adds
	// nothing.
	blob.Add(type, (int32)id, name.c_str(), data.data(), data.size());
	return B_OK;
}


status_t
DefinitionParser::_Message(size_t& index, const Line& line,
	std::vector<uint8>& data)
{
	uint32 what = 0;
	int64 number = 0;
	if (line.size() != 6 || line[5].kind != Token::kOpen)
		return _Fail(index, "expected: message \"NAME\" 'TYPE' ID WHAT {");
	bool isCode = line[4].kind == Token::kCode;
	if (isCode ? !_Code(line[4], &what)
			: !_Number(line[4], 0, UINT32_MAX, &number))
		return _Fail(index, "bad what code");
	if (!isCode)
		what = (uint32)number;

	BMessage message(what);
	for (index++; index < fLines.size(); index++) {
		const Line& field = fLines[index];
		if (field[0].kind == Token::kClose)
			break;
		if (field.size() != 3 || field[1].kind != Token::kText)
			return _Fail(index, "expected: string|int32 \"FIELD\" VALUE");
		const char* name = field[1].text.c_str();
		status_t status;
		if (field[0].text == "string" && field[2].kind == Token::kText
			&& field[2].text.find('\0') == std::string::npos)
			status = message.AddString(name, field[2].text.c_str());
		else if (field[0].text == "int32"
			&& _Number(field[2], INT32_MIN, INT32_MAX, &number))
			status = message.AddInt32(name, (int32)number);
		else
			return _Fail(index, "expected: string|int32 \"FIELD\" VALUE");
		if (status != B_OK)
			return _Fail(index, std::string("cannot add the field: ")
				+ strerror(-status));
	}
	status_t status = _BlockEnd(index);
	if (status != B_OK)
		return status;

	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return _Fail(index, "cannot flatten the message");
	data.resize(size);
	if (message.Flatten((char*)data.data(), size) != B_OK)
		return _Fail(index, "cannot flatten the message");
	return B_OK;
}


status_t
DefinitionParser::_Version(size_t& index, const Line& line,
	std::vector<uint8>& data)
{
	if (line.size() != 5 || line[4].kind != Token::kOpen)
		return _Fail(index, "expected: version \"NAME\" 'TYPE' ID {");
	const char* const kinds[] = { "app", "system" };
	int records = 0;
	for (index++; index < fLines.size(); index++) {
		const Line& record = fLines[index];
		if (record[0].kind == Token::kClose)
			break;
		// records is both the count so far and the index of the kind due next, so app must precede
		// system. Testing for 2 first keeps kinds[] from being read past its end.
		if (records == 2 || record[0].text != kinds[records])
			return _Fail(index, std::string("expected the ")
				+ (records == 2 ? "end of the block" : kinds[records])
				+ " version");
		status_t status = _VersionRecord(record, data);
		if (status != B_OK) {
			std::string problem = fError;
			return _Fail(index, problem);
		}
		records++;
	}
	status_t status = _BlockEnd(index);
	if (status != B_OK)
		return status;
	if (records == 0)
		return _Fail(index, "a version needs its app record");
	// No system record: all zero and empty.
	data.resize(2 * BAppFileInfo::kVersionInfoSize, 0);
	return B_OK;
}


// app|system MAJOR.MIDDLE.MINOR VARIETY INTERNAL "SHORT" "LONG"
status_t
DefinitionParser::_VersionRecord(const Line& line, std::vector<uint8>& data)
{
	// Stored up front so that the plain B_BAD_DATA returns below carry it; _Version() then adds
	// the line number.
	fError = "expected: " + line[0].text
		+ " MAJOR.MIDDLE.MINOR VARIETY INTERNAL \"SHORT\" \"LONG\"";
	if (line.size() != 6 || line[1].kind != Token::kWord
		|| line[4].kind != Token::kText || line[5].kind != Token::kText)
		return B_BAD_DATA;

	uint32 numbers[5];
	std::string triple = line[1].text;
	for (int i = 0; i < 3; i++) {
		size_t dot = triple.find('.');
		if ((dot == std::string::npos) != (i == 2))
			return B_BAD_DATA;
		Token part = { Token::kWord, triple.substr(0, dot) };
		int64 value;
		if (!_Number(part, 0, UINT32_MAX, &value))
			return B_BAD_DATA;
		numbers[i] = (uint32)value;
		triple = dot == std::string::npos ? "" : triple.substr(dot + 1);
	}
	numbers[3] = UINT32_MAX;
	for (uint32 i = 0; i < sizeof(kVarieties) / sizeof(kVarieties[0]); i++) {
		if (line[2].text == kVarieties[i])
			numbers[3] = i;
	}
	int64 internal;
	if (numbers[3] == UINT32_MAX
		|| !_Number(line[3], 0, UINT32_MAX, &internal)) {
		fError += "; VARIETY is development, alpha, beta, gamma,"
			" golden_master or final";
		return B_BAD_DATA;
	}
	numbers[4] = (uint32)internal;

	const std::string& shortInfo = line[4].text;
	const std::string& longInfo = line[5].text;
	// One byte less than the 64 and 256 byte fields, so a zero byte always ends the text.
	if (shortInfo.size() > 63 || longInfo.size() > 255) {
		fError = "version texts hold at most 63 and 255 bytes";
		return B_BAD_DATA;
	}
	for (uint32 number : numbers)
		AppendUInt32(data, number);
	// Five numbers take 20 bytes, so a record is 20 + 64 + 256 = 340 bytes; resize() zeroes the
	// text fields before the copies.
	size_t start = data.size();
	data.resize(start + 64 + 256, 0);
	memcpy(data.data() + start, shortInfo.data(), shortInfo.size());
	memcpy(data.data() + start + 64, longInfo.data(), longInfo.size());
	return B_OK;
}


status_t
DefinitionParser::_BlockEnd(size_t index)
{
	if (index >= fLines.size())
		return _Fail(fLines.size() - 1, "block not closed with }");
	if (fLines[index][0].kind != Token::kClose)
		return _Fail(index, "expected }");
	if (fLines[index].size() != 1)
		return _Fail(index, "} stands alone on its line");
	return B_OK;
}


status_t
DefinitionParser::_Fail(size_t index, const std::string& message)
{
	return _FailAt(index < fLineNumbers.size() ? fLineNumbers[index] : 0,
		message);
}


status_t
DefinitionParser::_FailAt(int number, const std::string& message)
{
	fError = "line " + std::to_string(number) + ": " + message;
	return B_BAD_DATA;
}


bool
DefinitionParser::_Code(const Token& token, uint32* code)
{
	if (token.kind != Token::kCode || token.text.size() != 4)
		return false;
	*code = 0;
	// The first character lands in the highest byte: 'APPF' gives 0x41505046.
	for (unsigned char c : token.text)
		*code = *code << 8 | c;
	return true;
}


bool
DefinitionParser::_Number(const Token& token, int64 low, int64 high,
	int64* value)
{
	// An empty part, as in 1..2, would otherwise read as 0.
	if (token.kind != Token::kWord || token.text.empty())
		return false;
	const char* text = token.text.c_str();
	char* end;
	// strtoll() sets errno on overflow but does not clear it on success, so an old value would
	// look like a failure.
	errno = 0;
	long long number = strtoll(text, &end, 0);
	if (errno != 0 || *end != '\0' || number < low || number > high)
		return false;
	*value = number;
	return true;
}
