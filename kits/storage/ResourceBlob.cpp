/*
 * Turns a list of resources into bytes and back. A blob is a magic number and an entry count, then
 * for each entry its type, id, name length, name, data length and data, with the numbers
 * little-endian. Parse() accepts several blobs in a row with zero bytes between them and adds
 * their items to those already held, while Flatten() writes a single blob. Pointers from ItemAt()
 * and Find() lead into fItems and hold only until the list changes.
 */
#include <ResourceBlob.h>

#include <string.h>

// Smallest entry: type, id and the two lengths.
static const size_t kMinEntrySize = 16;


namespace {

// A cursor over bytes it does not own. fPosition never passes fSize, so Left() cannot wrap around,
// and comparing a length with Left() avoids a sum that could overflow. A failed read does not move
// the cursor.
class Reader {
public:
	Reader(const uint8* data, size_t size)
		:
		fData(data),
		fSize(size),
		fPosition(0)
	{
	}

	bool ReadUInt32(uint32* value)
	{
		if (Left() < 4)
			return false;
		// Lowest byte first: 1, 2, 0, 0 gives 1 + 2 * 256 = 513.
		const uint8* p = fData + fPosition;
		*value = p[0] | (uint32)p[1] << 8 | (uint32)p[2] << 16
			| (uint32)p[3] << 24;
		fPosition += 4;
		return true;
	}

	bool ReadBytes(size_t count, const uint8** bytes)
	{
		if (Left() < count)
			return false;
		*bytes = fData + fPosition;
		fPosition += count;
		return true;
	}

	// Tells whether anything but padding is left. This relies on the lowest byte of kMagic, which
	// comes first, not being zero.
	bool SkipZeros()
	{
		while (Left() > 0 && fData[fPosition] == 0)
			fPosition++;
		return Left() > 0;
	}

	size_t Left() const { return fSize - fPosition; }

private:
	const uint8* fData;
	size_t fSize;
	size_t fPosition;
};


void
AppendUInt32(std::vector<uint8>& out, uint32 value)
{
	for (int shift = 0; shift < 32; shift += 8)
		out.push_back((uint8)(value >> shift));
}

}


static bool
ParseEntry(Reader& reader, ResourceBlob::Item& item)
{
	uint32 type;
	uint32 id;
	uint32 nameLength;
	uint32 dataLength;
	const uint8* name;
	const uint8* data;
	// The order of these calls is the layout of an entry, and the first failure ends the chain
	// before item is touched. A null byte inside a name is refused because names are handed out as
	// C strings, which it would cut short.
	if (!reader.ReadUInt32(&type) || !reader.ReadUInt32(&id)
		|| !reader.ReadUInt32(&nameLength)
		|| !reader.ReadBytes(nameLength, &name)
		|| memchr(name, '\0', nameLength) != NULL
		|| !reader.ReadUInt32(&dataLength)
		|| !reader.ReadBytes(dataLength, &data))
		return false;
	item.type = type;
	item.id = (int32)id;
	item.name.assign((const char*)name, nameLength);
	item.data.assign(data, data + dataLength);
	return true;
}


status_t
ResourceBlob::Parse(const uint8* data, size_t size)
{
	if (data == NULL && size > 0)
		return B_BAD_VALUE;
	if (size > kMaxSize)
		return B_BAD_DATA;
	std::vector<Item> items;
	Reader reader(data, size);
	while (reader.SkipZeros()) {
		uint32 magic;
		uint32 count;
		// Bounds the count by the bytes that remain: with 40 left, 40 / 16 allows 2 entries, so a
		// count of 3 is refused before the loop starts.
		if (!reader.ReadUInt32(&magic) || magic != kMagic
			|| !reader.ReadUInt32(&count)
			|| count > reader.Left() / kMinEntrySize)
			return B_BAD_DATA;
		for (uint32 i = 0; i < count; i++) {
			Item item;
			if (!ParseEntry(reader, item))
				return B_BAD_DATA;
			items.push_back(std::move(item));
		}
	}
	// Items move over only after the whole input has been read, so damaged input adds nothing.
	for (Item& item : items)
		fItems.push_back(std::move(item));
	return B_OK;
}


void
ResourceBlob::Add(type_code type, int32 id, const char* name,
	const void* data, size_t size)
{
	Item item;
	item.type = type;
	item.id = id;
	item.name = name != NULL ? name : "";
	const uint8* bytes = (const uint8*)data;
	if (size > 0)
		item.data.assign(bytes, bytes + size);
	fItems.push_back(std::move(item));
}


void
ResourceBlob::MakeEmpty()
{
	fItems.clear();
}


std::vector<uint8>
ResourceBlob::Flatten() const
{
	std::vector<uint8> out;
	AppendUInt32(out, kMagic);
	AppendUInt32(out, fItems.size());
	for (const Item& item : fItems) {
		AppendUInt32(out, item.type);
		AppendUInt32(out, (uint32)item.id);
		AppendUInt32(out, item.name.size());
		out.insert(out.end(), item.name.begin(), item.name.end());
		AppendUInt32(out, item.data.size());
		out.insert(out.end(), item.data.begin(), item.data.end());
	}
	return out;
}


const ResourceBlob::Item*
ResourceBlob::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return NULL;
	return &fItems[index];
}


const ResourceBlob::Item*
ResourceBlob::Find(type_code type, int32 id) const
{
	// With duplicates, the item added first wins.
	for (const Item& item : fItems) {
		if (item.type == type && item.id == id)
			return &item;
	}
	return NULL;
}


const ResourceBlob::Item*
ResourceBlob::Find(type_code type, const char* name) const
{
	if (name == NULL)
		return NULL;
	// An empty name matches the first item of the type that has no name.
	for (const Item& item : fItems) {
		if (item.type == type && item.name == name)
			return &item;
	}
	return NULL;
}
