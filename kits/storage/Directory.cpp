/*
 * Opens folders and lists, tests and creates what is in them. The SetTo variants turn their
 * argument into a path and end in _OpenAt, which hands the new descriptor and a tidied path to
 * _Adopt. Lookups and creation by relative name go through the descriptor, whereas GetEntry,
 * FindEntry and the prefix test in Contains work with the path text. Listing moves the
 * descriptor's read position, a state that GetNextDirents and Rewind share.
 */
#include <Directory.h>

#include <errno.h>
#include <stddef.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <Entry.h>
#include <File.h>
#include <HostPath.h>
#include <Path.h>


BDirectory::BDirectory()
{
}


BDirectory::BDirectory(const char* path)
{
	SetTo(path);
}


BDirectory::BDirectory(const entry_ref* ref)
{
	SetTo(ref);
}


BDirectory::BDirectory(const BEntry* entry)
{
	SetTo(entry);
}


BDirectory::BDirectory(const BDirectory* dir, const char* path)
{
	SetTo(dir, path);
}


BDirectory::~BDirectory()
{
}


status_t
BDirectory::SetTo(const char* path)
{
	Unset();
	std::string absolute;
	status_t status = HostPath::MakeAbsolute(path, absolute);
	if (status != B_OK)
		return _SetError(status);
	return _OpenAt(AT_FDCWD, absolute.c_str(), absolute.c_str(), 0);
}


status_t
BDirectory::SetTo(const entry_ref* ref)
{
	Unset();
	std::string path;
	status_t status = HostPath::ForRef(ref, path);
	if (status != B_OK)
		return _SetError(status);
	return SetTo(path.c_str());
}


status_t
BDirectory::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == NULL)
		return _SetError(B_BAD_VALUE);
	BPath path;
	status_t status = entry->GetPath(&path);
	if (status != B_OK)
		return _SetError(status);
	return SetTo(path.Path());
}


status_t
BDirectory::SetTo(const BDirectory* dir, const char* path)
{
	// This comes before Unset, which would drop the very folder that path is to be taken from. The
	// object is left as it was.
	if (dir == this)
		return B_BAD_VALUE;
	Unset();
	if (dir == NULL || path == NULL || path[0] == '\0')
		return _SetError(B_BAD_VALUE);
	if (dir->InitCheck() != B_OK)
		return _SetError(dir->InitCheck());
	// openat ignores the folder's descriptor for an absolute path, so the path to remember must
	// not be joined to the folder either.
	std::string full = path[0] == '/' ? std::string(path)
		: HostPath::Join(dir->_Path(), path);
	return _OpenAt(dir->_FileDescriptor(), path, full.c_str(), 0);
}


// The path kept is the resolved one where it can be had: a folder is
// named the same way whichever link led to it. It is resolved only when
// asked for.
status_t
BDirectory::_OpenAt(int folder, const char* path, const char* fullPath,
	int extraFlags)
{
	// O_DIRECTORY makes the open fail for anything but a folder, and O_CLOEXEC keeps the
	// descriptor from programs started later. SetTo passes no extra flags; CreateDirectory adds
	// O_NOFOLLOW.
	int fd = openat(folder, path,
		O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags);
	if (fd < 0)
		return _SetError(b_from_errno(errno));
	std::string kept(fullPath);
	HostPath::Clean(kept);
	status_t status = _Adopt(fd, kept.c_str());
	if (status == B_OK)
		_ResolvePathOnUse();
	return status;
}


status_t
BDirectory::GetEntry(BEntry* entry) const
{
	if (entry == NULL)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return InitCheck();
	return entry->SetTo(_Path());
}


status_t
BDirectory::FindEntry(const char* path, BEntry* entry, bool traverse) const
{
	if (entry == NULL || path == NULL)
		return B_BAD_VALUE;
	status_t status = entry->SetTo(this, path, traverse);
	// BEntry accepts a leaf that does not exist as long as its folder does, so existence is tested
	// separately. On failure the caller's entry is left unset.
	if (status == B_OK && !entry->Exists())
		status = B_ENTRY_NOT_FOUND;
	if (status != B_OK)
		entry->Unset();
	return status;
}


static int32
FlavorOf(mode_t mode)
{
	if (S_ISLNK(mode))
		return B_SYMLINK_NODE;
	if (S_ISDIR(mode))
		return B_DIRECTORY_NODE;
	// Whatever is neither a link nor a folder counts as a file here, devices and sockets included.
	return B_FILE_NODE;
}


