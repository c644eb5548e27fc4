/*
 * Keeps a byte string in one heap block, with its length and capacity counted without the closing
 * NUL. Edits that can change the length mostly go through _Splice, which replaces a range and gets
 * its room from _Reserve; appending, inserting, assigning and removing differ only in the range
 * and text they pass. An edit that cannot get its memory leaves the text as it was and reports
 * nothing. Searches return a byte offset or the negative B_ERROR. A string that never allocated
 * has null data and reads as "".
 */
#include <String.h>

#include <ctype.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

static const char kEmpty[] = "";


static inline const char*
Safe(const char* string)
{
	return string != NULL ? string : kEmpty;
}


static inline int32
Clamp(int32 value, int32 low, int32 high)
{
	return value < low ? low : (value > high ? high : value);
}


// Stops at the NUL or at maxLength, whichever comes first, so the text needs no NUL within that
// bound: "hello" with 3 gives 3, "hi" with 10 gives 2.
static inline int32
BoundedLength(const char* string, int32 maxLength)
{
	if (string == NULL || maxLength <= 0)
		return 0;
	return (int32)strnlen(string, maxLength);
}


static inline int32
StringLength(const char* string)
{
	if (string == NULL)
		return 0;
	size_t length = strlen(string);
	// The cap is a length that _Splice refuses, so a huge text is turned down instead of wrapping
	// to a small or negative int32.
	return length > INT32_MAX - 1 ? INT32_MAX - 1 : (int32)length;
}


static inline bool
SameIgnoringCase(const char* a, const char* b, int32 length)
{
	for (int32 i = 0; i < length; i++) {
		// The casts matter: tolower is undefined for a negative char other than EOF, and bytes
		// above 127 are negative where char is signed.
		if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i]))
			return false;
	}
	return true;
}


BString::BString()
	:
	fData(NULL),
	fLength(0),
	fCapacity(0)
{
}


BString::BString(const char* string)
	:
	BString()
{
	SetTo(string);
}


BString::BString(const char* string, int32 maxLength)
	:
	BString()
{
	SetTo(string, maxLength);
}


BString::BString(const BString& other)
	:
	BString()
{
	_Splice(0, 0, other.String(), other.fLength);
}


BString::BString(BString&& other)
	:
	fData(other.fData),
	fLength(other.fLength),
	fCapacity(other.fCapacity)
{
	// The source gives up the block, or both destructors would free it.
	other.fData = NULL;
	other.fLength = 0;
	other.fCapacity = 0;
}


BString::~BString()
{
	free(fData);
}


// Never null. The pointer is good only until the next change, which may move or free the block.
const char*
BString::String() const
{
	return fData != NULL ? fData : kEmpty;
}


int32
BString::Length() const
{
	return fLength;
}


char
BString::ByteAt(int32 index) const
{
	if (index < 0 || index >= fLength)
		return '\0';
	return fData[index];
}


BString&
BString::operator=(const BString& other)
{
	if (this != &other)
		_Splice(0, fLength, other.String(), other.fLength);
	return *this;
}


BString&
BString::operator=(BString&& other)
{
	if (this != &other) {
		free(fData);
		fData = other.fData;
		fLength = other.fLength;
		fCapacity = other.fCapacity;
		other.fData = NULL;
		other.fLength = 0;
		other.fCapacity = 0;
	}
	return *this;
}


BString&
BString::operator=(const char* string)
{
	return SetTo(string);
}


BString&
BString::SetTo(const char* string)
{
	return _Splice(0, fLength, string, StringLength(string));
}


BString&
BString::SetTo(const char* string, int32 maxLength)
{
	return _Splice(0, fLength, string, BoundedLength(string, maxLength));
}


// Takes over the block of from without copying and leaves from empty.
BString&
BString::Adopt(BString& from)
{
	if (&from != this)
		*this = static_cast<BString&&>(from);
	return *this;
}


BString&
BString::operator+=(const BString& string)
{
	return Append(string);
}


BString&
BString::operator+=(const char* string)
{
	return Append(string);
}


BString&
BString::operator+=(char c)
{
	return Append(c, 1);
}


BString&
BString::Append(const BString& string)
{
	return _Splice(fLength, 0, string.String(), string.fLength);
}


BString&
BString::Append(const char* string)
{
	return _Splice(fLength, 0, string, StringLength(string));
}


BString&
BString::Append(const char* string, int32 length)
{
	return _Splice(fLength, 0, string, BoundedLength(string, length));
}


// A NUL is refused because the length would then count bytes that C string calls cannot see.
BString&
BString::Append(char c, int32 count)
{
	if (c == '\0' || count <= 0)
		return *this;
	std::string run(count, c);
	return _Splice(fLength, 0, run.data(), count);
}


