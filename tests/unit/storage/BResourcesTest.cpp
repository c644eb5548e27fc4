/*
 * Checks how BResources reads resources from a section of an ELF file, and how it refuses broken
 * files. Most tests build a small ELF image in memory, write it to a test folder and open it
 * through BFile; the damage tests alter the image in between. Others use the sample executable,
 * once whole, once stripped and many times with random bytes changed. Files without the ELF magic
 * give a different error from files that have it but are malformed, and a sound file without the
 * section is no error.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <File.h>
#include <Resources.h>
#include <TypeConstants.h>

#include "../rsrc/SampleExecutable.h"
#include "TestFolder.h"
#include "TestShell.h"

namespace {

typedef std::vector<uint8> Bytes;

// The blob of one int32 resource, byte by byte as the layout says.
const Bytes kOneResource = {
	'M', 'G', 'S', 'R', 1, 0, 0, 0,
	'G', 'N', 'O', 'L', 7, 0, 0, 0,
	1, 0, 0, 0, 'n',
	4, 0, 0, 0, 0x2a, 0, 0, 0,
};


// Where the fields of an ELF file of one class lie.
struct ElfLayout {
	bool is64;
	bool big;
	size_t headerSize;
	size_t sectionSize;
	// The four offsets from here to shstrndx count from the start of the file; sectionOffset and
	// sectionSizeField count from the start of one section header.
	size_t shoff;
	size_t shentsize;
	size_t shnum;
	size_t shstrndx;
	size_t sectionOffset;
	size_t sectionSizeField;
	// Bytes in an offset or size field: 8 in the 64-bit class, 4 in the 32-bit one.
	size_t wordSize;
};

const ElfLayout kElf64 = { true, false, 64, 64, 40, 58, 60, 62, 24, 32, 8 };
const ElfLayout kElf32Big = { false, true, 52, 40, 32, 46, 48, 50, 16, 20, 4 };


// Writes the low size bytes of value at offset, growing the buffer with zeros if needed. Writing
// 0x0102 in two bytes, big-endian shifts by 8 and then 0 and stores 01 02; little-endian stores 02
// 01. Higher bytes of value are dropped, which the damages below use for 32-bit fields.
void
Put(Bytes& bytes, size_t offset, size_t size, uint64 value, bool big)
{
	if (bytes.size() < offset + size)
		bytes.resize(offset + size);
	for (size_t i = 0; i < size; i++) {
		size_t shift = 8 * (big ? size - 1 - i : i);
		bytes[offset + i] = (uint8)(value >> shift);
	}
}


// A file with a null section, the section names and one named section
// that holds the blob; the section table comes last.
struct ElfImage {
	Bytes bytes;
	ElfLayout layout;
	uint64 tableOffset;
	// Damages to the blob count from here, so it has to be the place where MakeElf() put the
	// blob's first byte.
	uint64 blobOffset;

	// File offset of a field in the header of section index. In the 64-bit layout, field 24 of
	// section 2 lies at tableOffset + 2 * 64 + 24, or tableOffset + 152.
	size_t SectionField(int index, size_t field) const
		{ return tableOffset + index * layout.sectionSize + field; }
};


// Lays out header, names, blob and section table in that order, then fills in the header fields
// once the offsets are known. With the default name and the 29-byte blob, the 64-bit image has
// names at 64, the blob at 88, the table at 120 and ends at 312.
ElfImage
MakeElf(const ElfLayout& layout, const Bytes& blob,
	const char* sectionName = ".rsrc_data")
{
	ElfImage image;
	image.layout = layout;
	Bytes& bytes = image.bytes;
	bytes.assign(layout.headerSize, 0);
	// The literal is split because "E" is a hex digit and would otherwise become part of the \x7f
	// escape.
	memcpy(bytes.data(), "\x7f" "ELF", 4);
	bytes[4] = layout.is64 ? 2 : 1;
	bytes[5] = layout.big ? 2 : 1;
	bytes[6] = 1;

	// The length 11 is given because the text starts with a zero byte, where a plain C string
	// would end. It puts ".shstrtab" at offset 1 and sectionName at offset 11, the name offsets
	// used in the sections table below.
	std::string names = std::string("\0.shstrtab\0", 11) + sectionName;
	names.push_back('\0');
	uint64 namesOffset = bytes.size();
	bytes.insert(bytes.end(), names.begin(), names.end());
	// Rounds up to a multiple of 8: 64 + 22 bytes of names make 86, which becomes 88.
	bytes.resize((bytes.size() + 7) & ~7);
	uint64 blobOffset = bytes.size();
	image.blobOffset = blobOffset;
	bytes.insert(bytes.end(), blob.begin(), blob.end());
	bytes.resize((bytes.size() + 7) & ~7);
	image.tableOffset = bytes.size();

	bool big = layout.big;
	size_t word = layout.wordSize;
	Put(bytes, layout.shoff, word, image.tableOffset, big);
	Put(bytes, layout.shentsize, 2, layout.sectionSize, big);
	// Three sections, counting the null one at index 0; the names are section 1.
	Put(bytes, layout.shnum, 2, 3, big);
	Put(bytes, layout.shstrndx, 2, 1, big);
	bytes.resize(image.tableOffset + 3 * layout.sectionSize, 0);
	// Types 3 and 1 are the ELF string table and plain program data. The sizes leave out the
	// padding, so a section ends where its content does.
	struct { uint32 name; uint32 type; uint64 offset; uint64 size; }
		sections[] = { { 1, 3, namesOffset, names.size() },
			{ 11, 1, blobOffset, blob.size() } };
	// Entry 0 of the table stays all zero as the null section, hence the i + 1.
	for (int i = 0; i < 2; i++) {
		Put(bytes, image.SectionField(i + 1, 0), 4, sections[i].name, big);
		Put(bytes, image.SectionField(i + 1, 4), 4, sections[i].type, big);
		Put(bytes, image.SectionField(i + 1, layout.sectionOffset), word,
			sections[i].offset, big);
		Put(bytes, image.SectionField(i + 1, layout.sectionSizeField), word,
			sections[i].size, big);
	}
	return image;
}


struct Loaded {
	status_t status;
	int32 count;
};


Loaded
Load(const std::string& path)
{
	BFile file(path.c_str(), B_READ_ONLY);
	BResources resources(&file);
	// Both values are taken while the file and the resources still exist; the result holds no
	// pointer into them.
	return { resources.InitCheck(), resources.CountResources() };
}


Loaded
LoadBytes(const TestFolder& folder, const Bytes& bytes)
{
	std::string path = folder / "elf";
	// EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
	// value. Each call overwrites the same file.
	EXPECT_TRUE(sample::WriteFile(path, std::vector<char>(bytes.begin(),
		bytes.end())));
	return Load(path);
}


TEST(BResourcesTest, ReadsTheSectionOfEitherClassAndByteOrder)
{
	TestFolder folder;
	for (const ElfLayout& layout : { kElf64, kElf32Big }) {
		SCOPED_TRACE(layout.is64 ? "64-bit" : "32-bit big-endian");
		std::string path = folder / "elf";
		Bytes bytes = MakeElf(layout, kOneResource).bytes;
		ASSERT_TRUE(sample::WriteFile(path, std::vector<char>(bytes.begin(),
			bytes.end())));
		BFile file(path.c_str(), B_READ_ONLY);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		ASSERT_EQ(resources.CountResources(), 1);
		type_code type;
		int32 id;
		const char* name;
		size_t length;
		ASSERT_TRUE(resources.GetResourceInfo(0, &type, &id, &name, &length));
		// The blob's type bytes "GNOL", read as a little-endian number, are 'LONG', the value of
		// B_INT32_TYPE. The blob is the same in both images, so its byte order doesn't follow that
		// of the ELF header.
		EXPECT_EQ(type, (type_code)B_INT32_TYPE);
		EXPECT_EQ(id, 7);
		EXPECT_STREQ(name, "n");
		EXPECT_EQ(length, 4u);
		size_t size = 0;
		const int32* value = (const int32*)resources.LoadResource(
			B_INT32_TYPE, "n", &size);
		ASSERT_NE(value, nullptr);
		EXPECT_EQ(*value, 42);
		EXPECT_TRUE(resources.HasResource(B_INT32_TYPE, 7));
		EXPECT_FALSE(resources.HasResource(B_INT32_TYPE, 8));
		// The name exists, but under another type; both have to match.
		EXPECT_FALSE(resources.HasResource(B_STRING_TYPE, "n"));
		EXPECT_FALSE(resources.GetResourceInfo(1, &type, &id, &name,
			&length));
	}
}


TEST(BResourcesTest, PaddedBlobsAndMissingSections)
{
	TestFolder folder;
	Bytes two = kOneResource;
	// Three zeros bring the 29-byte blob to 32, so the second one starts on an aligned offset.
	two.insert(two.end(), 3, 0);
	Bytes second = kOneResource;
	// Byte 12 is the low byte of the id, so the second resource has id 8 instead of 7.
	second[12] = 8;
	two.insert(two.end(), second.begin(), second.end());
	// Zeros after the last blob must be taken as padding, not as a damaged third blob.
	two.insert(two.end(), 5, 0);
	Loaded loaded = LoadBytes(folder, MakeElf(kElf64, two).bytes);
	EXPECT_EQ(loaded.status, B_OK);
	EXPECT_EQ(loaded.count, 2);

	// A sound file that lacks the section counts as having no resources, which is not an error.
	loaded = LoadBytes(folder, MakeElf(kElf64, kOneResource, ".other").bytes);
	EXPECT_EQ(loaded.status, B_OK);
	EXPECT_EQ(loaded.count, 0);

	// A program without resources, as the system has them.
	loaded = Load("/bin/true");
	EXPECT_EQ(loaded.status, B_OK);
	EXPECT_EQ(loaded.count, 0);
}


TEST(BResourcesTest, RefusesFilesThatAreNotElf)
{
	TestFolder folder;
	// An empty file, a script, the bare magic with nothing after it, and a wrong fourth magic
	// byte.
	const char* const contents[] = { "", "#!/bin/sh\necho hello\n",
		"\x7f" "ELF", "\x7f" "ELX\x02\x01\x01" "0123456789abcdef" };
	for (const char* text : contents) {
		SCOPED_TRACE(text);
		ASSERT_TRUE(WriteFile(folder / "file", text));
		EXPECT_EQ(Load(folder / "file").status, B_NOT_AN_EXECUTABLE);
	}
	BFile unset;
	BResources resources(&unset);
	EXPECT_EQ(resources.InitCheck(), B_NO_INIT);
	EXPECT_EQ(resources.SetTo(NULL), B_BAD_VALUE);
}


// Each damage is made to a good file; the result is an error, never a
// crash or a read outside the file.
struct Damage {
	const char* name;
	// A plain function pointer, so the lambdas in the table can't capture anything; what they need
	// about the layout comes from the image.
	void (*apply)(ElfImage& image);
};

void
SetHeader(ElfImage& image, size_t field, size_t size, uint64 value)
{
	Put(image.bytes, field, size, value, image.layout.big);
}

void
SetSection(ElfImage& image, int index, size_t field, size_t size,
	uint64 value)
{
	Put(image.bytes, image.SectionField(index, field), size, value,
		image.layout.big);
}

// Most entries break one field and leave the rest valid, so that the check for that field has to
// catch it. Cutting to 40 bytes is too short for either header, of 64 or 52 bytes. Section type 8
// is NOBITS, which marks a section that has no bytes in the file.
const Damage kDamages[] = {
	{ "BadClass", [](ElfImage& i) { i.bytes[4] = 7; } },
	{ "BadByteOrder", [](ElfImage& i) { i.bytes[5] = 0; } },
	{ "CutHeader", [](ElfImage& i) { i.bytes.resize(40); } },
	{ "CutTable", [](ElfImage& i) { i.bytes.resize(i.bytes.size() - 1); } },
	{ "TableBeyondFile", [](ElfImage& i) {
		SetHeader(i, i.layout.shoff, i.layout.wordSize, i.bytes.size() + 64); } },
	{ "TableOffsetHuge", [](ElfImage& i) {
		// This is 9 below 2^64, so adding the table's 192 bytes wraps around to 183 and would look
		// as if it were inside the file. The 32-bit image gets the low four bytes, 0xfffffff7.
		SetHeader(i, i.layout.shoff, i.layout.wordSize, ~(uint64)0 - 8); } },
	{ "TooManySections", [](ElfImage& i) {
		SetHeader(i, i.layout.shnum, 2, 0xfff0); } },
	{ "ExtendedCountHuge", [](ElfImage& i) {
		// In ELF a section count of 0 means that the real count is in the size field of section 0.
		// The huge count put there overflows when multiplied by the entry size.
		SetHeader(i, i.layout.shnum, 2, 0);
		SetSection(i, 0, i.layout.sectionSizeField, i.layout.wordSize,
			~(uint64)0 / 2); } },
	{ "EntriesTooSmall", [](ElfImage& i) {
		SetHeader(i, i.layout.shentsize, 2, 8); } },
	{ "NamesIndexOutside", [](ElfImage& i) {
		// The sections are 0 to 2, so 3 is the first index outside.
		SetHeader(i, i.layout.shstrndx, 2, 3); } },
	{ "NamesBeyondFile", [](ElfImage& i) {
		SetSection(i, 1, i.layout.sectionOffset, i.layout.wordSize,
			i.bytes.size()); } },
	{ "NamesSizeHuge", [](ElfImage& i) {
		SetSection(i, 1, i.layout.sectionSizeField, i.layout.wordSize,
			~(uint64)0); } },
	{ "NamesWithoutBits", [](ElfImage& i) { SetSection(i, 1, 4, 4, 8); } },
	{ "NameOffsetOutside", [](ElfImage& i) {
		SetSection(i, 2, 0, 4, 0x10000); } },
	{ "NamesNotTerminated", [](ElfImage& i) {
		// 15 bytes end after ".rsr", in the middle of the name at offset 11, so no zero byte
		// closes it within the table.
		SetSection(i, 1, i.layout.sectionSizeField, i.layout.wordSize, 15); } },
	{ "SectionBeyondFile", [](ElfImage& i) {
		SetSection(i, 2, i.layout.sectionSizeField, i.layout.wordSize,
			i.bytes.size()); } },
	{ "SectionWithoutBits", [](ElfImage& i) { SetSection(i, 2, 4, 4, 8); } },
	{ "BlobMagic", [](ElfImage& i) { i.bytes[i.blobOffset] ^= 1; } },
	{ "BlobCountHuge", [](ElfImage& i) {
		Put(i.bytes, i.blobOffset + 4, 4, 0xffffffff, false); } },
	{ "BlobNameLengthHuge", [](ElfImage& i) {
		Put(i.bytes, i.blobOffset + 16, 4, 0xfffffff0, false); } },
	{ "BlobDataLengthHuge", [](ElfImage& i) {
		// The data length lies at 16 + 4 + 1 = 21, after the one-byte name. Only 4 bytes of the
		// section follow it, but the file goes on with padding, so the length has to be checked
		// against the section and not just the file.
		Put(i.bytes, i.blobOffset + 21, 4, 5, false); } },
};


TEST(BResourcesTest, RefusesDamagedFiles)
{
	TestFolder folder;
	for (const ElfLayout& layout : { kElf64, kElf32Big }) {
		for (const Damage& damage : kDamages) {
			SCOPED_TRACE(std::string(damage.name)
				+ (layout.is64 ? " 64" : " 32"));
			// A fresh image each time, so that damages don't add up. The comparison after it makes
			// sure that blobOffset really points at the blob.
			ElfImage image = MakeElf(layout, kOneResource);
			ASSERT_EQ(memcmp(image.bytes.data() + image.blobOffset, "MGSR", 4),
				0);
			damage.apply(image);
			Loaded loaded = LoadBytes(folder, image.bytes);
			EXPECT_EQ(loaded.status, B_BAD_DATA);
			EXPECT_EQ(loaded.count, 0);
		}
	}
}


// Random changes to the headers of a real executable: whatever comes out,
// nothing is read outside the file (the sanitizers watch that).
TEST(BResourcesTest, SurvivesRandomDamage)
{
	const std::string& executable = sample::Executable();
	ASSERT_FALSE(executable.empty());
	std::vector<char> original = sample::ReadFile(executable);
	ASSERT_GT(original.size(), 64u);
	uint64 tableOffset;
	// In a 64-bit ELF header the offset of the section table is at byte 40. It is read in the
	// machine's own byte order.
	memcpy(&tableOffset, original.data() + 40, 8);
	ASSERT_LT(tableOffset, original.size());

	TestFolder folder;
	// The fixed seed gives the same sequence of numbers in every run, so a failing round can be
	// repeated.
	std::mt19937 random(1234);
	int refused = 0;
	for (int round = 0; round < 300; round++) {
		std::vector<char> bytes = original;
		for (int change = 0; change < 4; change++) {
			// About half the changes go to the 64-byte file header and half to the range from the
			// section table to the end of the file. Spread over the whole file, few would hit a
			// field that the reader checks.
			bool inTable = random() % 2 == 0;
			size_t start = inTable ? tableOffset : 0;
			size_t span = inTable ? bytes.size() - tableOffset : 64;
			bytes[start + random() % span] = (char)random();
		}
		ASSERT_TRUE(sample::WriteFile(folder / "elf", bytes));
		Loaded loaded = Load(folder / "elf");
		EXPECT_TRUE(loaded.status == B_OK || loaded.status == B_BAD_DATA
			|| loaded.status == B_NOT_AN_EXECUTABLE) << loaded.status;
		if (loaded.status != B_OK) {
			EXPECT_EQ(loaded.count, 0);
			refused++;
		}
	}
	// Changes may land on bytes that don't matter, so single rounds may load; with no refusal at
	// all the test would have proved nothing.
	EXPECT_GT(refused, 0);
}


struct Expected {
	type_code type;
	int32 id;
	const char* name;
	// A string with an explicit length, as the data contains zero bytes. The length 35 for the
	// first type counts the closing zero after its 34 characters.
	std::string data;
};


TEST(BResourcesTest, ReadsABuiltExecutableAndItsStrippedCopy)
{
	const std::string& executable = sample::Executable();
	ASSERT_FALSE(executable.empty());
	TestFolder folder;
	std::string stripped = folder / "stripped";
	// Strips a copy, because the sample executable is shared with the other tests. The size
	// comparison shows that strip removed something.
	ASSERT_EQ(sample::Run({ "cp", executable, stripped }).status, 0);
	ASSERT_EQ(sample::Run({ "strip", "--strip-all", stripped }).status, 0);
	ASSERT_LT(sample::ReadFile(stripped).size(),
		sample::ReadFile(executable).size());

	const Expected expected[] = {
		{ B_MIME_STRING_TYPE, 2, "BEOS:TYPE",
			std::string("application/x-vnd.Be-elfexecutable", 35) },
		{ B_MIME_STRING_TYPE, 1, "BEOS:APP_SIG",
			std::string("application/x-vnd.mossgate-sample", 34) },
		{ B_APP_FLAGS_TYPE, 1, "BEOS:APP_FLAGS", std::string("\1\0\0\0", 4) },
	};
	for (const std::string& path : { executable, stripped }) {
		SCOPED_TRACE(path);
		BFile file(path.c_str(), B_READ_ONLY);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		// The three in the table, plus the file types and the version checked after the loop.
		EXPECT_EQ(resources.CountResources(), 5);
		for (const Expected& resource : expected) {
			SCOPED_TRACE(resource.name);
			size_t size = 0;
			const char* data = (const char*)resources.LoadResource(
				resource.type, resource.id, &size);
			ASSERT_NE(data, nullptr);
			EXPECT_EQ(std::string(data, size), resource.data);
			// Compares pointers, not text: looking up by name has to give the same memory as
			// looking up by id.
			EXPECT_EQ(resources.LoadResource(resource.type, resource.name,
				&size), data);
		}
		EXPECT_TRUE(resources.HasResource(B_MESSAGE_TYPE, "BEOS:FILE_TYPES"));
		size_t size = 0;
		EXPECT_NE(resources.LoadResource(B_APP_VERSION_TYPE, 1, &size),
			nullptr);
		EXPECT_EQ(size, 680u);
	}
}

}
