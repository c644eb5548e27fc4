#include "LocalDirSetting.h"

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
	if (status == B_NAME_TOO_LONG)
		_TellTooLong(executable, false);
	return status;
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
