#include <Message.h>

#include <string.h>
#include <sys/stat.h>

#include <bit>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <DataIO.h>
#include <String.h>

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

static_assert(std::endian::native == std::endian::little,
	"item bytes are stored as they sit in memory");
static_assert(sizeof(BRect) == 4 * sizeof(float));
static_assert(sizeof(BPoint) == 2 * sizeof(float));

static const uint8 kMagic[4] = { 'M', 'G', 'M', 'S' };
static const uint32 kFormatVersion = 1;
static const size_t kHeaderSize = 20;
static const size_t kFieldHeaderSize = 12;
static const size_t kItemHeaderSize = 4;
static const size_t kMaxNameLength = 255;
static const size_t kMaxMessageSize = 16 * 1024 * 1024;
static const size_t kMaxFields = 65536;
static const int kMaxNesting = 32;
static const size_t kReadChunk = 64 * 1024;
static const uint8 kFixedSizeFlag = 0x01;

static const char kNoBytes[1] = { 0 };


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


struct BMessage::Data {
	std::vector<Field> fields;
	std::unordered_map<std::string_view, size_t> index;
	size_t flatSize = kHeaderSize;

	void Reindex()
	{
		index.clear();
		for (size_t i = 0; i < fields.size(); i++)
			index.emplace(fields[i].name, i);
	}
};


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
		case B_POINTER_TYPE:
			return sizeof(void*);
		default:
			return 0;
	}
}


static bool
IsStringItem(const char* bytes, size_t size)
{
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
	size_t pathSize = end - bytes + 1;
	return size - pathSize > 1 && IsStringItem(bytes + pathSize,
		size - pathSize);
}


// Reads the flattened form; a friend of BMessage, for its fields.
class MessageFormat {
public:
	static status_t ParseMessage(const char* buffer, size_t size, int depth,
		uint32* what, std::vector<BMessage::Field>* fields, size_t* used);

private:
	static status_t ParseField(const char* buffer, size_t size,
		size_t* offset, int depth, BMessage::Field* field);
};


static bool
IsValidItem(type_code type, const char* bytes, size_t size, int depth)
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
			size_t used;
			return MessageFormat::ParseMessage(bytes, size, depth + 1, NULL,
				NULL, &used)
				== B_OK && used == size;
		}
		default:
			return true;
	}
}


static bool
IsValidName(const char* name, size_t length)
{
	return length > 0 && length <= kMaxNameLength
		&& memchr(name, '\0', length) == NULL;
}


// #pragma mark - reading and writing numbers


static inline uint32
ReadUInt32(const char* bytes)
{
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
	if ((flags & ~kFixedSizeFlag) != 0 || header[6] != 0 || header[7] != 0
		|| type == B_ANY_TYPE || count == 0)
		return B_BAD_DATA;

	size_t position = *offset + kFieldHeaderSize;
	if (size - position < nameLength
		|| !IsValidName(buffer + position, nameLength))
		return B_BAD_DATA;
	const char* name = buffer + position;
	position += nameLength;
	if (count > (size - position) / kItemHeaderSize)
		return B_BAD_DATA;

	bool fixedSize = (flags & kFixedSizeFlag) != 0;
	size_t firstSize = 0;
	size_t dataStart = position;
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


// Checks the header at buffer and returns the size the message claims.
static status_t
ParseHeader(const char* buffer, size_t* messageSize)
{
	if (memcmp(buffer, kMagic, sizeof(kMagic)) != 0
		|| ReadUInt32(buffer + 4) != kFormatVersion)
		return B_BAD_DATA;
	size_t claimed = ReadUInt32(buffer + 8);
	if (claimed < kHeaderSize || claimed > kMaxMessageSize)
		return B_BAD_DATA;
	*messageSize = claimed;
	return B_OK;
}


// Parses one message at the start of buffer; fields is null when the
// message is only checked, as nested ones are.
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
	if (count > kMaxFields
		|| count > (messageSize - kHeaderSize)
			/ (kFieldHeaderSize + 1 + kItemHeaderSize))
		return B_BAD_DATA;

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
	if (offset != messageSize)
		return B_BAD_DATA;
	if (what != NULL)
		*what = ReadUInt32(buffer + 12);
	*used = messageSize;
	return B_OK;
}


// #pragma mark - BMessage


BMessage::BMessage()
	:
	what(0),
	fData(new Data),
	fTarget(NULL)
{
}


BMessage::BMessage(uint32 what)
	:
	what(what),
	fData(new Data),
	fTarget(NULL)
{
}


