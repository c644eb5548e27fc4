#include "LocalDirSetting.h"

#include <stdio.h>
#include <string.h>

#include <atomic>

#include <Beep.h>
#include <Errors.h>
#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <Node.h>
#include <Path.h>
#include <ReplaceFile.h>
#include <ReportError.h>
#include <TypeConstants.h>

static const char* const kUserFileName = "local-dir";


// The file's bytes, at most the read limit and one more, to tell a value
// that is too long; only a regular file is read: a pipe in its place would
// hold the program up.
static status_t
ReadSmallFile(const char* path, char* buffer, size_t size, ssize_t& length)
{
	BFile file(path, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;
	if (!file.IsFile())
		return B_ENTRY_NOT_FOUND;
	length = file.ReadAt(0, buffer, size);
	return length < 0 ? (status_t)length : B_OK;
}


// Why an administrator's value cannot serve as every user's folder, or
// NULL when it can: it must be a full path, or start at the home folder.
static const char*
InvalidDefault(const char* text, ssize_t length, size_t limit)
{
	size_t textLength = strnlen(text, length);
	if ((size_t)length > limit && textLength == (size_t)length)
		return "it is longer than 4095 bytes";
	if (textLength == 0)
		return "it is empty";
	for (size_t i = 0; i < textLength; i++) {
		if ((unsigned char)text[i] < 0x20 || text[i] == 0x7f)
			return "it holds a line break or another control character";
	}
	if (text[0] != '/' && strcmp(text, "~") != 0 && strncmp(text, "~/", 2) != 0)
		return "it is not a full path";
	return NULL;
}


// The text ends at the first NUL of what was read, or after it all;
// what was read holds one byte more than the longest text kept.
static status_t
TakeText(ssize_t bytesRead, char* buffer, BString& destination)
{
	if (bytesRead < 0)
		return bytesRead;
	if (strnlen(buffer, bytesRead) > (size_t)LocalDirSetting::kMaxLength)
		return B_NAME_TOO_LONG;
	buffer[bytesRead] = '\0';
	destination = buffer;
	return B_OK;
}


LocalDirSetting::LocalDirSetting(const HandlerProfile& profile)
	:
	fProfile(profile)
{
}


status_t
LocalDirSetting::Read(const entry_ref& executable, BString& destination)
	const
{
	BNode node(&executable);
	if (_KeptPerUser(node)) {
		status_t status = _ReadUserFile(destination);
		if (status == B_OK)
			return B_OK;
		if (status == B_NAME_TOO_LONG)
			_TellTooLong(executable, true);
	}
	status_t status = _ReadAttribute(node, destination);
	if (status == B_OK)
		return B_OK;
	if (status == B_NAME_TOO_LONG)
		_TellTooLong(executable, false);
	return _ReadAdministratorsFile(destination);
}


status_t
LocalDirSetting::Write(const entry_ref& executable, const char* text) const
{
	BNode node(&executable);
	BString value(text);
	bool perUser = _KeptPerUser(node);
	BString reason;
	status_t status = perUser ? _WriteUserFile(value, reason)
		: _WriteAttribute(node, value);
	if (status != B_OK) {
		beep();
		_TellNotKept(executable, perUser, status, reason);
	}
	return status;
}


// The beep alone does not say which folder was lost.
void
LocalDirSetting::_TellNotKept(const entry_ref& executable, bool perUser,
	status_t status, const BString& reason) const
{
	BString message("cannot keep the Local dir ");
	message << _Place(executable, perUser) << ": "
		<< (reason.Length() > 0 ? reason.String() : status_text(status));
	report_error(fProfile.displayName, message.String());
}


// The application and the window's field both read the value: each
// place is named once a run.
void
LocalDirSetting::_TellTooLong(const entry_ref& executable, bool perUser)
	const
{
	static std::atomic<bool> sToldUserFile(false);
	static std::atomic<bool> sToldAttribute(false);
	if ((perUser ? sToldUserFile : sToldAttribute).exchange(true))
		return;
	BString message("the Local dir kept ");
	message << _Place(executable, perUser)
		<< " is longer than a folder name can be (more than " << kMaxLength
		<< " bytes), so it is not used; enter the folder again in the "
		"settings window";
	report_error(fProfile.displayName, message.String());
}


// "in" the user's own file, "on" the executable that carries it.
BString
LocalDirSetting::_Place(const entry_ref& executable, bool perUser) const
{
	BPath place;
	if (perUser)
		GetUserFile(place);
	else
		place.SetTo(&executable);
	BString text(perUser ? "in " : "on ");
	text << (place.Path() != NULL ? place.Path() : "");
	return text;
}


bool
LocalDirSetting::IsKeptPerUser(const entry_ref& executable) const
{
	return _KeptPerUser(BNode(&executable));
}


bool
LocalDirSetting::_KeptPerUser(const BNode& executable) const
{
	// A node that could not be opened does not count as per user, so the attribute is tried.
	return executable.InitCheck() == B_OK
		&& executable.CheckWriteAccess() != B_OK;
}


status_t
LocalDirSetting::GetUserFile(BPath& path) const
{
	BPath settings;
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &settings,
		false);
	if (status == B_OK)
		status = settings.Append(fProfile.settingsPath);
	// The last part of the settings path gives way to the file name: "a/b" leads to "a/local-dir"
	// below the user's settings folder.
	if (status == B_OK)
		status = settings.GetParent(&path);
	if (status == B_OK)
		status = path.Append(kUserFileName);
	return status;
}


