/*
 * Writes the fields of a message as one run of bytes and reads such bytes back, trusting no length
 * or count in them before it is checked against what is left. A header with the total length is
 * followed by the fields, each with its own header, its name and its items, each item led by its
 * length. Parsing goes from message to field to item, and an item that is itself a message starts
 * the same path one level deeper. The item and name checks also serve BMessage when it adds data,
 * so both ways in keep the same rules.
 */
#include <MessageFormat.h>

#include <string.h>

#include <bit>
#include <string_view>
#include <unordered_map>

static_assert(std::endian::native == std::endian::little,
	"item bytes are stored as they sit in memory");
// Rects and points are stored as bare floats, and the sizes 16 and 8 in FixedTypeSize count on
// this.
static_assert(sizeof(BRect) == 4 * sizeof(float));
static_assert(sizeof(BPoint) == 2 * sizeof(float));

static const uint8 kMagic[4] = { 'M', 'G', 'M', 'S' };
static const uint32 kFormatVersion = 1;
static const uint8 kFixedSizeFlag = 0x01;


// #pragma mark - reading and writing numbers


static inline uint32
ReadUInt32(const char* bytes)
{
	// Going through unsigned bytes matters where char is signed: a byte of 0x90 would otherwise
	// become negative and fill the upper bits. The lowest byte comes first, so 2c 01 00 00 reads
	// as 300.
	const uint8* b = (const uint8*)bytes;
	return (uint32)b[0] | (uint32)b[1] << 8 | (uint32)b[2] << 16
		| (uint32)b[3] << 24;
}


static inline void
AppendUInt32(std::string& out, uint32 value)
{
	char bytes[4] = { (char)(value & 0xff), (char)((value >> 8) & 0xff),
		(char)((value >> 16) & 0xff), (char)(value >> 24) };
	out.append(bytes, 4);
}


// #pragma mark - checking items


// The size every item of a type must have, or 0 when it may vary.
static size_t
FixedTypeSize(type_code type)
{
	switch (type) {
		case B_BOOL_TYPE:
		case B_CHAR_TYPE:
		case B_INT8_TYPE:
		case B_UINT8_TYPE:
			return 1;
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_POINT_TYPE:
			return 8;
		case B_RECT_TYPE:
			return 16;
		// Depends on the host, so a pointer item from a host with another pointer size is refused.
		case B_POINTER_TYPE:
			return sizeof(void*);
		default:
			return 0;
	}
}


static bool
IsStringItem(const char* bytes, size_t size)
{
	// The first NUL has to be the last byte, which rules out empty items, missing terminators and
	// text hidden behind an early NUL.
	return size > 0 && bytes[size - 1] == '\0'
		&& memchr(bytes, '\0', size) == bytes + size - 1;
}


// A folder path, then a non-empty name, each ended by a NUL.
static bool
IsRefItem(const char* bytes, size_t size)
{
	const char* end = (const char*)memchr(bytes, '\0', size);
	if (end == NULL)
		return false;
	// For "/a" and "b" the item has 5 bytes: the path with its NUL takes 3, and the 2 left are
	// more than a lone NUL, so the name is not empty. The path itself may be empty.
	size_t pathSize = end - bytes + 1;
	return size - pathSize > 1 && IsStringItem(bytes + pathSize,
		size - pathSize);
}




bool
MessageFormat::IsValidItem(type_code type, const char* bytes, size_t size, int depth)
{
	size_t fixed = FixedTypeSize(type);
	if (fixed != 0)
		return size == fixed;
	switch (type) {
		case B_STRING_TYPE:
		case B_MIME_STRING_TYPE:
			return IsStringItem(bytes, size);
		case B_REF_TYPE:
			return IsRefItem(bytes, size);
		case B_MESSAGE_TYPE:
		{
			// The nested message has to fill its item exactly, though at the top level bytes may
			// follow. The null outputs ask for a check without building fields, and the raised
			// depth ends the recursion at kMaxNesting.
			size_t used;
			return ParseMessage(bytes, size, depth + 1, NULL,
				NULL, &used)
				== B_OK && used == size;
		}
		// Items of other types are opaque bytes of any length.
		default:
			return true;
	}
}


bool
MessageFormat::IsValidName(const char* name, size_t length)
{
	// The length is stored in a single byte, so the limit must not exceed 255. A NUL inside would
	// make the name unreachable for lookups by C string.
	return length > 0 && length <= kMaxNameLength
		&& memchr(name, '\0', length) == NULL;
}


// #pragma mark - parsing


