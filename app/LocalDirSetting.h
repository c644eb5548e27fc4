#ifndef LOCAL_DIR_SETTING_H
#define LOCAL_DIR_SETTING_H

#include <Entry.h>
#include <String.h>

#include "HandlerProfile.h"

class BNode;
class BPath;

// The local directory: the text and one NUL, kept as an attribute on the
// program's own executable file; no attribute means none. A user who may
// not write that file, as with a program installed for all users, keeps
// the same bytes in a file of their own, "local-dir" in the program's
// settings folder; until there is one, the executable's attribute serves
// as the default.
class LocalDirSetting {
public:
	static const int32 kReadLimit = 4095;

	LocalDirSetting(const HandlerProfile& profile);

	// Leaves the destination unchanged when there is nothing to read.
	status_t Read(const entry_ref& executable, BString& destination) const;
	// Stores a non-empty text, removes the value for an empty one; a
	// failed or short write sounds the beep.
	status_t Write(const entry_ref& executable, const char* text) const;

	// Whether this user's value is kept in the user's own file, and where
	// that file is.
	bool IsKeptPerUser(const entry_ref& executable) const;
	status_t GetUserFile(BPath& path) const;

private:
	bool _KeptPerUser(const BNode& executable) const;
	void _TellNotKept(const entry_ref& executable, bool perUser,
		status_t status, const BString& reason) const;
	status_t _ReadAttribute(const BNode& executable,
		BString& destination) const;
	status_t _ReadUserFile(BString& destination) const;
	status_t _WriteAttribute(BNode& executable, const BString& text) const;
	status_t _WriteUserFile(const BString& text, BString& reason) const;

	const HandlerProfile& fProfile;
};

#endif
