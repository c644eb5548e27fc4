/*
 * Finds a section of an ELF file by name and reports where its bytes lie, for 32-bit and 64-bit
 * files of either byte order. find_elf_section reads the header, then the section table, then the
 * table of names, and compares the names one by one. Offsets and sizes from the file are checked
 * against its length, and table sizes against kMaxTableSize, before memory is set aside for them.
 * The caller's offset and size are written just on success.
 */
#include <ElfSection.h>

#include <string.h>

#include <vector>

#include <DataIO.h>

// Tables and sections larger than this are taken as damage.
static const uint64 kMaxTableSize = 16 * 1024 * 1024;

static const uint8 kElfMagic[4] = { 0x7f, 'E', 'L', 'F' };
// Sections of this type, such as .bss, occupy no bytes in the file, so their offset and size
// cannot be used to read it.
static const uint32 kNoBits = 8;
static const uint32 kExtendedIndex = 0xffff;


namespace {

struct Layout {
	bool is64;
	bool bigEndian;
	size_t headerSize;
	size_t sectionSize;
};

struct Section {
	uint32 name;
	uint32 type;
	uint64 offset;
	uint64 size;
	uint32 link;
};


uint64
Decode(const uint8* bytes, size_t count, bool bigEndian)
{
	uint64 value = 0;
	for (size_t i = 0; i < count; i++) {
		// Bytes are taken from the most significant down. For 12 34 (hex) the result is 0x1234 as
		// big endian and 0x3412 as little endian.
		size_t index = bigEndian ? i : count - 1 - i;
		value = value << 8 | bytes[index];
	}
	return value;
}


Section
DecodeSection(const uint8* bytes, const Layout& layout)
{
	Section section;
	bool big = layout.bigEndian;
	section.name = Decode(bytes, 4, big);
	section.type = Decode(bytes + 4, 4, big);
	// The flags and address before these fields are 8 bytes wide in 64-bit files and 4 in 32-bit
	// ones, which moves the offset from byte 16 to 24. The caller must supply at least
	// layout.sectionSize bytes.
	if (layout.is64) {
		section.offset = Decode(bytes + 24, 8, big);
		section.size = Decode(bytes + 32, 8, big);
		section.link = Decode(bytes + 40, 4, big);
	} else {
		section.offset = Decode(bytes + 16, 4, big);
		section.size = Decode(bytes + 20, 4, big);
		section.link = Decode(bytes + 24, 4, big);
	}
	return section;
}


bool
InsideFile(uint64 offset, uint64 size, uint64 fileSize)
{
	// Subtracting avoids a sum that could wrap. With a 100-byte file, offset 90 and size 2^64 - 1,
	// the sum would be 89 and seem to fit; here the size is compared with 10.
	return offset <= fileSize && size <= fileSize - offset;
}


status_t
ReadFully(BPositionIO* file, uint64 offset, void* buffer, size_t size)
{
	ssize_t read = file->ReadAt(offset, buffer, size);
	if (read < 0)
		return read;
	return (size_t)read == size ? B_OK : B_BAD_DATA;
}


// The section's bytes, which must lie inside the file.
status_t
ReadSection(BPositionIO* file, const Section& section, uint64 fileSize,
	std::vector<uint8>& data)
{
	if (section.type == kNoBits || section.size > kMaxTableSize
		|| !InsideFile(section.offset, section.size, fileSize))
		return B_BAD_DATA;
	data.resize(section.size);
	return ReadFully(file, section.offset, data.data(), data.size());
}


struct Header {
	uint64 sectionOffset;
	uint64 sectionEntrySize;
	uint64 sectionCount;
	uint64 nameIndex;
};


status_t
ReadHeader(BPositionIO* file, uint64 fileSize, Layout& layout, Header& header)
{
	uint8 bytes[64];
	// Up to the magic bytes a failure means some other kind of file. After them it means a damaged
	// ELF file, hence the different error codes below.
	if (fileSize < 16 || ReadFully(file, 0, bytes, 16) != B_OK
		|| memcmp(bytes, kElfMagic, sizeof(kElfMagic)) != 0)
		return B_NOT_AN_EXECUTABLE;
	if ((bytes[4] != 1 && bytes[4] != 2) || (bytes[5] != 1 && bytes[5] != 2))
		return B_BAD_DATA;
	layout.is64 = bytes[4] == 2;
	layout.bigEndian = bytes[5] == 2;
	layout.headerSize = layout.is64 ? 64 : 52;
	layout.sectionSize = layout.is64 ? 64 : 40;
	if (fileSize < layout.headerSize
		|| ReadFully(file, 0, bytes, layout.headerSize) != B_OK)
		return B_BAD_DATA;

	bool big = layout.bigEndian;
	const uint8* base = bytes + (layout.is64 ? 40 : 32);
	header.sectionOffset = Decode(base, layout.is64 ? 8 : 4, big);
	// This skips the rest of the table offset, the flags and three 2-byte fields, to reach byte 58
	// in 64-bit headers and 46 in 32-bit ones. The three values read from there end exactly at
	// headerSize.
	base += layout.is64 ? 8 + 4 + 2 + 2 + 2 : 4 + 4 + 2 + 2 + 2;
	header.sectionEntrySize = Decode(base, 2, big);
	header.sectionCount = Decode(base + 2, 2, big);
	header.nameIndex = Decode(base + 4, 2, big);
	return B_OK;
}

}


