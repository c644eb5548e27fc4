#include <Entry.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <Directory.h>
#include <HostPath.h>
#include <NodePrivate.h>
#include <Path.h>
#include <StorageDefs.h>

// Links followed in a row before the entry counts as a loop.
static const int kMaxLinks = 32;


static char*
CopyText(const char* text)
{
	// NULL comes back both for no text and for lack of memory. A caller that must tell them apart
	// looks at the source pointer again.
	return text != NULL ? strdup(text) : NULL;
}


entry_ref::entry_ref()
	:
	device(0),
	directory(0),
	name(NULL),
	fDirectoryPath(NULL)
{
}


entry_ref::entry_ref(dev_t device, ino_t directory, const char* name)
	:
	device(device),
	directory(directory),
	name(CopyText(name)),
	fDirectoryPath(NULL)
{
}


entry_ref::entry_ref(const entry_ref& other)
	:
	device(other.device),
	directory(other.directory),
	name(CopyText(other.name)),
	fDirectoryPath(CopyText(other.fDirectoryPath))
{
}


entry_ref::~entry_ref()
{
	free(name);
	free(fDirectoryPath);
}


entry_ref&
entry_ref::operator=(const entry_ref& other)
{
	if (this == &other)
		return *this;
	device = other.device;
	directory = other.directory;
	set_name(other.name);
	set_directory_path(other.fDirectoryPath);
	return *this;
}


// Refs name the same entry when the names match and the folders are
// the same node, or, where a folder's node is not known, the same path.
bool
entry_ref::operator==(const entry_ref& other) const
{
	if ((name == NULL) != (other.name == NULL)
		|| (name != NULL && strcmp(name, other.name) != 0))
		return false;
	// Device and directory both 0 stand for an unknown node.
	bool nodeKnown = device != 0 || directory != 0;
	bool otherNodeKnown = other.device != 0 || other.directory != 0;
	if (nodeKnown && otherNodeKnown)
		return device == other.device && directory == other.directory;
	// This is reached when at least one node is unknown. If just one side has a path there is
	// nothing to compare and the refs differ; two refs without node or path are equal once their
	// names match.
	if (fDirectoryPath != NULL && other.fDirectoryPath != NULL)
		return strcmp(fDirectoryPath, other.fDirectoryPath) == 0;
	return !nodeKnown && !otherNodeKnown && fDirectoryPath == NULL
		&& other.fDirectoryPath == NULL;
}


status_t
entry_ref::set_name(const char* newName)
{
	// The copy is made before the old name is freed, so a failure leaves the ref unchanged and a
	// caller may pass the ref's own name.
	char* copy = CopyText(newName);
	if (newName != NULL && copy == NULL)
		return B_NO_MEMORY;
	free(name);
	name = copy;
	return B_OK;
}


status_t
entry_ref::set_directory_path(const char* path)
{
	char* copy = CopyText(path);
	if (path != NULL && copy == NULL)
		return B_NO_MEMORY;
	free(fDirectoryPath);
	fDirectoryPath = copy;
	return B_OK;
}


// #pragma mark - BEntry


BEntry::BEntry()
	:
	fPath(NULL),
	fResolveFolder(false),
	fStatus(B_NO_INIT)
{
}


BEntry::BEntry(const char* path, bool traverse)
	:
	fPath(NULL),
	fResolveFolder(false),
	fStatus(B_NO_INIT)
{
	// The result is kept in fStatus, so after constructing an entry the caller has to ask
	// InitCheck.
	SetTo(path, traverse);
}


BEntry::BEntry(const BDirectory* dir, const char* path, bool traverse)
	:
	fPath(NULL),
	fResolveFolder(false),
	fStatus(B_NO_INIT)
{
	SetTo(dir, path, traverse);
}


BEntry::BEntry(const entry_ref* ref, bool traverse)
	:
	fPath(NULL),
	fResolveFolder(false),
	fStatus(B_NO_INIT)
{
	SetTo(ref, traverse);
}


BEntry::BEntry(const BEntry& other)
	:
	fPath(CopyText(other.fPath)),
	fResolveFolder(other.fResolveFolder),
	fStatus(other.fStatus)
{
	// A copy of an unset entry has no path and keeps the other's status; a path that could not be
	// copied turns into B_NO_MEMORY.
	if (other.fPath != NULL && fPath == NULL)
		fStatus = B_NO_MEMORY;
}


BEntry::~BEntry()
{
	free(fPath);
}


