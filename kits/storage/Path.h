#ifndef _PATH_H
#define _PATH_H

#include <SupportDefs.h>
#include <StorageDefs.h>

class BDirectory;
class BEntry;
struct entry_ref;

// An absolute path, held as text. A relative path is taken from the
// current folder; a leaf may hold more than one component. Doubled
// slashes and "." are always removed; normalizing (which a ".." forces)
// also resolves the links in the folder part, which must then exist.
class BPath {
public:
	BPath();
	BPath(const BPath& other);
	BPath(const entry_ref* ref);
	BPath(const BEntry* entry);
	BPath(const char* dir, const char* leaf = NULL, bool normalize = false);
	BPath(const BDirectory* dir, const char* leaf, bool normalize = false);
	virtual ~BPath();

	status_t InitCheck() const;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path, const char* leaf = NULL,
		bool normalize = false);
	status_t SetTo(const BDirectory* dir, const char* leaf = NULL,
		bool normalize = false);
	void Unset();

	status_t Append(const char* path, bool normalize = false);

	// Null while the path is not set.
	const char* Path() const;
	const char* Leaf() const;
	status_t GetParent(BPath* path) const;

	bool operator==(const BPath& other) const;
	bool operator==(const char* path) const;
	bool operator!=(const BPath& other) const { return !(*this == other); }
	bool operator!=(const char* path) const { return !(*this == path); }
	BPath& operator=(const BPath& other);
	BPath& operator=(const char* path);

private:
	status_t _Set(const char* text);

	char* fName;
	status_t fStatus;
};

#endif