BMessage::BMessage(const BMessage& other)
	:
	what(other.what),
	fData(new Data(*other.fData)),
	fTarget(NULL)
{
	fData->Reindex();
}


BMessage::~BMessage()
{
	delete fData;
}


BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this != &other) {
		Data* data = new Data(*other.fData);
		data->Reindex();
		delete fData;
		fData = data;
		what = other.what;
	}
	return *this;
}


status_t
BMessage::GetInfo(const char* name, type_code* typeFound,
	int32* countFound) const
{
	Field* field = _FindField(name, B_ANY_TYPE);
	if (field == NULL)
		return name == NULL ? B_BAD_VALUE : B_NAME_NOT_FOUND;
	if (typeFound != NULL)
		*typeFound = field->type;
	if (countFound != NULL)
		*countFound = field->Count();
	return B_OK;
}


status_t
BMessage::GetInfo(type_code type, int32 index, char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	if (index < 0)
		return B_BAD_INDEX;
	int32 seen = 0;
	for (Field& field : fData->fields) {
		if (type != B_ANY_TYPE && field.type != type)
			continue;
		if (seen++ < index)
			continue;
		if (nameFound != NULL)
			*nameFound = field.name.data();
		if (typeFound != NULL)
			*typeFound = field.type;
		if (countFound != NULL)
			*countFound = field.Count();
		return B_OK;
	}
	return seen == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}


int32
BMessage::CountNames(type_code type) const
{
	int32 count = 0;
	for (const Field& field : fData->fields) {
		if (type == B_ANY_TYPE || field.type == type)
			count++;
	}
	return count;
}


bool
BMessage::IsEmpty() const
{
	return fData->fields.empty();
}


// Same fields with the same items, in any field order; nested messages
// are compared the same way.
bool
BMessage::HasSameData(const BMessage& other) const
{
	if (fData->fields.size() != other.fData->fields.size())
		return false;
	for (const Field& field : fData->fields) {
		const Field* match = other._FindField(field.name.c_str(), B_ANY_TYPE);
		if (match == NULL || match->type != field.type
			|| match->Count() != field.Count())
			return false;
		if (field.type != B_MESSAGE_TYPE) {
			if (match->bytes != field.bytes || match->offsets != field.offsets)
				return false;
			continue;
		}
		for (int32 i = 0; i < field.Count(); i++) {
			BMessage mine;
			BMessage theirs;
			if (mine.Unflatten(field.Item(i), field.ItemSize(i)) != B_OK
				|| theirs.Unflatten(match->Item(i), match->ItemSize(i)) != B_OK
				|| mine.what != theirs.what || !mine.HasSameData(theirs))
				return false;
		}
	}
	return true;
}


void
BMessage::MakeEmpty()
{
	fData->fields.clear();
	fData->index.clear();
	fData->flatSize = kHeaderSize;
}


status_t
BMessage::RemoveName(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	auto found = fData->index.find(name);
	if (found == fData->index.end())
		return B_NAME_NOT_FOUND;
	size_t position = found->second;
	fData->flatSize -= fData->fields[position].FlatSize();
	fData->fields.erase(fData->fields.begin() + position);
	fData->Reindex();
	return B_OK;
}


status_t
BMessage::RemoveData(const char* name, int32 index)
{
	Field* field = _FindField(name, B_ANY_TYPE);
	if (field == NULL)
		return name == NULL ? B_BAD_VALUE : B_NAME_NOT_FOUND;
	if (index < 0 || index >= field->Count())
		return B_BAD_INDEX;
	if (field->Count() == 1)
		return RemoveName(name);

	size_t itemSize = field->ItemSize(index);
	uint32 start = field->offsets[index];
	field->bytes.erase(field->bytes.begin() + start,
		field->bytes.begin() + start + itemSize);
	field->offsets.erase(field->offsets.begin() + index);
	for (size_t i = index; i < field->offsets.size(); i++)
		field->offsets[i] -= itemSize;
	fData->flatSize -= kItemHeaderSize + itemSize;
	return B_OK;
}


ssize_t
BMessage::FlattenedSize() const
{
	return fData->flatSize;
}


