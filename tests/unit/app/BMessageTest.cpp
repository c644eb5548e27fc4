/*
 * Checks BMessage's typed fields and its flattened format, both from memory buffers and from
 * streams. FullMessage and ExpectFull are a pair: one builds a message with many field types and
 * the other verifies it after copying, assigning or unflattening. The remaining tests cut, patch
 * or hand-build flattened bytes and expect Unflatten to refuse them and leave the message empty.
 * Because they write at fixed byte offsets, a change to the layout means changing those offsets as
 * well. The last test reads the seed files from the source tree and requires them to flatten back
 * to the same bytes.
 */
#include <gtest/gtest.h>

#include <ctype.h>
#include <dirent.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <DataIO.h>
#include <Entry.h>
#include <Message.h>
#include <String.h>

#include "CaseName.h"

namespace {

// Sizes the buffer by FlattenedSize(), so each use also checks that Flatten() fits in the size it
// announced.
std::vector<char>
Flat(const BMessage& message)
{
	std::vector<char> bytes(message.FlattenedSize());
	EXPECT_EQ(message.Flatten(bytes.data(), bytes.size()), B_OK);
	return bytes;
}


// Writes the lowest byte first, whatever the host's byte order: 61 becomes 3d 00 00 00. The caller
// must make sure that offset + 4 lies within the vector.
void
PutUInt32(std::vector<char>& bytes, size_t offset, uint32 value)
{
	for (int i = 0; i < 4; i++)
		bytes[offset + i] = (char)(value >> (8 * i));
}


// A failed Unflatten must not keep old contents or leave half-read fields, so the what code is
// cleared along with the names.
void
ExpectEmpty(const BMessage& message)
{
	EXPECT_EQ(message.what, 0u);
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0);
}


// Every typed field, some with several items.
BMessage
FullMessage()
{
	BMessage message('full');
	message.AddRect("rect", BRect(1.5f, -2, 300.25f, 400));
	// Values that plain comparison can't verify: NaN is unequal to itself, and -0.0 equals 0.
	// ExpectFull therefore uses isnan() and signbit() for them.
	message.AddRect("rect", BRect(NAN, INFINITY, -INFINITY, -0.0f));
	message.AddPoint("point", BPoint(-7.5f, 8));
	message.AddString("string", "first");
	message.AddString("string", BString(""));
	message.AddString("string", "caf\xc3\xa9");
	message.AddInt8("int8", -8);
	message.AddInt16("int16", -1600);
	message.AddInt32("int32", INT32_MIN);
	message.AddInt32("int32", 42);
	message.AddUInt32("uint32", 0xdeadbeef);
	message.AddInt64("int64", INT64_MIN + 1);
	message.AddBool("bool", true);
	message.AddFloat("float", 3.25f);
	message.AddDouble("double", -1e300);
	// Only the address is stored. The local may no longer exist when the message is examined, so
	// ExpectFull compares the pointer with null and never follows it.
	message.AddPointer("pointer", &message);
	// Passing false for the fixed size lets items of 3 and 0 bytes share one field.
	message.AddData("raw", B_RAW_TYPE, "\0\1\2", 3, false);
	message.AddData("raw", B_RAW_TYPE, "", 0, false);
	BMessage inner('innr');
	inner.AddString("leaf", "value");
	message.AddMessage("message", &inner);
	return message;
}


