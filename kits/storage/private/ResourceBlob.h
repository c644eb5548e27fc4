#ifndef _RESOURCE_BLOB_H
#define _RESOURCE_BLOB_H

#include <string>
#include <vector>

#include <SupportDefs.h>

// The resources of an executable, as the blob that the ELF section
// ".rsrc_data" holds. Every number is little-endian and nothing is
// aligned:
//
//   uint32 magic          kMagic, the bytes "MGSR"
//   uint32 count          number of entries that follow
//   count times:
//     uint32 type         four-character type code
//     int32  id
//     uint32 nameLength   then nameLength bytes of name, no NUL
//     uint32 dataLength   then dataLength bytes of data
//
// The linker may pad the section: zero bytes after a blob are skipped,
// and a further blob after them is read as well.
class ResourceBlob {
public:
	struct Item {
		type_code type;
		int32 id;
		std::string name;
		std::vector<uint8> data;
	};

	static const uint32 kMagic = 0x5253474d;
	static const size_t kMaxSize = 16 * 1024 * 1024;

	// Adds the items of the blob; B_BAD_DATA for anything damaged, and
	// then no item is added.
	status_t Parse(const uint8* data, size_t size);
	void Add(type_code type, int32 id, const char* name, const void* data,
		size_t size);
	void MakeEmpty();

	std::vector<uint8> Flatten() const;

	int32 CountItems() const { return (int32)fItems.size(); }
	const Item* ItemAt(int32 index) const;
	const Item* Find(type_code type, int32 id) const;
	const Item* Find(type_code type, const char* name) const;

private:
	std::vector<Item> fItems;
};

#endif