status_t
LocalDirSetting::_ReadAttribute(const BNode& executable,
	BString& destination) const
{
	char buffer[kMaxLength + 2];
	return TakeText(executable.ReadAttr(fProfile.localDirAttribute,
		B_STRING_TYPE, 0, buffer, kMaxLength + 1), buffer, destination);
}


// Only a regular file is read: a pipe in its place would hold the
// program up.
status_t
LocalDirSetting::_ReadUserFile(BString& destination) const
{
	BPath path;
	status_t status = GetUserFile(path);
	if (status != B_OK)
		return status;
	BFile file(path.Path(), B_READ_ONLY);
	status = file.InitCheck();
	if (status != B_OK)
		return status;
	if (!file.IsFile())
		return B_ENTRY_NOT_FOUND;

	char buffer[kMaxLength + 2];
	return TakeText(file.ReadAt(0, buffer, kMaxLength + 1), buffer,
		destination);
}


// Not kept in the user's own places, so never written: only said why it
// does not count.
status_t
LocalDirSetting::_ReadAdministratorsFile(BString& destination) const
{
	BString relative(fProfile.settingsPath);
	int32 slash = relative.FindLast('/');
	if (slash < 0)
		return B_ENTRY_NOT_FOUND;
	relative.Truncate(slash + 1);
	relative << kUserFileName;

	BPath path;
	BString skipped;
	status_t status = find_common_settings_file(relative.String(), &path, &skipped);
	if (skipped.Length() > 0) {
		fprintf(stderr, "%s: the default Local dir does not count: %s\n",
			fProfile.displayName, skipped.String());
	}
	if (status != B_OK)
		return status;

	char buffer[kMaxLength + 2];
	ssize_t length = 0;
	status = ReadSmallFile(path.Path(), buffer, kMaxLength + 1, length);
	if (status != B_OK)
		return status;
	buffer[length] = '\0';
	const char* invalid = InvalidDefault(buffer, length, kMaxLength);
	if (invalid != NULL) {
		fprintf(stderr, "%s: ignored the default Local dir in %s: %s; write "
			"the folder's full path and a NUL byte there, as printf "
			"'/srv/ftp\\0' > %s does\n", fProfile.displayName, path.Path(),
			invalid, path.Path());
		return B_BAD_VALUE;
	}
	destination = buffer;
	return B_OK;
}


status_t
LocalDirSetting::_WriteAttribute(BNode& executable, const BString& text)
	const
{
	if (text.Length() == 0) {
		executable.RemoveAttr(fProfile.localDirAttribute);
		return B_OK;
	}
	ssize_t size = text.Length() + 1;
	ssize_t written = executable.WriteAttr(fProfile.localDirAttribute,
		B_STRING_TYPE, 0, text.String(), size);
	if (written == size)
		return B_OK;
	// A short write carries no error code of its own, so it is given one.
	return written < 0 ? (status_t)written : (status_t)B_IO_ERROR;
}


status_t
LocalDirSetting::_WriteUserFile(const BString& text, BString& reason) const
{
	BPath path;
	status_t status = GetUserFile(path);
	if (status != B_OK)
		return status;
	if (text.Length() == 0) {
		BEntry(path.Path()).Remove();
		return B_OK;
	}
	return replace_file(path.Path(), text.String(), text.Length() + 1,
		&reason);
}