// A failed ASSERT leaves only this function, and the calling test carries on.
void
ExpectFull(const BMessage& message)
{
	EXPECT_EQ(message.what, (uint32)'full');
	BRect rect;
	ASSERT_EQ(message.FindRect("rect", &rect), B_OK);
	EXPECT_EQ(rect, BRect(1.5f, -2, 300.25f, 400));
	ASSERT_EQ(message.FindRect("rect", 1, &rect), B_OK);
	EXPECT_TRUE(isnan(rect.left));
	EXPECT_EQ(rect.top, INFINITY);
	EXPECT_EQ(rect.right, -INFINITY);
	EXPECT_TRUE(rect.bottom == 0 && signbit(rect.bottom));
	BPoint point;
	ASSERT_EQ(message.FindPoint("point", &point), B_OK);
	EXPECT_EQ(point, BPoint(-7.5f, 8));
	const char* string;
	ASSERT_EQ(message.FindString("string", 2, &string), B_OK);
	EXPECT_STREQ(string, "caf\xc3\xa9");
	// Starts out non-empty, so that an empty result proves the string was really written.
	BString text("x");
	ASSERT_EQ(message.FindString("string", 1, &text), B_OK);
	EXPECT_STREQ(text.String(), "");
	int8 int8Value;
	int16 int16Value;
	int32 int32Value;
	uint32 uint32Value;
	int64 int64Value;
	bool boolValue;
	float floatValue;
	double doubleValue;
	void* pointer;
	EXPECT_EQ(message.FindInt8("int8", &int8Value), B_OK);
	EXPECT_EQ(int8Value, -8);
	EXPECT_EQ(message.FindInt16("int16", &int16Value), B_OK);
	EXPECT_EQ(int16Value, -1600);
	EXPECT_EQ(message.FindInt32("int32", &int32Value), B_OK);
	EXPECT_EQ(int32Value, INT32_MIN);
	EXPECT_EQ(message.FindInt32("int32", 1, &int32Value), B_OK);
	EXPECT_EQ(int32Value, 42);
	EXPECT_EQ(message.FindUInt32("uint32", &uint32Value), B_OK);
	EXPECT_EQ(uint32Value, 0xdeadbeef);
	EXPECT_EQ(message.FindInt64("int64", &int64Value), B_OK);
	EXPECT_EQ(int64Value, INT64_MIN + 1);
	EXPECT_EQ(message.FindBool("bool", &boolValue), B_OK);
	EXPECT_TRUE(boolValue);
	EXPECT_EQ(message.FindFloat("float", &floatValue), B_OK);
	EXPECT_EQ(floatValue, 3.25f);
	EXPECT_EQ(message.FindDouble("double", &doubleValue), B_OK);
	EXPECT_EQ(doubleValue, -1e300);
	EXPECT_EQ(message.FindPointer("pointer", &pointer), B_OK);
	EXPECT_NE(pointer, nullptr);
	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, 0, &data, &size), B_OK);
	EXPECT_EQ(size, 3);
	EXPECT_EQ(memcmp(data, "\0\1\2", 3), 0);
	ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, 1, &data, &size), B_OK);
	EXPECT_EQ(size, 0);
	BMessage inner;
	ASSERT_EQ(message.FindMessage("message", &inner), B_OK);
	EXPECT_EQ(inner.what, (uint32)'innr');
	EXPECT_EQ(inner.FindString("leaf", &string), B_OK);
	EXPECT_STREQ(string, "value");
}


TEST(BMessageTest, RoundTripsEveryType)
{
	BMessage original = FullMessage();
	ExpectFull(original);

	BMessage copy(original);
	ExpectFull(copy);
	BMessage assigned;
	assigned = original;
	ExpectFull(assigned);

	std::vector<char> flat = Flat(original);
	BMessage fromBuffer;
	ASSERT_EQ(fromBuffer.Unflatten(flat.data(), flat.size()), B_OK);
	ExpectFull(fromBuffer);
	EXPECT_TRUE(fromBuffer.HasSameData(original));
	// Flattening what was just read must give identical bytes, so field order and encoding have to
	// survive the trip.
	EXPECT_EQ(Flat(fromBuffer), flat);

	BMallocIO stream;
	ssize_t written = 0;
	ASSERT_EQ(original.Flatten(&stream, &written), B_OK);
	EXPECT_EQ(written, original.FlattenedSize());
	// Writing left the position at the end, where Unflatten would find nothing.
	stream.Seek(0, SEEK_SET);
	BMessage fromStream;
	ASSERT_EQ(fromStream.Unflatten(&stream), B_OK);
	ExpectFull(fromStream);
}