status_t
find_elf_section(BPositionIO* file, const char* name, off_t* offset,
	size_t* size)
{
	if (file == NULL || name == NULL || offset == NULL || size == NULL)
		return B_BAD_VALUE;
	off_t length;
	status_t status = file->GetSize(&length);
	if (status != B_OK)
		return status;
	uint64 fileSize = length;

	Layout layout;
	Header header;
	status = ReadHeader(file, fileSize, layout, header);
	if (status != B_OK)
		return status;
	if (header.sectionOffset == 0)
		return header.sectionCount == 0 ? B_ENTRY_NOT_FOUND : B_BAD_DATA;
	// Entries may be longer than the known layout but not shorter. This also guarantees that the
	// first entry can be read, that the subtraction below does not wrap and that the divisor is
	// not zero.
	if (header.sectionEntrySize < layout.sectionSize
		|| !InsideFile(header.sectionOffset, header.sectionEntrySize,
			fileSize))
		return B_BAD_DATA;

	// Counts too large for the header are kept in the first section.
	if (header.sectionCount == 0 || header.nameIndex == kExtendedIndex) {
		uint8 bytes[64];
		status = ReadFully(file, header.sectionOffset, bytes,
			layout.sectionSize);
		if (status != B_OK)
			return status;
		Section first = DecodeSection(bytes, layout);
		if (header.sectionCount == 0)
			header.sectionCount = first.size;
		if (header.nameIndex == kExtendedIndex)
			header.nameIndex = first.link;
	}
	uint64 available = (fileSize - header.sectionOffset)
		/ header.sectionEntrySize;
	// The order matters: once the count is no more than available, its product with the entry size
	// is at most the file's length and cannot overflow.
	if (header.sectionCount > available
		|| header.sectionCount * header.sectionEntrySize > kMaxTableSize
		|| header.nameIndex >= header.sectionCount)
		return B_BAD_DATA;
	if (header.nameIndex == 0)
		return B_ENTRY_NOT_FOUND;

	std::vector<uint8> table(header.sectionCount * header.sectionEntrySize);
	status = ReadFully(file, header.sectionOffset, table.data(), table.size());
	if (status != B_OK)
		return status;
	std::vector<uint8> names;
	status = ReadSection(file, DecodeSection(table.data()
		+ header.nameIndex * header.sectionEntrySize, layout), fileSize, names);
	if (status != B_OK)
		return status;

	size_t nameLength = strlen(name);
	// Entry 0 is reserved and is not a real section, so the search starts at 1. The first match
	// wins.
	for (uint64 i = 1; i < header.sectionCount; i++) {
		Section section = DecodeSection(table.data()
			+ i * header.sectionEntrySize, layout);
		if (section.name >= names.size())
			return B_BAD_DATA;
		const char* found = (const char*)names.data() + section.name;
		size_t left = names.size() - section.name;
		// The name must end inside the table before strlen may run over it. A bad name met before
		// the match ends the whole search as damage.
		if (memchr(found, '\0', left) == NULL)
			return B_BAD_DATA;
		if (strlen(found) != nameLength || memcmp(found, name, nameLength) != 0)
			continue;
		if (section.type == kNoBits || section.size > kMaxTableSize
			|| !InsideFile(section.offset, section.size, fileSize))
			return B_BAD_DATA;
		*offset = section.offset;
		*size = section.size;
		return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}
