#ifndef SCRIPT_FOLDER_H
#define SCRIPT_FOLDER_H

#include <vector>

#include <Directory.h>
#include <Path.h>
#include <String.h>

class BFile;

// The folder that keeps the launch scripts, inside the common temporary
// folder: made private to the user at the first start, checked at every
// start, and given each script, whole, under the lowest free number. A
// folder or a script it refuses is told on stderr, in one line that
// names the path.
class ScriptFolder {
public:
	ScriptFolder(const char* programName, const char* folderName);

	// B_OK when the folder is there, a folder, the user's and closed to
	// everybody else.
	status_t Prepare();
	// Creates a new script holding exactly text and gives its path. A
	// script that cannot be written whole is removed again.
	status_t Write(const BString& text, BPath& scriptPath);

private:
	status_t _Open(const BPath& parent, BDirectory& parentFolder);
	status_t _CheckPrivate(const BDirectory& parentFolder) const;
	status_t _CreateLowestFree(BFile& file, BString& name);
	void _ReadTakenNumbers(std::vector<bool>& taken);
	static int64 _NumberOf(const char* name);
	static status_t _WriteWhole(BFile& file, const BString& text);
	void _Tell(const char* format, ...) const
		__attribute__((format(printf, 2, 3)));

	const char* fProgramName;
	const char* fFolderName;
	BPath fPath;
	BDirectory fDirectory;
	// Read from the folder at the first script of a run; 0 before it.
	std::vector<bool> fTaken;
	int64 fNextNumber;
};

#endif