status_t
BMessage::Flatten(char* buffer, ssize_t size) const
{
	if (buffer == NULL || size < 0)
		return B_BAD_VALUE;
	if ((size_t)size < fData->flatSize)
		return B_BUFFER_OVERFLOW;

	std::string flat;
	flat.reserve(fData->flatSize);
	flat.append((const char*)kMagic, sizeof(kMagic));
	AppendUInt32(flat, kFormatVersion);
	AppendUInt32(flat, (uint32)fData->flatSize);
	AppendUInt32(flat, what);
	AppendUInt32(flat, (uint32)fData->fields.size());
	for (const Field& field : fData->fields) {
		AppendUInt32(flat, field.type);
		flat.push_back(field.fixedSize ? kFixedSizeFlag : 0);
		flat.push_back((char)field.name.size());
		flat.append(2, '\0');
		AppendUInt32(flat, field.Count());
		flat.append(field.name);
		for (int32 i = 0; i < field.Count(); i++) {
			AppendUInt32(flat, (uint32)field.ItemSize(i));
			flat.append(field.Item(i), field.ItemSize(i));
		}
	}
	memcpy(buffer, flat.data(), flat.size());
	return B_OK;
}


// One write of the whole message; a stream that takes less has failed.
status_t
BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (stream == NULL)
		return B_BAD_VALUE;
	std::vector<char> flat(fData->flatSize);
	status_t status = Flatten(flat.data(), flat.size());
	if (status != B_OK)
		return status;
	ssize_t written = stream->Write(flat.data(), flat.size());
	if (written < 0)
		return (status_t)written;
	if ((size_t)written != flat.size())
		return B_IO_ERROR;
	if (size != NULL)
		*size = written;
	return B_OK;
}


// The buffer may be an item of this very message, so it is parsed before
// anything is dropped.
status_t
BMessage::Unflatten(const char* flatBuffer, ssize_t size)
{
	uint32 newWhat = 0;
	size_t used = 0;
	std::vector<Field> fields;
	status_t status = flatBuffer == NULL || size < 0 ? B_BAD_VALUE
		: MessageFormat::ParseMessage(flatBuffer, size, 0, &newWhat, &fields,
			&used);
	MakeEmpty();
	what = 0;
	if (status != B_OK)
		return status;
	fData->fields = std::move(fields);
	fData->Reindex();
	fData->flatSize = used;
	what = newWhat;
	return B_OK;
}


// Reads the header, then the rest in chunks as it arrives, so that a
// stream that claims much and holds little costs little.
status_t
BMessage::Unflatten(BDataIO* stream)
{
	MakeEmpty();
	what = 0;
	if (stream == NULL)
		return B_BAD_VALUE;

	std::vector<char> buffer(kHeaderSize);
	status_t status = stream->ReadExactly(buffer.data(), kHeaderSize);
	if (status != B_OK)
		return status;
	size_t messageSize;
	status = ParseHeader(buffer.data(), &messageSize);
	if (status != B_OK)
		return status;

	size_t have = kHeaderSize;
	while (have < messageSize) {
		size_t chunk = min_c(kReadChunk, messageSize - have);
		buffer.resize(have + chunk);
		status = stream->ReadExactly(buffer.data() + have, chunk);
		if (status != B_OK)
			return status;
		have += chunk;
	}
	return Unflatten(buffer.data(), have);
}


// #pragma mark - adding


status_t
BMessage::AddData(const char* name, type_code type, const void* data,
	ssize_t numBytes, bool isFixedSize, int32 count)
{
	if (name == NULL || numBytes < 0 || (data == NULL && numBytes > 0)
		|| type == B_ANY_TYPE)
		return B_BAD_VALUE;
	size_t nameLength = strlen(name);
	if (!IsValidName(name, nameLength))
		return B_BAD_VALUE;
	if (numBytes > (ssize_t)kMaxMessageSize)
		return B_NO_MEMORY;

	Field* field = _FindField(name, B_ANY_TYPE);
	if (field != NULL) {
		if (field->type != type)
			return B_BAD_TYPE;
		if (field->fixedSize && (size_t)numBytes != field->ItemSize(0))
			return B_BAD_VALUE;
	}
	const char* bytes = numBytes > 0 ? (const char*)data : kNoBytes;
	if (!IsValidItem(type, bytes, numBytes, 0))
		return B_BAD_VALUE;

	size_t growth = kItemHeaderSize + numBytes;
	if (field == NULL)
		growth += kFieldHeaderSize + nameLength;
	if (fData->flatSize + growth > kMaxMessageSize
		|| (field == NULL && fData->fields.size() >= kMaxFields))
		return B_NO_MEMORY;

	// The data may be an item of this very message.
	std::vector<char> copy(bytes, bytes + numBytes);
	if (field == NULL) {
		Field added;
		added.name = name;
		added.type = type;
		added.fixedSize = isFixedSize;
		if (count > 1 && count < 1024) {
			added.offsets.reserve(count + 1);
			if (isFixedSize)
				added.bytes.reserve((size_t)numBytes * count);
		}
		added.offsets.push_back(0);
		// The index holds views of the names, which move with the fields.
		bool moves = fData->fields.size() == fData->fields.capacity();
		fData->fields.push_back(std::move(added));
		field = &fData->fields.back();
		if (moves)
			fData->Reindex();
		else
			fData->index.emplace(field->name, fData->fields.size() - 1);
	}
	field->bytes.insert(field->bytes.end(), copy.begin(), copy.end());
	field->offsets.push_back((uint32)field->bytes.size());
	fData->flatSize += growth;
	return B_OK;
}