TEST(BMessageTest, RoundTripsRefs)
{
	entry_ref ref;
	// Needs a /tmp directory on the machine that runs the test.
	ASSERT_EQ(get_ref_for_path("/tmp", &ref), B_OK);
	BMessage message(B_REFS_RECEIVED);
	ASSERT_EQ(message.AddRef("refs", &ref), B_OK);
	std::vector<char> flat = Flat(message);
	BMessage back;
	ASSERT_EQ(back.Unflatten(flat.data(), flat.size()), B_OK);
	entry_ref found;
	ASSERT_EQ(back.FindRef("refs", &found), B_OK);
	EXPECT_STREQ(found.name, ref.name);
	EXPECT_STREQ(found.directory_path(), ref.directory_path());
	EXPECT_EQ(found.device, ref.device);
	EXPECT_EQ(found.directory, ref.directory);
	EXPECT_EQ(message.AddRef("refs", NULL), B_BAD_VALUE);
}


TEST(BMessageTest, ReportsLookupErrors)
{
	BMessage message = FullMessage();
	int32 value;
	const char* string;
	// The calls run in order while the array is built. The ones that would change the message are
	// all expected to fail, so the checks further down can still count on the fields from
	// FullMessage. Among the refused data are two bytes for an int32, a string without its final
	// NUL, an empty name, and a name of 256 characters where 255 is the most that its one-byte
	// length can express.
	struct {
		status_t result;
		status_t expected;
	} cases[] = {
		{message.FindInt32("string", &value), B_BAD_TYPE},
		{message.FindInt32("nothing", &value), B_NAME_NOT_FOUND},
		{message.FindInt32("int32", 2, &value), B_BAD_INDEX},
		{message.FindInt32("int32", -1, &value), B_BAD_INDEX},
		{message.FindString("int32", &string), B_BAD_TYPE},
		{message.FindString(NULL, &string), B_BAD_VALUE},
		{message.AddInt32("string", 1), B_BAD_TYPE},
		{message.AddData("int32", B_INT32_TYPE, "ab", 2), B_BAD_VALUE},
		{message.AddData("x", B_STRING_TYPE, "no end", 6), B_BAD_VALUE},
		{message.AddData("", B_RAW_TYPE, "a", 1), B_BAD_VALUE},
		{message.AddData(std::string(256, 'n').c_str(), B_RAW_TYPE, "a", 1),
			B_BAD_VALUE},
		{message.RemoveData("int32", 5), B_BAD_INDEX},
		{message.RemoveName("nothing"), B_NAME_NOT_FOUND},
	};
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
		EXPECT_EQ(cases[i].result, cases[i].expected) << "case " << i;

	type_code type;
	int32 count;
	ASSERT_EQ(message.GetInfo("string", &type, &count), B_OK);
	EXPECT_EQ(type, (type_code)B_STRING_TYPE);
	EXPECT_EQ(count, 3);
	char* name;
	EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 0, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "int32");
	// An index past the last field of a type that is present gives B_BAD_INDEX, while a type that
	// no field has gives B_BAD_TYPE.
	EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 1, &name, &type), B_BAD_INDEX);
	EXPECT_EQ(message.GetInfo(B_MIME_STRING_TYPE, 0, &name, &type),
		B_BAD_TYPE);

	ssize_t before = message.FlattenedSize();
	EXPECT_EQ(message.RemoveData("int32", 0), B_OK);
	EXPECT_EQ(message.FindInt32("int32", &value), B_OK);
	EXPECT_EQ(value, 42);
	// Each item is stored as a 4-byte size and its data, so dropping one int32 saves 4 + 4 = 8
	// bytes. The field header and name stay for the remaining 42.
	EXPECT_EQ(message.FlattenedSize(), before - 8);
	// Removing the last item removes the field too, name included.
	EXPECT_EQ(message.RemoveData("int32", 0), B_OK);
	EXPECT_FALSE(message.HasData("int32", B_ANY_TYPE));
	EXPECT_EQ((ssize_t)Flat(message).size(), message.FlattenedSize());
}