// GetNextDirents lets the kernel write its 64-bit records straight into the caller's dirent
// buffer, so a platform where the two layouts differ must not compile.
static_assert(sizeof(struct dirent) == sizeof(struct dirent64)
	&& offsetof(struct dirent, d_name) == offsetof(struct dirent64, d_name)
	&& offsetof(struct dirent, d_off) == offsetof(struct dirent64, d_off),
	"dirent has the kernel's record layout");


// The folder's own descriptor is read: its position is the one that
// Rewind sets back. The kernel's records have the layout of dirent.
int32
BDirectory::GetNextDirents(struct dirent* buffer, size_t length, int32 count)
{
	if (buffer == NULL || count <= 0)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return InitCheck();
	ssize_t filled = getdents64(_FileDescriptor(), buffer, length);
	if (filled < 0)
		return b_from_errno(errno);

	int32 found = 0;
	ssize_t lastOffset = 0;
	for (ssize_t offset = 0; offset < filled; found++) {
		struct dirent* entry = (struct dirent*)((char*)buffer + offset);
		// With count 2 and records of 24, 24 and 32 bytes, the third pass finds found == 2 and
		// lastOffset == 24, seeks to just after the second record and returns 2. As count is at
		// least 1, a record has been passed before this branch is taken. Bytes after the counted
		// records may hold further ones, so callers must go by the number returned.
		if (found == count) {
			// The rest is read again next time: each record's d_off is
			// the position just after it.
			struct dirent* last = (struct dirent*)((char*)buffer
				+ lastOffset);
			lseek(_FileDescriptor(), last->d_off, SEEK_SET);
			break;
		}
		lastOffset = offset;
		offset += entry->d_reclen;
	}
	return found;
}


status_t
BDirectory::Rewind()
{
	if (InitCheck() != B_OK)
		return InitCheck();
	return lseek(_FileDescriptor(), 0, SEEK_SET) == 0 ? B_OK
		: b_from_errno(errno);
}


bool
BDirectory::Contains(const char* path, int32 nodeFlags) const
{
	if (path == NULL || path[0] == '\0' || InitCheck() != B_OK)
		return false;
	std::string relative(path);
	if (path[0] == '/') {
		std::string inside(path);
		HostPath::Clean(inside);
		// The added slash stops "/home/me" from matching "/home/mecca"; the root already ends in
		// one. If nothing follows the prefix, the path names the folder itself, which does not
		// count as inside.
		std::string prefix(_Path());
		if (prefix != "/")
			prefix += '/';
		if (inside.compare(0, prefix.size(), prefix) != 0
			|| inside.size() == prefix.size())
			return false;
		relative = inside.substr(prefix.size());
	}
	struct stat info;
	if (fstatat(_FileDescriptor(), relative.c_str(), &info,
			AT_SYMLINK_NOFOLLOW) != 0)
		return false;
	// nodeFlags is a mask of flavors, so one common bit is enough.
	return (FlavorOf(info.st_mode) & nodeFlags) != 0;
}


bool
BDirectory::Contains(const BEntry* entry, int32 nodeFlags) const
{
	BPath path;
	if (entry == NULL || entry->GetPath(&path) != B_OK)
		return false;
	return Contains(path.Path(), nodeFlags);
}


status_t
BDirectory::CreateDirectory(const char* path, BDirectory* dir,
	mode_t permissions)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return InitCheck();
	if (mkdirat(_FileDescriptor(), path, permissions) != 0)
		return b_from_errno(errno);
	if (dir == NULL)
		return B_OK;
	if (dir == this)
		return B_BAD_VALUE;
	dir->Unset();
	std::string full = path[0] == '/' ? std::string(path)
		: HostPath::Join(_Path(), path);
	// O_NOFOLLOW makes this fail if a link has taken the new folder's name since mkdirat. Using
	// the same descriptor for both steps keeps them in the same parent even if that is renamed in
	// between.
	return dir->_OpenAt(_FileDescriptor(), path, full.c_str(), O_NOFOLLOW);
}


status_t
BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists,
	mode_t permissions)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return InitCheck();
	int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY;
	flags |= failIfExists ? O_EXCL | O_NOFOLLOW : O_TRUNC;
	// The caller's file is unset before the open, so it does not keep its former target if the
	// open fails. The argument errors above leave it untouched.
	if (file != NULL)
		file->Unset();
	int fd = openat(_FileDescriptor(), path, flags, permissions);
	if (fd < 0)
		return b_from_errno(errno);
	// Without a BFile the call just makes or empties the file, so the descriptor is closed at
	// once.
	if (file == NULL) {
		close(fd);
		return B_OK;
	}
	std::string full = path[0] == '/' ? std::string(path)
		: HostPath::Join(_Path(), path);
	HostPath::Clean(full);
	return file->_Adopt(fd, full.c_str(), B_READ_WRITE);
}
