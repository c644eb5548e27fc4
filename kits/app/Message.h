#ifndef _MESSAGE_H
#define _MESSAGE_H

#include <SupportDefs.h>
#include <TypeConstants.h>
#include <AppDefs.h>
#include <Rect.h>
#include <Entry.h>

class BDataIO;
class BString;
class BHandler;
class BLooper;

// A message: a code and named fields, each of one type and one or more
// items. Flatten writes a format of this host's own; Unflatten reads it
// back and rejects any damaged, truncated or hostile input with an error.
class BMessage {
public:
	// Part of the flat form along with the fields, but left alone by MakeEmpty.
	uint32 what;

	BMessage();
	// Not explicit, so a plain code converts to a message where one is expected.
	BMessage(uint32 what);
	BMessage(const BMessage& other);
	virtual ~BMessage();

	BMessage& operator=(const BMessage& other);

	status_t GetInfo(const char* name, type_code* typeFound,
		int32* countFound = NULL) const;
	status_t GetInfo(type_code type, int32 index, char** nameFound,
		type_code* typeFound, int32* countFound = NULL) const;
	int32 CountNames(type_code type) const;
	bool IsEmpty() const;
	bool HasSameData(const BMessage& other) const;
	void MakeEmpty();
	status_t RemoveName(const char* name);
	status_t RemoveData(const char* name, int32 index = 0);

	ssize_t FlattenedSize() const;
	status_t Flatten(char* buffer, ssize_t size) const;
	status_t Flatten(BDataIO* stream, ssize_t* size = NULL) const;
	// Both forms replace the whole content, also on failure, which leaves an empty message with a
	// what of 0.
	status_t Unflatten(const char* flatBuffer, ssize_t size);
	status_t Unflatten(BDataIO* stream);

	// isFixedSize counts only when the call creates the field; later items must then have the size
	// of the first. count guesses how many items will come and only reserves room.
	status_t AddData(const char* name, type_code type, const void* data,
		ssize_t numBytes, bool isFixedSize = true, int32 count = 1);
	status_t AddRect(const char* name, BRect rect);
	status_t AddPoint(const char* name, BPoint point);
	status_t AddString(const char* name, const char* string);
	status_t AddString(const char* name, const BString& string);
	status_t AddInt8(const char* name, int8 value);
	status_t AddInt16(const char* name, int16 value);
	status_t AddInt32(const char* name, int32 value);
	status_t AddUInt32(const char* name, uint32 value);
	status_t AddInt64(const char* name, int64 value);
	status_t AddBool(const char* name, bool value);
	status_t AddFloat(const char* name, float value);
	status_t AddDouble(const char* name, double value);
	status_t AddPointer(const char* name, const void* pointer);
	status_t AddRef(const char* name, const entry_ref* ref);
	status_t AddMessage(const char* name, const BMessage* message);

	status_t FindData(const char* name, type_code type, int32 index,
		const void** data, ssize_t* numBytes) const;
	status_t FindData(const char* name, type_code type, const void** data,
		ssize_t* numBytes) const;
	status_t FindRect(const char* name, int32 index, BRect* rect) const;
	status_t FindRect(const char* name, BRect* rect) const;
	status_t FindPoint(const char* name, int32 index, BPoint* point) const;
	status_t FindPoint(const char* name, BPoint* point) const;
	status_t FindString(const char* name, int32 index,
		const char** string) const;
	status_t FindString(const char* name, const char** string) const;
	status_t FindString(const char* name, int32 index, BString* string) const;
	status_t FindString(const char* name, BString* string) const;
	status_t FindInt8(const char* name, int8* value) const;
	status_t FindInt16(const char* name, int16* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindUInt32(const char* name, uint32* value) const;
	status_t FindInt64(const char* name, int64* value) const;
	status_t FindBool(const char* name, bool* value) const;
	status_t FindFloat(const char* name, float* value) const;
	status_t FindDouble(const char* name, double* value) const;
	status_t FindPointer(const char* name, void** pointer) const;
	status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
	status_t FindRef(const char* name, entry_ref* ref) const;
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(const char* name, int32 index,
		BMessage* message) const;

	bool HasData(const char* name, type_code type, int32 index = 0) const;
	bool HasString(const char* name, int32 index = 0) const;
	bool HasRect(const char* name, int32 index = 0) const;

private:
	friend class MessageFormat;
	friend struct MessagePrivate;

	// The handler a posted message was meant for, or null for the
	// looper's preferred handler.
	BHandler* _Target() const { return fTarget; }
	void _SetTarget(BHandler* target) { fTarget = target; }
	struct Field;
	struct Data;

	Field* _FindField(const char* name, type_code type) const;
	status_t _FindItem(const char* name, type_code type, int32 index,
		const void** data, ssize_t* size) const;

	// Owned by the message: made by each constructor, replaced on assignment, freed by the
	// destructor and not null in between.
	Data* fData;
	// Null in a new or copied message; assignment leaves the current value as it is.
	BHandler* fTarget;
};

#endif
