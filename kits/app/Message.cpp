/*
 * Keeps a message as a list of named fields in memory and turns it into one flat run of bytes and
 * back. Adding checks an item and appends it to its field; finding goes from name to field through
 * a hash index and hands out pointers into the field's bytes. The typed variants are thin layers
 * over one general add and one general find. The fields, the index over their names and the
 * running flat size describe the same content, so whatever changes one has to bring the others
 * along. Writing and parsing the flat form is left to MessageFormat, and a failed parse leaves the
 * message empty.
 */
#include <Message.h>

#include <string.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <DataIO.h>
#include <MessageFormat.h>
#include <String.h>

// A stream is read this much at a time.
static const size_t kReadChunk = 64 * 1024;


// The keys of the index are views into the names held by the fields, not copies. Any step that
// moves a field in memory or changes its position therefore has to be followed by Reindex, or
// lookups would read stale names or land on the wrong field.
struct BMessage::Data {
	std::vector<Field> fields;
	std::unordered_map<std::string_view, size_t> index;
	// Exact length of the flat form, kept up to date by each change so that size checks need no
	// walk over the fields. An empty message counts its header alone.
	size_t flatSize = kHeaderSize;

	// Rebuilds the index from scratch, which costs a pass over all fields but is right whatever
	// moved before.
	void Reindex()
	{
		index.clear();
		for (size_t i = 0; i < fields.size(); i++)
			index.emplace(fields[i].name, i);
	}
};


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
	// The copied index still holds views of the names in the other message, which may be gone
	// before this one.
	fData->Reindex();
}


BMessage::~BMessage()
{
	delete fData;
}


BMessage&
BMessage::operator=(const BMessage& other)
{
	// The new data is complete before the old is deleted, so an allocation that throws leaves this
	// message as it was. The target is not assigned.
	if (this != &other) {
		Data* data = new Data(*other.fData);
		data->Reindex();
		delete fData;
		fData = data;
		what = other.what;
	}
	return *this;
}


// Either output may be null. The count is that of the items in the field.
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


// Walks the fields in their stored order and counts just those of the wanted type. With fields of
// type int32, string, int32, asking for int32 at index 1 skips the first and reports the third.
// The name handed out points into the field and lasts only until the fields change.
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
	// Tells apart a type with no field at all from an index past the last match; an empty message
	// gives B_BAD_TYPE even for B_ANY_TYPE.
	return seen == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}


