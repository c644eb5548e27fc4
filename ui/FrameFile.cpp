#include "FrameFile.h"

#include <string.h>

#include <DataIO.h>
#include <File.h>
#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>
#include <ReplaceFile.h>
#include <ReportError.h>
#include <String.h>

static const char* const kFrameField = "winframe";
static const off_t kLargestKnownFile = 256;


FrameFile::FrameFile(const char* programName, const char* settingsPath)
	:
	fProgramName(programName),
	fSettingsPath(settingsPath)
{
}


status_t
FrameFile::Read(BRect& frame, bool& found) const
{
	found = false;
	BPath path;
	BFile file;
	status_t status = _Path(path);
	if (status == B_OK)
		status = _Open(path, file);
	if (status != B_OK)
		return status;

	BMessage settings;
	status = settings.Unflatten(&file);
	if (status != B_OK)
		return status;
	found = settings.FindRect(kFrameField, &frame) == B_OK;
	return B_OK;
}


status_t
FrameFile::Write(BRect frame) const
{
	BMessage settings;
	settings.AddRect(kFrameField, frame);
	BMallocIO flattened;
	status_t status = settings.Flatten(&flattened);
	if (status != B_OK)
		return status;

	BPath path;
	status = _Path(path);
	if (status != B_OK)
		return status;
	if (_Holds(path, flattened))
		return B_OK;
	BString reason;
	status = replace_file(path.Path(), flattened.Buffer(),
		flattened.BufferLength(), &reason);
	if (status != B_OK) {
		BString message("cannot keep the window's frame in ");
		message << path.Path() << ": " << reason;
		report_error(fProgramName, message.String());
	}
	return status;
}


status_t
FrameFile::_Path(BPath& path) const
{
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, false);
	if (status != B_OK)
		return status;
	return path.Append(fSettingsPath);
}


// A pipe in the file's place would hold the program up at its first
// read, so only a regular file is read.
status_t
FrameFile::_Open(const BPath& path, BFile& file) const
{
	status_t status = file.SetTo(path.Path(), B_READ_ONLY);
	if (status != B_OK)
		return status;
	return file.IsFile() ? B_OK : B_ENTRY_NOT_FOUND;
}


// Most runs end where they started: a file that already holds exactly
// these bytes is left as it is, which spares the file system a replace.
bool
FrameFile::_Holds(const BPath& path, const BMallocIO& flattened) const
{
	BFile file;
	off_t size;
	if (_Open(path, file) != B_OK || file.GetSize(&size) != B_OK
		|| size != (off_t)flattened.BufferLength()
		|| size > kLargestKnownFile)
		return false;
	char stored[kLargestKnownFile];
	return file.ReadAt(0, stored, size) == (ssize_t)size
		&& memcmp(stored, flattened.Buffer(), size) == 0;
}