// A flattened message with what 0 and one rect field, as a window frame
// file holds it.
std::vector<char>
FrameFile()
{
	BMessage frame;
	frame.AddRect("winframe", BRect(10, 20, 330, 260));
	return Flat(frame);
}


TEST(BMessageTest, RejectsEveryTruncation)
{
	std::vector<char> flat = Flat(FullMessage());
	// Tries each length from 0 to one byte short of the whole. The target starts full each time,
	// so ExpectEmpty shows that the failure cleared it.
	for (size_t length = 0; length < flat.size(); length++) {
		BMessage message = FullMessage();
		EXPECT_NE(message.Unflatten(flat.data(), length), B_OK) << length;
		ExpectEmpty(message);

		// The cast picks the read-only BMemoryIO constructor.
		BMemoryIO stream((const void*)flat.data(), length);
		BMessage fromStream = FullMessage();
		EXPECT_NE(fromStream.Unflatten(&stream), B_OK) << length;
		ExpectEmpty(fromStream);
	}
}


// One way to spoil the frame file. The lambdas capture nothing, so they convert to plain function
// pointers.
struct Damage {
	const char* name;
	void (*apply)(std::vector<char>& bytes);
};

// Offsets in the frame file: header 0-19, field header 20-31, the name
// 32-39, the item size 40-43, the rect 44-59.
const Damage kDamages[] = {
	{"magic", [](std::vector<char>& b) { b[0] = 'X'; }},
	{"version", [](std::vector<char>& b) { PutUInt32(b, 4, 2); }},
	{"size too small", [](std::vector<char>& b) { PutUInt32(b, 8, 19); }},
	{"size beyond data", [](std::vector<char>& b) { PutUInt32(b, 8, 61); }},
	{"size short of fields", [](std::vector<char>& b) { PutUInt32(b, 8, 59); }},
	{"huge size", [](std::vector<char>& b) { PutUInt32(b, 8, 0xffffffff); }},
	{"huge field count",
		[](std::vector<char>& b) { PutUInt32(b, 16, 0x7fffffff); }},
	{"field count one more", [](std::vector<char>& b) { PutUInt32(b, 16, 2); }},
	{"no fields but data", [](std::vector<char>& b) { PutUInt32(b, 16, 0); }},
	{"any type", [](std::vector<char>& b) { PutUInt32(b, 20, 'ANYT'); }},
	{"rect as int32",
		[](std::vector<char>& b) { PutUInt32(b, 20, 'LONG'); }},
	{"unknown flag", [](std::vector<char>& b) { b[24] = 0x02; }},
	{"name length zero", [](std::vector<char>& b) { b[25] = 0; }},
	{"name length long", [](std::vector<char>& b) { b[25] = (char)255; }},
	{"name length short", [](std::vector<char>& b) { b[25] = 7; }},
	{"reserved bytes", [](std::vector<char>& b) { b[27] = 1; }},
	{"item count zero", [](std::vector<char>& b) { PutUInt32(b, 28, 0); }},
	{"huge item count",
		[](std::vector<char>& b) { PutUInt32(b, 28, 0xffffffff); }},
	{"name with NUL", [](std::vector<char>& b) { b[35] = '\0'; }},
	{"huge item size",
		[](std::vector<char>& b) { PutUInt32(b, 40, 0xfffffff0); }},
	{"item size short", [](std::vector<char>& b) { PutUInt32(b, 40, 12); }},
};

// Found by GoogleTest through its name and argument type, so failures show the case name and not
// the raw bytes of the struct.
void
PrintTo(const Damage& damage, std::ostream* out)
{
	*out << damage.name;
}

