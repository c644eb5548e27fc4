#ifndef _B_STRING_H
#define _B_STRING_H

#include <SupportDefs.h>

// A byte string. Offsets and lengths count bytes; the text may hold any
// byte but NUL. String() never returns null.
class BString {
public:
	BString();
	BString(const char* string);
	BString(const char* string, int32 maxLength);
	BString(const BString& other);
	BString(BString&& other);
	~BString();

	const char* String() const;
	int32 Length() const;
	char ByteAt(int32 index) const;
	char operator[](int32 index) const { return ByteAt(index); }

	BString& operator=(const BString& other);
	BString& operator=(BString&& other);
	BString& operator=(const char* string);
	BString& SetTo(const char* string);
	BString& SetTo(const char* string, int32 maxLength);
	BString& Adopt(BString& from);

	BString& operator+=(const BString& string);
	BString& operator+=(const char* string);
	BString& operator+=(char c);
	BString& Append(const BString& string);
	BString& Append(const char* string);
	BString& Append(const char* string, int32 length);
	BString& Append(char c, int32 count);
	BString& Prepend(const char* string);
	BString& Prepend(const BString& string);
	BString& Prepend(const char* string, int32 length);
	BString& Insert(const char* string, int32 position);
	BString& Insert(const char* string, int32 length, int32 position);

	// Keeps the first newLength bytes; lazy keeps the allocation.
	BString& Truncate(int32 newLength, bool lazy = true);
	BString& Remove(int32 from, int32 length);
	BString& RemoveFirst(const char* string);
	BString& RemoveAll(const char* string);
	BString& MoveInto(BString& into, int32 from, int32 length);
	BString& CopyInto(BString& into, int32 from, int32 length) const;

	// Occurrences are found left to right in the text as it stood before
	// the call and do not overlap; replaced text is not searched again.
	BString& ReplaceFirst(const char* replaceThis, const char* withThis);
	BString& ReplaceAll(const char* replaceThis, const char* withThis,
		int32 fromOffset = 0);
	BString& IReplaceAll(const char* replaceThis, const char* withThis,
		int32 fromOffset = 0);
	BString& ReplaceAll(char replaceThis, char withThis,
		int32 fromOffset = 0);

	// Byte offset of the first occurrence, or B_ERROR.
	int32 FindFirst(const char* string) const;
	int32 FindFirst(const char* string, int32 fromOffset) const;
	int32 FindFirst(char c) const;
	int32 FindFirst(char c, int32 fromOffset) const;
	int32 FindLast(const char* string) const;
	int32 FindLast(const char* string, int32 beforeOffset) const;
	int32 FindLast(char c) const;
	int32 FindLast(char c, int32 beforeOffset) const;
	int32 IFindFirst(const char* string) const;

	int Compare(const char* string) const;
	int Compare(const BString& string) const;
	int ICompare(const char* string) const;
	int ICompare(const BString& string) const;
	bool operator==(const char* string) const;
	bool operator==(const BString& string) const;
	bool operator!=(const char* string) const { return !(*this == string); }
	bool operator!=(const BString& string) const { return !(*this == string); }
	bool operator<(const BString& string) const;

	BString& ToLower();
	BString& ToUpper();

	// Appends the decimal digits of a number.
	BString& operator<<(const char* string);
	BString& operator<<(const BString& string);
	BString& operator<<(char c);
	BString& operator<<(int32 value);
	BString& operator<<(uint32 value);
	BString& operator<<(int64 value);
	BString& operator<<(uint64 value);
	BString& operator<<(float value);

	// Direct write access to at most maxLength bytes; UnlockBuffer takes
	// the new length, or the length up to the first NUL when it is -1.
	char* LockBuffer(int32 maxLength);
	BString& UnlockBuffer(int32 length = -1);

private:
	bool _Reserve(int32 capacity);
	BString& _Splice(int32 from, int32 removeLength, const char* insert,
		int32 insertLength);
	BString& _ReplaceAll(const char* replaceThis, const char* withThis,
		int32 fromOffset, bool ignoreCase);

	char* fData;
	int32 fLength;
	int32 fCapacity;
};

bool operator==(const char* string, const BString& other);

#endif