BEntry&
BEntry::operator=(const BEntry& other)
{
	if (this == &other)
		return *this;
	Unset();
	fPath = CopyText(other.fPath);
	fResolveFolder = other.fResolveFolder;
	fStatus = other.fPath != NULL && fPath == NULL ? B_NO_MEMORY
		: other.fStatus;
	return *this;
}


status_t
BEntry::InitCheck() const
{
	return fStatus;
}


status_t
BEntry::SetTo(const char* path, bool traverse)
{
	Unset();
	std::string absolute;
	fStatus = HostPath::MakeAbsolute(path, absolute);
	if (fStatus == B_OK)
		fStatus = _SetToPath(absolute.c_str(), traverse);
	return fStatus;
}


status_t
BEntry::SetTo(const BDirectory* dir, const char* path, bool traverse)
{
	Unset();
	if (dir == NULL || path == NULL || path[0] == '\0')
		return fStatus = B_BAD_VALUE;
	if (path[0] == '/')
		return SetTo(path, traverse);
	if (dir->InitCheck() != B_OK)
		return fStatus = dir->InitCheck();
	std::string joined = HostPath::Join(NodePrivate::Path(dir), path);
	return fStatus = _SetToPath(joined.c_str(), traverse);
}


status_t
BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	Unset();
	std::string path;
	fStatus = HostPath::ForRef(ref, path);
	if (fStatus == B_OK)
		fStatus = _SetToPath(path.c_str(), traverse);
	return fStatus;
}


void
BEntry::Unset()
{
	free(fPath);
	fPath = NULL;
	fResolveFolder = false;
	fStatus = B_NO_INIT;
}


// The folder must exist. The leaf is a link only as long as it is not
// traversed, and a link that leads nowhere still names its target. A
// path with ".." is resolved at once, as the file system reads a ".."
// after a link; any other waits until a path or ref is asked for.
static status_t
LocateEntry(const char* path, std::string& located, bool& resolved)
{
	std::string cleaned(path);
	HostPath::Clean(cleaned);
	std::string parent;
	std::string leaf;
	HostPath::Split(cleaned, parent, leaf);
	// If /a/link leads to /b/c, "/a/link/.." is /b and not /a, so such a path cannot be shortened
	// as text and is resolved now. An empty parent means there is no folder part to check, as with
	// the root.
	if (parent.empty() || HostPath::HasDotDot(cleaned)) {
		resolved = true;
		return HostPath::Normalize(cleaned, located);
	}
	struct stat folder;
	// Just the folder is checked. A missing leaf is fine, which is what lets an entry name
	// something yet to be created.
	if (stat(parent.c_str(), &folder) != 0)
		return b_from_errno(errno);
	resolved = false;
	located.swap(cleaned);
	return B_OK;
}


status_t
BEntry::_SetToPath(const char* path, bool traverse)
{
	std::string current;
	bool resolved = true;
	status_t status = LocateEntry(path, current, resolved);
	// links counts the links followed so far: 32 in a row are accepted, and finding a 33rd returns
	// B_LINK_LIMIT.
	for (int links = 0; status == B_OK && traverse; links++) {
		struct stat info;
		// A target that does not exist ends the loop too, with current naming it and the status
		// still B_OK.
		if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
			break;
		if (links == kMaxLinks)
			return B_LINK_LIMIT;
		char target[PATH_MAX];
		// readlink adds no NUL, so one byte is held back for it.
		ssize_t length = readlink(current.c_str(), target, sizeof(target) - 1);
		if (length < 0)
			return b_from_errno(errno);
		target[length] = '\0';
		std::string parent;
		std::string leaf;
		HostPath::Split(current, parent, leaf);
		// A relative target counts from the folder of the link: "../b/f" read from /a/l becomes
		// /a/../b/f, which normalizes to /b/f if /a is a real folder.
		std::string next = target[0] == '/' ? std::string(target)
			: HostPath::Join(parent, target);
		status = HostPath::Normalize(next, current);
		resolved = true;
	}
	if (status != B_OK)
		return status;
	// The old path is not freed here, so callers must have called Unset. They also store the
	// returned status in fStatus.
	fPath = strdup(current.c_str());
	fResolveFolder = !resolved;
	return fPath != NULL ? B_OK : B_NO_MEMORY;
}


// A folder gone since keeps the path as it was given.
const char*
BEntry::_ResolvedPath() const
{
	if (fResolveFolder) {
		// The flag is cleared before the attempt, so the path is resolved at most once, even if
		// that fails. The method is const, yet it may replace fPath, so a pointer to the earlier
		// path must not be kept across the call.
		fResolveFolder = false;
		std::string resolved;
		char* copy = NULL;
		if (HostPath::Normalize(fPath, resolved) == B_OK
			&& (copy = strdup(resolved.c_str())) != NULL) {
			free(fPath);
			fPath = copy;
		}
	}
	return fPath;
}