class BMessageDamageTest : public testing::TestWithParam<Damage> {};

TEST_P(BMessageDamageTest, FailsCleanly)
{
	std::vector<char> bytes = FrameFile();
	// The damage offsets hold only for this layout: 20 header + 12 field header + 8 name + 4 item
	// size + 16 rect = 60.
	ASSERT_EQ(bytes.size(), 60u);
	BMessage valid;
	// Proves that the untouched bytes are accepted, so a later refusal comes from the damage
	// alone.
	ASSERT_EQ(valid.Unflatten(bytes.data(), bytes.size()), B_OK);

	// Sizes of 19, 59 and 61 fall just outside what fits: below the header, one short and one
	// over. A name length of 7 shifts what follows, so the item size is read from byte 39: 'e'
	// (0x65) and then 0x10 give 0x1065, or 4197, far more than the file holds.
	GetParam().apply(bytes);
	BMessage message('keep');
	message.AddInt32("old", 1);
	EXPECT_NE(message.Unflatten(bytes.data(), bytes.size()), B_OK);
	ExpectEmpty(message);

	BMemoryIO stream((const void*)bytes.data(), bytes.size());
	BMessage fromStream('keep');
	EXPECT_NE(fromStream.Unflatten(&stream), B_OK);
	ExpectEmpty(fromStream);
}

INSTANTIATE_TEST_SUITE_P(Frame, BMessageDamageTest, testing::ValuesIn(kDamages),
	CaseName<Damage>);


// Wraps a leaf the given number of times: Nested(0) is the bare leaf, and Nested(2) is a nest
// holding a nest holding the leaf.
BMessage
Nested(int levels)
{
	BMessage message('leaf');
	for (int i = 0; i < levels; i++) {
		BMessage outer('nest');
		EXPECT_EQ(outer.AddMessage("inner", &message), B_OK);
		message = outer;
	}
	return message;
}


TEST(BMessageTest, LimitsNesting)
{
	// 32 levels are the most that may be read back. AddMessage below must refuse to put one more
	// around them.
	BMessage deepest = Nested(32);
	std::vector<char> flat = Flat(deepest);
	BMessage back;
	EXPECT_EQ(back.Unflatten(flat.data(), flat.size()), B_OK);
	EXPECT_TRUE(back.HasSameData(deepest));

	BMessage tooDeep('nest');
	EXPECT_NE(tooDeep.AddMessage("inner", &deepest), B_OK);

	// The same nesting built by hand: wrap the flat bytes once more.
	std::vector<char> wrapped(20 + 12 + 5 + 4);
	// Takes over the magic and version from a real message, and the calls below fill in the rest
	// of the header.
	memcpy(wrapped.data(), flat.data(), 8);
	wrapped.insert(wrapped.end(), flat.begin(), flat.end());
	PutUInt32(wrapped, 8, wrapped.size());
	PutUInt32(wrapped, 12, 'nest');
	PutUInt32(wrapped, 16, 1);
	PutUInt32(wrapped, 20, B_MESSAGE_TYPE);
	wrapped[24] = 0;
	wrapped[25] = 5;
	wrapped[26] = wrapped[27] = 0;
	PutUInt32(wrapped, 28, 1);
	memcpy(wrapped.data() + 32, "inner", 5);
	// The 5-byte name starts at 32, so the item size sits at 37 and the inner message at 41.
	PutUInt32(wrapped, 37, flat.size());
	BMessage message;
	EXPECT_EQ(message.Unflatten(wrapped.data(), wrapped.size()), B_BAD_DATA);
	ExpectEmpty(message);

	// One level less is fine, and a damaged innermost message is not.
	std::vector<char> inner = Flat(Nested(31));
	// Reuses the 41 bytes of headers and name. Only the total size and the item size differ, and
	// 31 levels plus this one make the permitted 32.
	std::vector<char> shallow(wrapped.begin(), wrapped.begin() + 41);
	shallow.insert(shallow.end(), inner.begin(), inner.end());
	PutUInt32(shallow, 8, shallow.size());
	PutUInt32(shallow, 37, inner.size());
	EXPECT_EQ(message.Unflatten(shallow.data(), shallow.size()), B_OK);
	// The leaf has no fields, so it is a bare 20-byte header at the very end. This flips a bit in
	// the first byte of its magic, and the error must travel up through all the outer messages.
	shallow[shallow.size() - 20] ^= 0x40;
	EXPECT_NE(message.Unflatten(shallow.data(), shallow.size()), B_OK);
}