// Counts fields, not items: one field with five strings adds one.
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
	// Names are unique within a message, so with equal field counts it is enough to look up each
	// field of this side in the other.
	if (fData->fields.size() != other.fData->fields.size())
		return false;
	for (const Field& field : fData->fields) {
		const Field* match = other._FindField(field.name.c_str(), B_ANY_TYPE);
		if (match == NULL || match->type != field.type
			|| match->Count() != field.Count())
			return false;
		// Equal bytes and equal offsets together mean equal items; the bytes alone would not tell
		// "ab", "c" from "a", "bc" in types that hold raw data.
		if (field.type != B_MESSAGE_TYPE) {
			if (match->bytes != field.bytes || match->offsets != field.offsets)
				return false;
			continue;
		}
		// Nested messages may hold the same fields in another order, which gives other bytes, so
		// they are parsed and compared by content. Their what has to match too, while that of the
		// two outer messages is left to the caller.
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


// Leaves what and the target alone; the Unflatten methods reset what themselves.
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
	// The size has to be taken off while the field still exists. Erasing then shifts each later
	// field down by one, which changes both positions and name addresses, hence the full Reindex.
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
	// The last item takes the field with it, so a field in a message has at least one item.
	// AddData relies on this when it reads the size of item 0, and the parser refuses fields
	// without items.
	if (field->Count() == 1)
		return RemoveName(name);

	size_t itemSize = field->ItemSize(index);
	// Item i spans offsets[i] to offsets[i + 1]. With three items of 4 bytes the offsets are 0, 4,
	// 8, 12; removing index 1 erases bytes 4 to 7, leaves offsets 0, 8, 12, and lowers those from
	// index 1 on by 4 to give 0, 4, 8.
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
	// The buffer is checked against flatSize, while the copy below uses the length Write produced.
	// The two have to agree, which is why each change to the fields adjusts flatSize exactly.
	if ((size_t)size < fData->flatSize)
		return B_BUFFER_OVERFLOW;

	std::string flat;
	MessageFormat::Write(what, fData->fields, fData->flatSize, flat);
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
	// A negative result is an error code and is passed on as it is. The caller's size is set only
	// on full success.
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
	// Bytes after the end of the message are ignored here, since used may be smaller than size. On
	// failure the message ends up empty with a what of 0, not with its former content.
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
	// The flat form has no padding or optional parts, so the length just parsed is also the length
	// Write would produce for these fields.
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

	// The header alone tells the full length, and ParseHeader bounds that claim before more is
	// read.
	std::vector<char> buffer(kHeaderSize);
	status_t status = stream->ReadExactly(buffer.data(), kHeaderSize);
	if (status != B_OK)
		return status;
	size_t messageSize;
	status = MessageFormat::ParseHeader(buffer.data(), &messageSize);
	if (status != B_OK)
		return status;

	// A message of 150000 bytes has 149980 left after its 20-byte header, read as two chunks of
	// 65536 and one of 18908. Nothing past the message is requested, so data that follows it stays
	// in the stream.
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
	// A null pointer is accepted only for an empty item. B_ANY_TYPE is the wildcard of the lookups
	// and cannot be the type of a field.
	if (name == NULL || numBytes < 0 || (data == NULL && numBytes > 0)
		|| type == B_ANY_TYPE)
		return B_BAD_VALUE;
	size_t nameLength = strlen(name);
	if (!MessageFormat::IsValidName(name, nameLength))
		return B_BAD_VALUE;
	// Comes before the item is looked at and before the growth is added up, so an oversized length
	// goes no further.
	if (numBytes > (ssize_t)kMaxMessageSize)
		return B_NO_MEMORY;

	Field* field = _FindField(name, B_ANY_TYPE);
	if (field != NULL) {
		// One field holds one type, so a known name with another type is an error, not a second
		// field. The fixedSize of the existing field decides here; the isFixedSize argument
		// matters only for a new one.
		if (field->type != type)
			return B_BAD_TYPE;
		if (field->fixedSize && (size_t)numBytes != field->ItemSize(0))
			return B_BAD_VALUE;
	}
	const char* bytes = numBytes > 0 ? (const char*)data : kNoBytes;
	// Applies the same check as the parser, so an item that could not be read back is refused on
	// the way in.
	if (!MessageFormat::IsValidItem(type, bytes, numBytes, 0))
		return B_BAD_VALUE;

	// An item costs its bytes plus a 4-byte length. The first int32 named "count" costs 4 + 4 for
	// the item and 12 + 5 for the field header and name, 25 bytes; a second one under that name
	// costs 8.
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
		// The count is a hint that only reserves memory. Values outside this range are ignored, so
		// a wrong one cannot fail the call or claim much memory.
		if (count > 1 && count < 1024) {
			added.offsets.reserve(count + 1);
			if (isFixedSize)
				added.bytes.reserve((size_t)numBytes * count);
		}
		// Offsets hold one entry more than there are items, starting with 0, so that the end of
		// the last item needs no special case.
		added.offsets.push_back(0);
		// The index holds views of the names, which move with the fields.
		bool moves = fData->fields.size() == fData->fields.capacity();
		fData->fields.push_back(std::move(added));
		// Taken after the push, which may have moved the fields. The index key must come from the
		// stored name as well, since the one in added has been moved out.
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
	// A null string is stored as an empty one. The terminating NUL is part of the item, which lets
	// FindString hand out the bytes as they are.
	if (string == NULL)
		string = "";
	return AddData(name, B_STRING_TYPE, string, strlen(string) + 1, false);
}


status_t
BMessage::AddString(const char* name, const BString& string)
{
	// A NUL inside the string makes the item check fail with B_BAD_VALUE, as the terminator must
	// be the first one.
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


// Stores the address itself, not what it points to; the caller has to keep the object alive for as
// long as the address is used.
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
	// The item is the folder path and the name, each with its NUL: "/boot/home" and "notes" take
	// 11 + 6 = 17 bytes. Without a path the item begins with a lone NUL. Device and inode are not
	// stored.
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
	// The nested message is flattened into a snapshot, so later changes to it do not show here,
	// and a message can be added to itself. Nesting that the parser would refuse makes AddData
	// fail.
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
	// The length may be left out, the data pointer may not; HasData goes to _FindItem directly
	// because it needs neither.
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
	// The item sits in a plain byte array with no promise of alignment, so it is copied rather
	// than read through a cast pointer.
	memcpy(value, data, sizeof(Value));
	return B_OK;
}


status_t
BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
	float edges[4];
	if (rect == NULL)
		return B_BAD_VALUE;
	// Passing the address of the array makes Value a float[4], so the size check expects all 16
	// bytes. The edges come in the order AddRect stored them.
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
	// The item check made sure of a terminating NUL, so the bytes can serve as a C string. They
	// still belong to the message.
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
	// Read as a byte, because parsed input is checked only for its size and may hold values other
	// than 0 and 1, which a bool must not. Anything but 0 counts as true.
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
	// The name starts right after the NUL of the path. Both strlen here and the use of leaf depend
	// on the two terminators that the item check demands.
	const char* leaf = path + strlen(path) + 1;

	entry_ref found;
	status = found.set_name(leaf);
	if (status == B_OK && path[0] != '\0') {
		status = found.set_directory_path(path);
		struct stat info;
		// A folder that cannot be examined is no error: the ref then keeps its path and name,
		// without a looked-up device and inode.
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
	// Unflatten would empty this message on failure. Going through a copy keeps its fields in that
	// case.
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
	// Null and unknown names both give null, so callers that report an error test the name
	// themselves. The pointer returned is good until a field is added or removed.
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
	// The order of these checks decides which error the caller sees: name, then type, then index.
	// Outputs are written only once all have passed.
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
