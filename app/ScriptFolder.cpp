#include "ScriptFolder.h"

#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>

#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <ReportError.h>

// Scripts are read by the shell, never executed, and by nobody else.
static const mode_t kFolderPermissions = S_IRWXU;
static const mode_t kScriptPermissions = S_IRUSR | S_IWUSR;
// Numbers past this many digits are names of somebody else's.
static const int32 kMaxDigits = 18;


ScriptFolder::ScriptFolder(const char* programName, const char* folderName)
	:
	fProgramName(programName),
	fFolderName(folderName),
	fNextNumber(0)
{
}


status_t
ScriptFolder::Prepare()
{
	BPath parent;
	status_t status = find_directory(B_COMMON_TEMP_DIRECTORY, &parent, true,
		NULL);
	if (status == B_NOT_ALLOWED && parent.InitCheck() == B_OK) {
		_Tell("no folder for launch scripts: %s is not a private folder of "
			"yours; it must be your own folder, not a link, closed to others "
			"(chmod 700 %s)", parent.Path(), parent.Path());
		return B_ERROR;
	}
	if (status != B_OK) {
		if (parent.InitCheck() == B_OK)
			_Tell("no folder for launch scripts: cannot make %s: %s",
				parent.Path(), status_text(status));
		else
			_Tell("no folder for launch scripts: %s", status_text(status));
		return B_ERROR;
	}

	BDirectory parentFolder;
	status = _Open(parent, parentFolder);
	if (status != B_OK)
		return status;
	return _CheckPrivate(parentFolder);
}


status_t
ScriptFolder::Write(const BString& text, BPath& scriptPath)
{
	BFile file;
	BString name;
	status_t status = _CreateLowestFree(file, name);
	if (status != B_OK) {
		if (status == B_PERMISSION_DENIED)
			_Tell("cannot create a launch script in %s: %s; give yourself "
				"write access: chmod 700 %s", fPath.Path(),
				status_text(status), fPath.Path());
		else
			_Tell("cannot create a launch script in %s: %s%s", fPath.Path(),
				status_text(status),
				status == B_DEVICE_FULL ? "; free some space there" : "");
		return status;
	}

	scriptPath.SetTo(&fDirectory, name.String(), false);
	status = _WriteWhole(file, text);
	if (status != B_OK) {
		BEntry(&fDirectory, name.String()).Remove();
		_Tell("cannot write the launch script %s in full: %s; it was "
			"removed%s", scriptPath.Path(), status_text(status),
			status == B_DEVICE_FULL ? "; free some space there" : "");
		return status;
	}
	return B_OK;
}


// Made in one step with its final permissions; an entry already there is
// taken only when it is a folder itself, not a link to one.
status_t
ScriptFolder::_Open(const BPath& parent, BDirectory& parentFolder)
{
	status_t status = fPath.SetTo(parent.Path(), fFolderName, false);
	if (status != B_OK) {
		_Tell("no folder for launch scripts in %s: %s", parent.Path(),
			status_text(status));
		return status;
	}
	status = parentFolder.SetTo(parent.Path());
	if (status != B_OK) {
		_Tell("no folder for launch scripts: cannot open %s: %s",
			parent.Path(), status_text(status));
		return status;
	}

	status = parentFolder.CreateDirectory(fFolderName, NULL,
		kFolderPermissions);
	if (status != B_OK && status != B_FILE_EXISTS) {
		_Tell("cannot create the script folder %s: %s", fPath.Path(),
			status_text(status));
		return status;
	}

	BEntry entry(fPath.Path(), false);
	if (entry.IsSymLink()) {
		_Tell("the script folder %s is a link; remove the link so that a "
			"private folder can take its place", fPath.Path());
		return B_ERROR;
	}
	if (!entry.IsDirectory()) {
		_Tell("the script folder %s is not a folder; move it away so that "
			"a private folder can take its place", fPath.Path());
		return B_ERROR;
	}
	status = fDirectory.SetTo(fPath.Path());
	if (status != B_OK) {
		_Tell("cannot open the script folder %s: %s", fPath.Path(),
			status_text(status));
		return status;
	}
	return B_OK;
}