status_t
BMessage::AddRect(const char* name, BRect rect)
{
	float edges[4] = { rect.left, rect.top, rect.right, rect.bottom };
	return AddData(name, B_RECT_TYPE, edges, sizeof(edges));
}


status_t
BMessage::AddPoint(const char* name, BPoint point)
{
	float coordinates[2] = { point.x, point.y };
	return AddData(name, B_POINT_TYPE, coordinates, sizeof(coordinates));
}


status_t
BMessage::AddString(const char* name, const char* string)
{
	if (string == NULL)
		string = "";
	return AddData(name, B_STRING_TYPE, string, strlen(string) + 1, false);
}


status_t
BMessage::AddString(const char* name, const BString& string)
{
	return AddData(name, B_STRING_TYPE, string.String(), string.Length() + 1,
		false);
}


status_t
BMessage::AddInt8(const char* name, int8 value)
{
	return AddData(name, B_INT8_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddInt16(const char* name, int16 value)
{
	return AddData(name, B_INT16_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddInt32(const char* name, int32 value)
{
	return AddData(name, B_INT32_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddUInt32(const char* name, uint32 value)
{
	return AddData(name, B_UINT32_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddInt64(const char* name, int64 value)
{
	return AddData(name, B_INT64_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddBool(const char* name, bool value)
{
	uint8 byte = value ? 1 : 0;
	return AddData(name, B_BOOL_TYPE, &byte, sizeof(byte));
}


status_t
BMessage::AddFloat(const char* name, float value)
{
	return AddData(name, B_FLOAT_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddDouble(const char* name, double value)
{
	return AddData(name, B_DOUBLE_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddPointer(const char* name, const void* pointer)
{
	return AddData(name, B_POINTER_TYPE, &pointer, sizeof(pointer));
}


status_t
BMessage::AddRef(const char* name, const entry_ref* ref)
{
	if (ref == NULL || ref->name == NULL || ref->name[0] == '\0')
		return B_BAD_VALUE;
	std::string item(ref->directory_path() != NULL ? ref->directory_path()
		: "");
	item.push_back('\0');
	item.append(ref->name);
	item.push_back('\0');
	return AddData(name, B_REF_TYPE, item.data(), item.size(), false);
}


status_t
BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	std::vector<char> flat(message->FlattenedSize());
	status_t status = message->Flatten(flat.data(), flat.size());
	if (status != B_OK)
		return status;
	return AddData(name, B_MESSAGE_TYPE, flat.data(), flat.size(), false);
}


// #pragma mark - finding


status_t
BMessage::FindData(const char* name, type_code type, int32 index,
	const void** data, ssize_t* numBytes) const
{
	if (data == NULL)
		return B_BAD_VALUE;
	return _FindItem(name, type, index, data, numBytes);
}


status_t
BMessage::FindData(const char* name, type_code type, const void** data,
	ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}


// Copies an item of a fixed-size type into value.
template<typename Value>
static status_t
CopyItem(const BMessage* message, const char* name, type_code type,
	int32 index, Value* value)
{
	if (value == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = message->FindData(name, type, index, &data, &size);
	if (status != B_OK)
		return status;
	if (size != sizeof(Value))
		return B_BAD_DATA;
	memcpy(value, data, sizeof(Value));
	return B_OK;
}


status_t
BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
	float edges[4];
	if (rect == NULL)
		return B_BAD_VALUE;
	status_t status = CopyItem(this, name, B_RECT_TYPE, index, &edges);
	if (status == B_OK)
		rect->Set(edges[0], edges[1], edges[2], edges[3]);
	return status;
}


status_t
BMessage::FindRect(const char* name, BRect* rect) const
{
	return FindRect(name, 0, rect);
}


status_t
BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
	float coordinates[2];
	if (point == NULL)
		return B_BAD_VALUE;
	status_t status = CopyItem(this, name, B_POINT_TYPE, index, &coordinates);
	if (status == B_OK)
		point->Set(coordinates[0], coordinates[1]);
	return status;
}


status_t
BMessage::FindPoint(const char* name, BPoint* point) const
{
	return FindPoint(name, 0, point);
}


status_t
BMessage::FindString(const char* name, int32 index,
	const char** string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	const void* data;
	status_t status = FindData(name, B_STRING_TYPE, index, &data, NULL);
	if (status == B_OK)
		*string = (const char*)data;
	return status;
}


status_t
BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}


status_t
BMessage::FindString(const char* name, int32 index, BString* string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	const char* text;
	status_t status = FindString(name, index, &text);
	if (status == B_OK)
		string->SetTo(text);
	return status;
}


status_t
BMessage::FindString(const char* name, BString* string) const
{
	return FindString(name, 0, string);
}


status_t
BMessage::FindInt8(const char* name, int8* value) const
{
	return CopyItem(this, name, B_INT8_TYPE, 0, value);
}


status_t
BMessage::FindInt16(const char* name, int16* value) const
{
	return CopyItem(this, name, B_INT16_TYPE, 0, value);
}


status_t
BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
	return CopyItem(this, name, B_INT32_TYPE, index, value);
}


status_t
BMessage::FindInt32(const char* name, int32* value) const
{
	return FindInt32(name, 0, value);
}


status_t
BMessage::FindUInt32(const char* name, uint32* value) const
{
	return CopyItem(this, name, B_UINT32_TYPE, 0, value);
}


status_t
BMessage::FindInt64(const char* name, int64* value) const
{
	return CopyItem(this, name, B_INT64_TYPE, 0, value);
}


status_t
BMessage::FindBool(const char* name, bool* value) const
{
	uint8 byte;
	if (value == NULL)
		return B_BAD_VALUE;
	status_t status = CopyItem(this, name, B_BOOL_TYPE, 0, &byte);
	if (status == B_OK)
		*value = byte != 0;
	return status;
}


status_t
BMessage::FindFloat(const char* name, float* value) const
{
	return CopyItem(this, name, B_FLOAT_TYPE, 0, value);
}


status_t
BMessage::FindDouble(const char* name, double* value) const
{
	return CopyItem(this, name, B_DOUBLE_TYPE, 0, value);
}


status_t
BMessage::FindPointer(const char* name, void** pointer) const
{
	return CopyItem(this, name, B_POINTER_TYPE, 0, pointer);
}


// The folder's device and inode are looked up again, so a ref read back
// from a file names the folder as it is now.
status_t
BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_REF_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	const char* path = (const char*)data;
	const char* leaf = path + strlen(path) + 1;

	entry_ref found;
	status = found.set_name(leaf);
	if (status == B_OK && path[0] != '\0') {
		status = found.set_directory_path(path);
		struct stat info;
		if (status == B_OK && stat(path, &info) == 0) {
			found.device = info.st_dev;
			found.directory = info.st_ino;
		}
	}
	if (status == B_OK)
		*ref = found;
	return status;
}


status_t
BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}


status_t
BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}


status_t
BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_MESSAGE_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	if (message == this) {
		BMessage copy;
		status = copy.Unflatten((const char*)data, size);
		if (status == B_OK)
			*message = copy;
		return status;
	}
	return message->Unflatten((const char*)data, size);
}


bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	return _FindItem(name, type, index, NULL, NULL) == B_OK;
}


bool
BMessage::HasString(const char* name, int32 index) const
{
	return HasData(name, B_STRING_TYPE, index);
}


bool
BMessage::HasRect(const char* name, int32 index) const
{
	return HasData(name, B_RECT_TYPE, index);
}


// #pragma mark - private


BMessage::Field*
BMessage::_FindField(const char* name, type_code type) const
{
	if (name == NULL)
		return NULL;
	auto found = fData->index.find(name);
	if (found == fData->index.end())
		return NULL;
	Field* field = &fData->fields[found->second];
	if (type != B_ANY_TYPE && field->type != type)
		return NULL;
	return field;
}


status_t
BMessage::_FindItem(const char* name, type_code type, int32 index,
	const void** data, ssize_t* size) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	Field* field = _FindField(name, B_ANY_TYPE);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field->Count())
		return B_BAD_INDEX;
	if (data != NULL)
		*data = field->Item(index);
	if (size != NULL)
		*size = field->ItemSize(index);
	return B_OK;
}
