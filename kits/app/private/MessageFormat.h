#ifndef _MESSAGE_FORMAT_H
#define _MESSAGE_FORMAT_H

#include <string>
#include <vector>

#include <Message.h>

// The flattened form, every number little-endian:
//
//	header, 20 bytes
//		0	4	magic, the bytes 'M' 'G' 'M' 'S'
//		4	4	format version, 1
//		8	4	size of the whole message in bytes, header included
//		12	4	what
//		16	4	number of fields
//	then each field, in the order the fields were added
//		0	4	type code
//		4	1	flags: bit 0 set for a fixed-size field, others zero
//		5	1	length N of the name, 1 to 255; the name holds no NUL
//		6	2	zero
//		8	4	number of items, at least 1
//		12	N	the name
//		then each item: its size in 4 bytes, then that many bytes
//
// Item bytes are the value as it sits in memory on this little-endian
// host; a B_REF_TYPE item is the folder path, a NUL, the name and a NUL;
// a B_MESSAGE_TYPE item is a whole flattened message. Every size and count
// is checked against what is left of the input, and a message is at most
// kMaxMessageSize bytes with at most kMaxFields fields, nested at most
// kMaxNesting deep.

static const size_t kHeaderSize = 20;
static const size_t kFieldHeaderSize = 12;
static const size_t kItemHeaderSize = 4;
static const size_t kMaxNameLength = 255;
static const size_t kMaxMessageSize = 16 * 1024 * 1024;
static const size_t kMaxFields = 65536;
static const int kMaxNesting = 32;

static const char kNoBytes[1] = { 0 };

// One named field of a message, its items one after the other.
struct BMessage::Field {
	std::string name;
	type_code type;
	bool fixedSize;
	std::vector<char> bytes;
	// Where each item starts in bytes, and one more for the end.
	std::vector<uint32> offsets;

	int32 Count() const { return (int32)offsets.size() - 1; }
	const char* Item(int32 index) const
		{ return bytes.empty() ? kNoBytes : bytes.data() + offsets[index]; }
	size_t ItemSize(int32 index) const
		{ return offsets[index + 1] - offsets[index]; }
	size_t FlatSize() const
		{ return kFieldHeaderSize + name.size()
			+ kItemHeaderSize * Count() + bytes.size(); }
};


// Kit-private: reads and writes the flattened form; a friend of BMessage,
// for its fields.
class MessageFormat {
public:
	// Parses one message at the start of buffer; fields is null when the
	// message is only checked, as nested ones are.
	static status_t ParseMessage(const char* buffer, size_t size, int depth,
		uint32* what, std::vector<BMessage::Field>* fields, size_t* used);
	// Checks the header at buffer and gives the size the message claims.
	static status_t ParseHeader(const char* buffer, size_t* messageSize);
	// Appends the flattened message to out.
	static void Write(uint32 what, const std::vector<BMessage::Field>& fields,
		size_t flatSize, std::string& out);

	static bool IsValidItem(type_code type, const char* bytes, size_t size,
		int depth);
	static bool IsValidName(const char* name, size_t length);

private:
	static status_t ParseField(const char* buffer, size_t size,
		size_t* offset, int depth, BMessage::Field* field);
};

#endif