BString&
BString::Prepend(const char* string)
{
	return _Splice(0, 0, string, StringLength(string));
}


BString&
BString::Prepend(const BString& string)
{
	return _Splice(0, 0, string.String(), string.fLength);
}


BString&
BString::Prepend(const char* string, int32 length)
{
	return _Splice(0, 0, string, BoundedLength(string, length));
}


// A position outside the text goes to the nearer end: in "ab", -1 inserts at the front and 99 at
// the back.
BString&
BString::Insert(const char* string, int32 position)
{
	return _Splice(Clamp(position, 0, fLength), 0, string,
		StringLength(string));
}


BString&
BString::Insert(const char* string, int32 length, int32 position)
{
	return _Splice(Clamp(position, 0, fLength), 0, string,
		BoundedLength(string, length));
}


// Can only shorten. A lazy cut keeps the capacity for later growth; otherwise the block is reduced
// to fit, and if that fails the larger one stays in use.
BString&
BString::Truncate(int32 newLength, bool lazy)
{
	if (newLength < 0)
		newLength = 0;
	if (newLength >= fLength)
		return *this;
	fLength = newLength;
	fData[fLength] = '\0';
	if (!lazy) {
		char* shrunk = (char*)realloc(fData, fLength + 1);
		if (shrunk != NULL) {
			fData = shrunk;
			fCapacity = fLength;
		}
	}
	return *this;
}


BString&
BString::Remove(int32 from, int32 length)
{
	// The part of the range before the start is dropped, not shifted: Remove(-2, 5) on "abcdef"
	// takes 3 bytes and leaves "def".
	if (from < 0) {
		length += from;
		from = 0;
	}
	if (length <= 0 || from >= fLength)
		return *this;
	return _Splice(from, min_c(length, fLength - from), NULL, 0);
}


BString&
BString::RemoveFirst(const char* string)
{
	return ReplaceFirst(string, NULL);
}


BString&
BString::RemoveAll(const char* string)
{
	return ReplaceAll(string, NULL, 0);
}


BString&
BString::MoveInto(BString& into, int32 from, int32 length)
{
	// Moving into itself keeps just the range. Without this case the Remove below would cut into
	// the result.
	if (&into == this) {
		BString copy;
		CopyInto(copy, from, length);
		return into.Adopt(copy);
	}
	CopyInto(into, from, length);
	Remove(from, length);
	return into;
}


BString&
BString::CopyInto(BString& into, int32 from, int32 length) const
{
	if (from < 0) {
		length += from;
		from = 0;
	}
	// A range that misses the text empties the target rather than leaving its old content.
	if (length <= 0 || from >= fLength) {
		into.Truncate(0);
		return into;
	}
	length = min_c(length, fLength - from);
	// The range is copied out first, as source and target are the same block.
	if (&into == this) {
		BString copy(fData + from, length);
		return into.Adopt(copy);
	}
	return into.SetTo(fData + from, length);
}


BString&
BString::ReplaceFirst(const char* replaceThis, const char* withThis)
{
	int32 fromLength = StringLength(replaceThis);
	// An empty search text would match at offset 0, so it is treated as nothing to replace. A null
	// withThis removes the match.
	if (fromLength == 0)
		return *this;
	int32 found = FindFirst(replaceThis);
	if (found < 0)
		return *this;
	return _Splice(found, fromLength, withThis, StringLength(withThis));
}


BString&
BString::ReplaceAll(const char* replaceThis, const char* withThis,
	int32 fromOffset)
{
	return _ReplaceAll(replaceThis, withThis, fromOffset, false);
}


BString&
BString::IReplaceAll(const char* replaceThis, const char* withThis,
	int32 fromOffset)
{
	return _ReplaceAll(replaceThis, withThis, fromOffset, true);
}


BString&
BString::ReplaceAll(char replaceThis, char withThis, int32 fromOffset)
{
	// Works in place since the length stays the same; writing a NUL would end the text early for C
	// string calls.
	if (replaceThis == '\0' || withThis == '\0')
		return *this;
	for (int32 i = max_c(fromOffset, 0); i < fLength; i++) {
		if (fData[i] == replaceThis)
			fData[i] = withThis;
	}
	return *this;
}


int32
BString::FindFirst(const char* string) const
{
	return FindFirst(string, 0);
}


int32
BString::FindFirst(const char* string, int32 fromOffset) const
{
	if (fromOffset < 0)
		fromOffset = 0;
	// An offset equal to the length is allowed, and there an empty or null search text still
	// matches.
	if (fromOffset > fLength)
		return B_ERROR;
	const char* found = strstr(String() + fromOffset, Safe(string));
	return found != NULL ? (int32)(found - String()) : B_ERROR;
}


