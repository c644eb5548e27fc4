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
// as the default. Where neither gives a value, the administrator's file
// of the same name and format in the system's settings folders
// ($XDG_CONFIG_DIRS, /etc/xdg) does, which a package upgrade leaves
// alone: a full path (or ~, ~/...) that counts only where no one but root
// and the user could have written it.
class LocalDirSetting {
public:
	// The longest text kept, what can be a folder's name. A longer
	// value, stored by some other means, is not used, not even in part:
	// its first bytes may name another folder.
	static const int32 kMaxLength = 4095;

	LocalDirSetting(const HandlerProfile& profile);

	// Leaves the destination unchanged when there is nothing to read, or
	// only a value too long to use, which standard error is told of once.
	// The user's own value too long, the executable's default is used.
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
	void _TellTooLong(const entry_ref& executable, bool perUser) const;
	BString _Place(const entry_ref& executable, bool perUser) const;
	status_t _ReadAttribute(const BNode& executable,
		BString& destination) const;
	status_t _ReadUserFile(BString& destination) const;
	status_t _ReadAdministratorsFile(BString& destination) const;
	status_t _WriteAttribute(BNode& executable, const BString& text) const;
	status_t _WriteUserFile(const BString& text, BString& reason) const;

	const HandlerProfile& fProfile;
};

#endif
