#ifndef _DIRECTORY_H
#define _DIRECTORY_H

#include <dirent.h>
#include <limits.h>

#include <Node.h>

class BEntry;
class BFile;

// A folder, held open; names given to it are taken from it, relative to
// its descriptor, so a folder renamed meanwhile is still the one used.
class BDirectory : public BNode {
public:
	BDirectory();
	BDirectory(const char* path);
	BDirectory(const entry_ref* ref);
	BDirectory(const BEntry* entry);
	BDirectory(const BDirectory* dir, const char* path);
	virtual ~BDirectory();

	status_t SetTo(const char* path);
	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const BDirectory* dir, const char* path);

	status_t GetEntry(BEntry* entry) const;
	status_t FindEntry(const char* path, BEntry* entry,
		bool traverse = false) const;

	// True when an entry of one of the flavors is there; links are not
	// followed. An absolute path counts only below this folder.
	bool Contains(const char* path, int32 nodeFlags = B_ANY_NODE) const;
	bool Contains(const BEntry* entry, int32 nodeFlags = B_ANY_NODE) const;

	// Fills buffer with up to count entries of the folder, "." and ".."
	// among them, each d_reclen bytes long; 0 at the end, or an error.
	int32 GetNextDirents(struct dirent* buffer, size_t length,
		int32 count = INT_MAX);
	// The next GetNextDirents starts again at the folder's first entry.
	status_t Rewind();

	// B_FILE_EXISTS when any entry, a link too, has the name already.
	// Host: the folder is made with the permission bits given, before
	// the umask, in one step.
	status_t CreateDirectory(const char* path, BDirectory* dir,
		mode_t permissions = 0777);
	// Opened read-write. With failIfExists the file is created new,
	// never through a link nor over an entry that is already there;
	// without it an existing file is emptied. Host: a new file gets the
	// permission bits given, before the umask.
	status_t CreateFile(const char* path, BFile* file,
		bool failIfExists = false, mode_t permissions = 0666);

private:
	friend class BFile;

	status_t _OpenAt(int folder, const char* path, const char* fullPath,
		int extraFlags);
};

#endif