TEST(BMessageTest, RejectsDuplicateNamesAndBadStrings)
{
	BMessage twoFields;
	twoFields.AddString("aa", "x");
	twoFields.AddString("ab", "y");
	std::vector<char> flat = Flat(twoFields);
	// First field: header at 20, name at 32, item size at 34, "x\0" at 38.
	std::vector<char> duplicate(flat);
	// From the last letter of the first name, 4 bytes of item size, 2 of data, 12 of field header
	// and 2 of name lead to 53, the last letter of the second name. "ab" becomes "aa".
	duplicate[33 + 12 + 8] = 'a';
	BMessage message;
	ASSERT_EQ(std::string(duplicate.data() + 52, 2), "aa");
	EXPECT_EQ(message.Unflatten(duplicate.data(), duplicate.size()),
		B_BAD_DATA);

	std::vector<char> unended(flat);
	// Overwrites the final NUL of "x", so the string never ends within its item.
	unended[39] = 'z';
	EXPECT_EQ(message.Unflatten(unended.data(), unended.size()), B_BAD_DATA);
	std::vector<char> inner(flat);
	// Now the item is two NULs. A string must end at its last byte and not before.
	inner[38] = '\0';
	EXPECT_EQ(message.Unflatten(inner.data(), inner.size()), B_BAD_DATA);
	// The same object must still accept good data after several failures.
	EXPECT_EQ(message.Unflatten(flat.data(), flat.size()), B_OK);
}


// Gives out at most a few bytes at a time, and fails once told to.
class TrickleIO : public BDataIO {
public:
	// A negative failAt means the stream never fails.
	TrickleIO(const std::vector<char>& bytes, size_t step, ssize_t failAt)
		: fBytes(bytes), fStep(step), fFailAt(failAt), fPosition(0) {}

	ssize_t Read(void* buffer, size_t size) override
	{
		// Checked only when a read starts, so a read that begins before the limit may run past it.
		if (fFailAt >= 0 && fPosition >= (size_t)fFailAt)
			return B_IO_ERROR;
		// fPosition never passes the end, so the subtraction can't wrap. At the end the count is
		// 0, which readers take as the end of the data.
		size_t count = std::min({size, fStep, fBytes.size() - fPosition});
		memcpy(buffer, fBytes.data() + fPosition, count);
		fPosition += count;
		return count;
	}

	ssize_t Write(const void*, size_t size) override
	{
		// Reports a short write, not an error code. The limit applies to the size of a single
		// call, not to a running total.
		if (fFailAt >= 0 && size > (size_t)fFailAt)
			return fFailAt;
		return size;
	}

	size_t Position() const { return fPosition; }

private:
	std::vector<char> fBytes;
	size_t fStep;
	ssize_t fFailAt;
	size_t fPosition;
};


