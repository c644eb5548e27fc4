#ifndef _ENTRY_H
#define _ENTRY_H

#include <sys/types.h>

#include <SupportDefs.h>

class BDirectory;
class BPath;

// Names one entry: the folder that holds it and its leaf name. On this
// host the folder is kept by its absolute path as well as by device and
// inode, so that a ref can be opened without a lookup by inode.
struct entry_ref {
	entry_ref();
	entry_ref(dev_t device, ino_t directory, const char* name);
	entry_ref(const entry_ref& other);
	~entry_ref();

	entry_ref& operator=(const entry_ref& other);
	bool operator==(const entry_ref& other) const;
	bool operator!=(const entry_ref& other) const { return !(*this == other); }

	status_t set_name(const char* name);

	// Host: the absolute path of the folder holding the entry, or null.
	status_t set_directory_path(const char* path);
	const char* directory_path() const { return fDirectoryPath; }

	dev_t device;
	ino_t directory;
	char* name;

private:
	char* fDirectoryPath;
};

// An entry in the file system, named by path; links are followed only
// when asked for.
class BEntry {
public:
	BEntry();
	BEntry(const char* path, bool traverse = false);
	BEntry(const BDirectory* dir, const char* path, bool traverse = false);
	BEntry(const entry_ref* ref, bool traverse = false);
	BEntry(const BEntry& other);
	virtual ~BEntry();

	status_t InitCheck() const;
	status_t SetTo(const char* path, bool traverse = false);
	status_t SetTo(const BDirectory* dir, const char* path,
		bool traverse = false);
	status_t SetTo(const entry_ref* ref, bool traverse = false);
	void Unset();

	bool Exists() const;
	bool IsFile() const;
	bool IsDirectory() const;
	bool IsSymLink() const;

	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	status_t GetName(char* buffer) const;
	status_t GetParent(BDirectory* dir) const;

	// Renames or moves the entry; an existing target is replaced only when
	// clobber is true, and then atomically.
	status_t Rename(const char* path, bool clobber = false);
	status_t Remove();

	BEntry& operator=(const BEntry& other);

private:
	status_t _SetToPath(const char* path, bool traverse);
	// The path with the folder part resolved, which is done when first
	// asked for: the file system answers the other questions as well
	// through the path as it was given.
	const char* _ResolvedPath() const;
	// True when the entry exists and, unless type is 0, has that file type.
	bool _HasFileType(mode_t type) const;

	mutable char* fPath;
	mutable bool fResolveFolder;
	status_t fStatus;
};

status_t get_ref_for_path(const char* path, entry_ref* ref);

#endif