// A link is not followed: the entry is the link itself.
bool
BEntry::_HasFileType(mode_t type) const
{
	struct stat info;
	// The status comes first because fPath is NULL in an unset entry. Type 0 accepts whatever is
	// there, so a link that leads nowhere still exists.
	return fStatus == B_OK && lstat(fPath, &info) == 0
		&& (type == 0 || (info.st_mode & S_IFMT) == type);
}


bool
BEntry::Exists() const
{
	return _HasFileType(0);
}


bool
BEntry::IsFile() const
{
	return _HasFileType(S_IFREG);
}


bool
BEntry::IsDirectory() const
{
	return _HasFileType(S_IFDIR);
}


bool
BEntry::IsSymLink() const
{
	return _HasFileType(S_IFLNK);
}


status_t
BEntry::GetRef(entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return HostPath::RefFor(_ResolvedPath(), ref);
}


status_t
BEntry::GetPath(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return path->SetTo(_ResolvedPath());
}


status_t
BEntry::GetName(char* buffer) const
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	std::string parent;
	std::string leaf;
	HostPath::Split(fPath, parent, leaf);
	// The root has no parent and no leaf of its own, so its name is given as "/".
	if (parent.empty())
		leaf = std::string(1, '/');
	// The caller's buffer must hold B_FILE_NAME_LENGTH bytes; the longest name accepted is one
	// shorter, which leaves room for the NUL.
	if (leaf.size() >= B_FILE_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	memcpy(buffer, leaf.c_str(), leaf.size() + 1);
	return B_OK;
}


status_t
BEntry::GetParent(BDirectory* dir) const
{
	if (dir == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	std::string parent;
	std::string leaf;
	HostPath::Split(_ResolvedPath(), parent, leaf);
	if (parent.empty())
		return B_ENTRY_NOT_FOUND;
	return dir->SetTo(parent.c_str());
}


// Without clobber the kernel refuses an existing target in the same step
// as the rename; only a file system that cannot do that gets a check
// beforehand.
static status_t
RenameEntry(const char* from, const char* to, bool clobber)
{
	if (clobber)
		return rename(from, to) == 0 ? B_OK : b_from_errno(errno);
	if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
		return B_OK;
	// These three codes can mean that the no-replace flag is not supported. Others, such as the
	// one for an existing target, are final.
	if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
		return b_from_errno(errno);
	struct stat info;
	// lstat makes a link at the target count as existing, even when it leads nowhere.
	if (lstat(to, &info) == 0)
		return B_FILE_EXISTS;
	return rename(from, to) == 0 ? B_OK : b_from_errno(errno);
}


status_t
BEntry::Rename(const char* path, bool clobber)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	std::string parent;
	std::string leaf;
	HostPath::Split(fPath, parent, leaf);
	// A relative name is taken from the entry's own folder and not from the current one: /a/b
	// renamed to "c" becomes /a/c.
	std::string target = path[0] == '/' ? std::string(path)
		: HostPath::Join(parent, path);
	std::string normalized;
	status_t status = HostPath::Normalize(target, normalized);
	if (status != B_OK)
		return status;

	status = RenameEntry(fPath, normalized.c_str(), clobber);
	if (status != B_OK)
		return status;
	char* moved = strdup(normalized.c_str());
	if (moved == NULL)
		return B_NO_MEMORY;
	// The object follows the entry to its new place. The stored path is already normalized, so
	// nothing is left to resolve later.
	free(fPath);
	fPath = moved;
	fResolveFolder = false;
	return B_OK;
}


status_t
BEntry::Remove()
{
	if (fStatus != B_OK)
		return fStatus;
	struct stat info;
	if (lstat(fPath, &info) != 0)
		return b_from_errno(errno);
	// lstat looked at the entry itself, so a link to a folder is unlinked and the folder stays.
	// rmdir fails on a folder that is not empty. The object keeps its path after the removal, so
	// it can still be asked whether the entry exists.
	int result = S_ISDIR(info.st_mode) ? rmdir(fPath) : unlink(fPath);
	return result == 0 ? B_OK : b_from_errno(errno);
}


status_t
get_ref_for_path(const char* path, entry_ref* ref)
{
	if (path == NULL || ref == NULL)
		return B_BAD_VALUE;
	// Links are not traversed, so the ref of a link names the link and not its target.
	BEntry entry(path, false);
	status_t status = entry.InitCheck();
	if (status != B_OK)
		return status;
	return entry.GetRef(ref);
}