TEST(BMessageTest, StreamReadsExactlyOneMessage)
{
	std::vector<char> first = Flat(FullMessage());
	std::vector<char> second = FrameFile();
	std::vector<char> both(first);
	both.insert(both.end(), second.begin(), second.end());

	// A step of 1 splits each multi-byte value over several reads, and 7 makes the cuts fall at
	// uneven places. Unflatten must keep reading until it has what it needs.
	for (size_t step : {1, 7, 4096}) {
		TrickleIO stream(both, step, -1);
		BMessage message;
		ASSERT_EQ(message.Unflatten(&stream), B_OK) << step;
		ExpectFull(message);
		// Reading ahead, even by one byte, would spoil the message that follows in the stream.
		EXPECT_EQ(stream.Position(), first.size());
		ASSERT_EQ(message.Unflatten(&stream), B_OK);
		BRect frame;
		EXPECT_EQ(message.FindRect("winframe", &frame), B_OK);
		EXPECT_EQ(frame, BRect(10, 20, 330, 260));
		EXPECT_EQ(stream.Position(), both.size());
		EXPECT_NE(message.Unflatten(&stream), B_OK);
	}

	// The fault lies inside the first message. The stream's own error must come back unchanged.
	TrickleIO failing(both, 16, 100);
	BMessage message;
	EXPECT_EQ(message.Unflatten(&failing), B_IO_ERROR);
	ExpectEmpty(message);

	// A header that claims the largest message, and nothing after it.
	std::vector<char> claim(first.begin(), first.begin() + 20);
	PutUInt32(claim, 8, 16 * 1024 * 1024);
	BMemoryIO shortStream((const void*)claim.data(), claim.size());
	// Data that merely runs out counts as malformed, unlike the read error above.
	EXPECT_EQ(message.Unflatten(&shortStream), B_BAD_DATA);
}


TEST(BMessageTest, FlattenReportsShortWrites)
{
	BMessage message = FullMessage();
	TrickleIO shortWrite({}, 1, 10);
	EXPECT_EQ(message.Flatten(&shortWrite), B_IO_ERROR);

	// One byte too few must be reported, not cut off.
	std::vector<char> small(message.FlattenedSize() - 1);
	EXPECT_EQ(message.Flatten(small.data(), small.size()), B_BUFFER_OVERFLOW);

	// Too small even for the 20-byte header.
	char fixed[8];
	BMemoryIO full(fixed, sizeof(fixed));
	EXPECT_NE(message.Flatten(&full), B_OK);
}


// The fuzzer's seeds must stay valid as the format changes.
TEST(BMessageTest, CorpusSeedsAreValid)
{
	std::string source(__FILE__);
	// Uses the path the test was compiled from, so the source tree must still be there. The search
	// runs from the right, so a parent folder that is also called tests does no harm.
	std::string folder = source.substr(0, source.rfind("/tests/"))
		+ "/fuzz/corpus";
	DIR* dir = opendir(folder.c_str());
	ASSERT_NE(dir, nullptr) << folder;
	int frames = 0;
	int seeds = 0;
	while (struct dirent* entry = readdir(dir)) {
		// Skips the . and .. entries along with hidden files.
		if (entry->d_name[0] == '.')
			continue;
		std::ifstream file(folder + "/" + entry->d_name, std::ios::binary);
		std::stringstream bytes;
		bytes << file.rdbuf();
		std::string flat = bytes.str();
		BMessage message;
		ASSERT_EQ(message.Unflatten(flat.data(), flat.size()), B_OK)
			<< entry->d_name;
		// A seed must be exactly what Flatten writes today. One that can be read but is encoded
		// differently fails here.
		std::vector<char> again = Flat(message);
		EXPECT_EQ(std::string(again.begin(), again.end()), flat);
		seeds++;
		// Seeds with this prefix must have the shape of FrameFile: what 0 and a single rect field.
		if (strncmp(entry->d_name, "frame-", 6) == 0) {
			BRect frame;
			EXPECT_EQ(message.what, 0u);
			EXPECT_EQ(message.CountNames(B_ANY_TYPE), 1);
			EXPECT_EQ(message.FindRect("winframe", &frame), B_OK);
			frames++;
		}
	}
	closedir(dir);
	// Without a minimum, an empty folder would pass because the loop checks nothing.
	EXPECT_GE(seeds, 5);
	EXPECT_GE(frames, 1);
}

}
