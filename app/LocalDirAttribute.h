#ifndef LOCAL_DIR_ATTRIBUTE_H
#define LOCAL_DIR_ATTRIBUTE_H

#include <Entry.h>
#include <String.h>

// The local directory, kept as a string attribute on the program's own
// executable file: the text and one NUL; no attribute means none.
class LocalDirAttribute {
public:
	static const int32 kReadLimit = 4095;

	LocalDirAttribute(const char* name);

	// Leaves the destination unchanged when there is nothing to read.
	status_t Read(const entry_ref& ref, BString& destination) const;
	// Stores a non-empty text, removes the attribute for an empty one;
	// a failed or short write sounds the beep.
	status_t Write(const entry_ref& ref, const char* text) const;

private:
	const char* fName;
};

#endif