// Owned by whoever owns the temporary folder, which is the user, and
// closed to the group and to others alike: a script that anybody else
// could read, add to or swap would run as the user.
status_t
ScriptFolder::_CheckPrivate(const BDirectory& parentFolder) const
{
	uid_t owner;
	uid_t user;
	mode_t permissions;
	status_t status = fDirectory.GetOwner(&owner);
	if (status == B_OK)
		status = parentFolder.GetOwner(&user);
	if (status == B_OK)
		status = fDirectory.GetPermissions(&permissions);
	if (status != B_OK) {
		_Tell("cannot check the script folder %s: %s", fPath.Path(),
			status_text(status));
		return status;
	}

	if (owner != user) {
		_Tell("the script folder %s belongs to another user (uid %u); it "
			"must be yours: have it removed and start again",
			fPath.Path(), (unsigned)owner);
		return B_NOT_ALLOWED;
	}
	if ((permissions & (S_IRWXG | S_IRWXO)) != 0) {
		_Tell("the script folder %s is open to other users (mode %03o); "
			"make it private: chmod 700 %s", fPath.Path(),
			(unsigned)(permissions & 0777), fPath.Path());
		return B_NOT_ALLOWED;
	}
	return B_OK;
}


// The lowest number that no entry has. The folder is read once per run,
// at the first script: later scripts take the next free numbers after
// the last one given, so that a run's cost grows with its URLs alone. An
// entry that appears meanwhile, maybe made by another instance, is never
// opened: the creation fails and the search goes on past it.
status_t
ScriptFolder::_CreateLowestFree(BFile& file, BString& name)
{
	if (fNextNumber == 0) {
		_ReadTakenNumbers(fTaken);
		fNextNumber = 1;
	}
	for (;; fNextNumber++) {
		if (fNextNumber < (int64)fTaken.size() && fTaken[fNextNumber])
			continue;
		name.Truncate(0);
		name << fNextNumber;
		status_t status = fDirectory.CreateFile(name.String(), &file, true,
			kScriptPermissions);
		if (status != B_FILE_EXISTS) {
			if (status == B_OK)
				fNextNumber++;
			return status;
		}
	}
}


// With n numbered entries the lowest free number is at most n + 1, so
// only the numbers up to that one are marked.
void
ScriptFolder::_ReadTakenNumbers(std::vector<bool>& taken)
{
	std::vector<int64> numbers;
	alignas(struct dirent) char buffer[32768];
	struct dirent* entries = (struct dirent*)buffer;
	int32 count;
	fDirectory.Rewind();
	while ((count = fDirectory.GetNextDirents(entries, sizeof(buffer)))
			> 0) {
		const char* record = buffer;
		for (int32 i = 0; i < count; i++) {
			const struct dirent* entry = (const struct dirent*)record;
			int64 number = _NumberOf(entry->d_name);
			if (number > 0)
				numbers.push_back(number);
			record += entry->d_reclen;
		}
	}

	taken.assign(numbers.size() + 2, false);
	for (int64 number : numbers) {
		if (number < (int64)taken.size())
			taken[number] = true;
	}
}


// The number a script of this name has, written as scripts are named
// (decimal, no sign, no leading zero), or -1.
int64
ScriptFolder::_NumberOf(const char* name)
{
	if (name[0] < '1' || name[0] > '9')
		return -1;
	int64 number = 0;
	for (int32 i = 0; name[i] != '\0'; i++) {
		if (name[i] < '0' || name[i] > '9' || i == kMaxDigits)
			return -1;
		number = number * 10 + (name[i] - '0');
	}
	return number;
}


status_t
ScriptFolder::_WriteWhole(BFile& file, const BString& text)
{
	const char* bytes = text.String();
	int32 left = text.Length();
	while (left > 0) {
		ssize_t written = file.Write(bytes, left);
		if (written < 0)
			return written;
		if (written == 0)
			return B_IO_ERROR;
		bytes += written;
		left -= written;
	}
	return B_OK;
}


void
ScriptFolder::_Tell(const char* format, ...) const
{
	va_list args;
	va_start(args, format);
	va_list measure;
	va_copy(measure, args);
	int length = vsnprintf(NULL, 0, format, measure);
	va_end(measure);
	BString message;
	if (length >= 0) {
		char* buffer = message.LockBuffer(length + 1);
		vsnprintf(buffer, length + 1, format, args);
		message.UnlockBuffer(length);
	}
	va_end(args);
	report_error(fProgramName, message.String());
}