int32
BString::FindFirst(char c) const
{
	return FindFirst(c, 0);
}


int32
BString::FindFirst(char c, int32 fromOffset) const
{
	if (c == '\0')
		return B_ERROR;
	for (int32 i = max_c(fromOffset, 0); i < fLength; i++) {
		if (fData[i] == c)
			return i;
	}
	return B_ERROR;
}


int32
BString::FindLast(const char* string) const
{
	// One past the length, so that an empty search text can match at the very end.
	return FindLast(string, fLength + 1);
}


// The last occurrence that starts before beforeOffset.
int32
BString::FindLast(const char* string, int32 beforeOffset) const
{
	int32 length = StringLength(string);
	// The later start that satisfies both limits: before beforeOffset, and with room for the whole
	// match. Looking for "abc" in "abcabc" starts at 3; with beforeOffset 3 it starts at 2 and
	// finds 0. A search text longer than the string starts below zero and skips the loop.
	int32 start = min_c(beforeOffset - 1, fLength - length);
	for (int32 i = start; i >= 0; i--) {
		if (memcmp(String() + i, Safe(string), length) == 0)
			return i;
	}
	return B_ERROR;
}


int32
BString::FindLast(char c) const
{
	return FindLast(c, fLength);
}


int32
BString::FindLast(char c, int32 beforeOffset) const
{
	if (c == '\0')
		return B_ERROR;
	for (int32 i = min_c(beforeOffset, fLength) - 1; i >= 0; i--) {
		if (fData[i] == c)
			return i;
	}
	return B_ERROR;
}


int32
BString::IFindFirst(const char* string) const
{
	int32 length = StringLength(string);
	for (int32 i = 0; i + length <= fLength; i++) {
		if (SameIgnoringCase(String() + i, Safe(string), length))
			return i;
	}
	return B_ERROR;
}


// Orders by bytes, and a null string compares as an empty one.
int
BString::Compare(const char* string) const
{
	return strcmp(String(), Safe(string));
}


int
BString::Compare(const BString& string) const
{
	return strcmp(String(), string.String());
}


int
BString::ICompare(const char* string) const
{
	return strcasecmp(String(), Safe(string));
}


int
BString::ICompare(const BString& string) const
{
	return strcasecmp(String(), string.String());
}


bool
BString::operator==(const char* string) const
{
	return Compare(string) == 0;
}


bool
BString::operator==(const BString& string) const
{
	// Unequal lengths settle it without reading the text.
	return fLength == string.fLength && Compare(string) == 0;
}


bool
BString::operator<(const BString& string) const
{
	return Compare(string) < 0;
}


// Works byte by byte, so a character of several bytes is not converted as a unit.
BString&
BString::ToLower()
{
	for (int32 i = 0; i < fLength; i++)
		fData[i] = tolower((unsigned char)fData[i]);
	return *this;
}


BString&
BString::ToUpper()
{
	for (int32 i = 0; i < fLength; i++)
		fData[i] = toupper((unsigned char)fData[i]);
	return *this;
}


BString&
BString::operator<<(const char* string)
{
	return Append(string);
}


BString&
BString::operator<<(const BString& string)
{
	return Append(string);
}


BString&
BString::operator<<(char c)
{
	return Append(c, 1);
}


template<typename Value>
static BString&
AppendFormatted(BString& string, const char* format, Value value)
{
	char text[64];
	snprintf(text, sizeof(text), format, value);
	return string.Append(text);
}


// Written by hand rather than through the C library's formatter, which a
// short-lived program would page in for the first number it writes.
static BString&
AppendDecimal(BString& string, uint64 magnitude, bool negative)
{
	// Enough for the 20 digits of the largest uint64 and a sign. Digits come out lowest first, so
	// the text is filled from its end; no NUL is needed because its length is passed along.
	char text[24];
	char* end = text + sizeof(text);
	char* start = end;
	// Runs at least once, so that zero is written as "0".
	do {
		*--start = (char)('0' + magnitude % 10);
		magnitude /= 10;
	} while (magnitude != 0);
	if (negative)
		*--start = '-';
	return string.Append(start, (int32)(end - start));
}


static BString&
AppendSigned(BString& string, int64 value)
{
	// Negated as unsigned, so that the most negative value has its digits.
	return value < 0 ? AppendDecimal(string, 0 - (uint64)value, true)
		: AppendDecimal(string, (uint64)value, false);
}


BString&
BString::operator<<(int32 value)
{
	return AppendSigned(*this, value);
}


BString&
BString::operator<<(uint32 value)
{
	return AppendDecimal(*this, value, false);
}


BString&
BString::operator<<(int64 value)
{
	return AppendSigned(*this, value);
}


BString&
BString::operator<<(uint64 value)
{
	return AppendDecimal(*this, value, false);
}