// Reads one field at buffer + *offset, which holds at least the field
// header; on success *offset is just past the field.
status_t
MessageFormat::ParseField(const char* buffer, size_t size, size_t* offset,
	int depth, BMessage::Field* field)
{
	const char* header = buffer + *offset;
	type_code type = ReadUInt32(header);
	uint8 flags = (uint8)header[4];
	size_t nameLength = (uint8)header[5];
	uint32 count = ReadUInt32(header + 8);
	// Unknown flags and non-zero reserved bytes are errors rather than ignored.
	if ((flags & ~kFixedSizeFlag) != 0 || header[6] != 0 || header[7] != 0
		|| type == B_ANY_TYPE || count == 0)
		return B_BAD_DATA;

	size_t position = *offset + kFieldHeaderSize;
	// Lengths are compared with what remains, not added to position, so a huge value cannot wrap
	// around and pass.
	if (size - position < nameLength
		|| !IsValidName(buffer + position, nameLength))
		return B_BAD_DATA;
	const char* name = buffer + position;
	position += nameLength;
	// Each item needs at least its 4-byte length, so 100 bytes left allow at most 25 items. This
	// bounds the count before memory is reserved for it.
	if (count > (size - position) / kItemHeaderSize)
		return B_BAD_DATA;

	bool fixedSize = (flags & kFixedSizeFlag) != 0;
	size_t firstSize = 0;
	size_t dataStart = position;
	// The first pass only checks; nothing is copied until the whole field has proved valid.
	for (uint32 i = 0; i < count; i++) {
		if (size - position < kItemHeaderSize)
			return B_BAD_DATA;
		size_t itemSize = ReadUInt32(buffer + position);
		position += kItemHeaderSize;
		if (itemSize > size - position)
			return B_BAD_DATA;
		if (i == 0)
			firstSize = itemSize;
		else if (fixedSize && itemSize != firstSize)
			return B_BAD_DATA;
		if (!IsValidItem(type, buffer + position, itemSize, depth))
			return B_BAD_DATA;
		position += itemSize;
	}

	if (field != NULL) {
		field->name.assign(name, nameLength);
		field->type = type;
		field->fixedSize = fixedSize;
		field->offsets.reserve(count + 1);
		// Two items of 4 bytes span 16 bytes with their lengths, of which 8 are data.
		field->bytes.reserve(position - dataStart - count * kItemHeaderSize);
		size_t at = dataStart;
		for (uint32 i = 0; i < count; i++) {
			size_t itemSize = ReadUInt32(buffer + at);
			at += kItemHeaderSize;
			field->offsets.push_back((uint32)field->bytes.size());
			field->bytes.insert(field->bytes.end(), buffer + at,
				buffer + at + itemSize);
			at += itemSize;
		}
		field->offsets.push_back((uint32)field->bytes.size());
	}
	*offset = position;
	return B_OK;
}


status_t
MessageFormat::ParseHeader(const char* buffer, size_t* messageSize)
{
	if (memcmp(buffer, kMagic, sizeof(kMagic)) != 0
		|| ReadUInt32(buffer + 4) != kFormatVersion)
		return B_BAD_DATA;
	// A claim below the header size would make the subtractions in ParseMessage wrap.
	size_t claimed = ReadUInt32(buffer + 8);
	if (claimed < kHeaderSize || claimed > kMaxMessageSize)
		return B_BAD_DATA;
	*messageSize = claimed;
	return B_OK;
}


status_t
MessageFormat::ParseMessage(const char* buffer, size_t size, int depth,
	uint32* what, std::vector<BMessage::Field>* fields, size_t* used)
{
	if (depth > kMaxNesting)
		return B_BAD_DATA;
	size_t messageSize;
	if (size < kHeaderSize || ParseHeader(buffer, &messageSize) != B_OK
		|| messageSize > size)
		return B_BAD_DATA;
	uint32 count = ReadUInt32(buffer + 16);
	// The smallest field takes 12 bytes of header, 1 of name and 4 for an empty item. A message of
	// 60 bytes has 40 after its header, so it can hold no more than 2.
	if (count > kMaxFields
		|| count > (messageSize - kHeaderSize)
			/ (kFieldHeaderSize + 1 + kItemHeaderSize))
		return B_BAD_DATA;

	// The views point into the buffer, so duplicate names are found even when no fields are built.
	std::unordered_map<std::string_view, bool> names;
	names.reserve(count);
	if (fields != NULL)
		fields->reserve(count);
	size_t offset = kHeaderSize;
	for (uint32 i = 0; i < count; i++) {
		if (messageSize - offset < kFieldHeaderSize)
			return B_BAD_DATA;
		BMessage::Field field;
		size_t start = offset;
		status_t status = ParseField(buffer, messageSize, &offset, depth,
			fields != NULL ? &field : NULL);
		if (status != B_OK)
			return status;
		std::string_view name(buffer + start + kFieldHeaderSize,
			(uint8)buffer[start + 5]);
		if (!names.emplace(name, true).second)
			return B_BAD_DATA;
		if (fields != NULL)
			fields->push_back(std::move(field));
	}
	// The fields have to end exactly where the header says the message does.
	if (offset != messageSize)
		return B_BAD_DATA;
	if (what != NULL)
		*what = ReadUInt32(buffer + 12);
	*used = messageSize;
	return B_OK;
}

// #pragma mark - writing


void
MessageFormat::Write(uint32 what, const std::vector<BMessage::Field>& fields,
	size_t flatSize, std::string& out)
{
	// Appends to out, and flatSize goes into the header unchecked, so it has to match the fields
	// written below.
	out.reserve(out.size() + flatSize);
	out.append((const char*)kMagic, sizeof(kMagic));
	AppendUInt32(out, kFormatVersion);
	AppendUInt32(out, (uint32)flatSize);
	AppendUInt32(out, what);
	AppendUInt32(out, (uint32)fields.size());
	for (const BMessage::Field& field : fields) {
		AppendUInt32(out, field.type);
		out.push_back(field.fixedSize ? kFixedSizeFlag : 0);
		// One byte is enough because of the name limit, and the two zero bytes after it are those
		// ParseField insists on.
		out.push_back((char)field.name.size());
		out.append(2, '\0');
		AppendUInt32(out, field.Count());
		out.append(field.name);
		for (int32 i = 0; i < field.Count(); i++) {
			AppendUInt32(out, (uint32)field.ItemSize(i));
			out.append(field.Item(i), field.ItemSize(i));
		}
	}
}