// Always two decimals, so 1.5 is written as "1.50".
BString&
BString::operator<<(float value)
{
	return AppendFormatted(*this, "%.2f", value);
}


// Hands out the text for direct writing, with room for at least maxLength bytes and a NUL, or null
// when memory runs out. The length is stale until UnlockBuffer sets it.
char*
BString::LockBuffer(int32 maxLength)
{
	if (maxLength < fLength)
		maxLength = fLength;
	if (!_Reserve(maxLength))
		return NULL;
	return fData;
}


BString&
BString::UnlockBuffer(int32 length)
{
	if (fData == NULL) {
		fLength = 0;
		return *this;
	}
	// A negative length means the text ends at its NUL, and a given length is still cut at an
	// earlier NUL. With "hello" in the buffer, -1 gives 5 and 3 gives 3.
	if (length < 0 || length > fCapacity)
		length = (int32)strnlen(fData, fCapacity);
	else
		length = (int32)strnlen(fData, length);
	fLength = length;
	fData[fLength] = '\0';
	return *this;
}


// Makes room for capacity bytes and the NUL; the text stays as it is.
bool
BString::_Reserve(int32 capacity)
{
	if (capacity < 0 || capacity == INT32_MAX)
		return false;
	// The null test matters for capacity 0: a new string still needs a block to hold its NUL.
	if (fData != NULL && capacity <= fCapacity)
		return true;
	// Doubling keeps repeated appends cheap: from capacity 10, a need of 12 gets 20 and a need of
	// 40 gets 40. Near the int32 limit it stops at the largest capacity allowed.
	int32 grown = fCapacity < INT32_MAX / 2 ? fCapacity * 2 : INT32_MAX - 1;
	int32 newCapacity = max_c(capacity, grown);
	char* data = (char*)realloc(fData, (size_t)newCapacity + 1);
	if (data == NULL)
		return false;
	if (fData == NULL)
		data[0] = '\0';
	fData = data;
	fCapacity = newCapacity;
	return true;
}


// Replaces removeLength bytes at from with insertLength bytes of insert,
// which may point into this string's own text.
BString&
BString::_Splice(int32 from, int32 removeLength, const char* insert,
	int32 insertLength)
{
	if (insert == NULL)
		insertLength = 0;
	// Growing may move the block and memmove shifts its bytes, so text from inside it is copied
	// before either happens.
	if (fData != NULL && insert >= fData && insert <= fData + fCapacity) {
		std::string copy(insert, insertLength);
		return _Splice(from, removeLength, copy.data(), insertLength);
	}
	// Summed in 64 bits so that it cannot overflow before the limit is tested.
	int64 newLength = (int64)fLength - removeLength + insertLength;
	if (newLength >= INT32_MAX - 1 || !_Reserve((int32)newLength))
		return *this;
	// The tail moves before the new text is written, or it would be overwritten when the text
	// grows. Putting "hi" over "hello" in "hello world" moves the 6 bytes of " world" from 5 to 2,
	// for a length of 8.
	int32 tail = fLength - from - removeLength;
	memmove(fData + from + insertLength, fData + from + removeLength, tail);
	if (insertLength > 0)
		memcpy(fData + from, insert, insertLength);
	fLength = (int32)newLength;
	fData[fLength] = '\0';
	return *this;
}


BString&
BString::_ReplaceAll(const char* replaceThis, const char* withThis,
	int32 fromOffset, bool ignoreCase)
{
	int32 fromLength = StringLength(replaceThis);
	// The offset test also catches an empty string, whose data may be null below.
	if (fromLength == 0 || fromOffset >= fLength)
		return *this;
	if (fromOffset < 0)
		fromOffset = 0;
	const char* to = Safe(withThis);
	int32 toLength = StringLength(withThis);

	// Built apart from the text, so a replacement is not searched again and both arguments may
	// point into this string. Matches are taken from the left without overlap: replacing "aa" by
	// "b" in "aaa" gives "ba".
	std::string result(fData, fromOffset);
	bool replaced = false;
	int32 i = fromOffset;
	while (i < fLength) {
		bool match = i + fromLength <= fLength
			&& (ignoreCase ? SameIgnoringCase(fData + i, replaceThis, fromLength)
				: memcmp(fData + i, replaceThis, fromLength) == 0);
		if (match) {
			result.append(to, toLength);
			i += fromLength;
			replaced = true;
		} else
			result.push_back(fData[i++]);
	}
	// Without a match the block is left untouched.
	if (replaced && result.size() < (size_t)INT32_MAX - 1)
		_Splice(0, fLength, result.data(), (int32)result.size());
	return *this;
}


bool
operator==(const char* string, const BString& other)
{
	return other == string;
}
