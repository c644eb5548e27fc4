#include <File.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <Directory.h>
#include <Entry.h>
#include <HostPath.h>
#include <NodePrivate.h>
#include <Path.h>

// A bit outside this mask makes _Open() refuse the mode before the file system is touched.
static const uint32 kKnownModes = O_ACCMODE | B_FAIL_IF_EXISTS
	| B_CREATE_FILE | B_ERASE_FILE | B_OPEN_AT_END;


BFile::BFile()
	:
	fMode(0)
{
}


BFile::BFile(const char* path, uint32 openMode)
	:
	fMode(0)
{
	// The result stays in the node's status for InitCheck(), as a constructor cannot return it.
	SetTo(path, openMode);
}


BFile::BFile(const entry_ref* ref, uint32 openMode)
	:
	fMode(0)
{
	SetTo(ref, openMode);
}


BFile::BFile(const BEntry* entry, uint32 openMode)
	:
	fMode(0)
{
	SetTo(entry, openMode);
}


BFile::BFile(const BDirectory* dir, const char* path, uint32 openMode)
	:
	fMode(0)
{
	SetTo(dir, path, openMode);
}


BFile::~BFile()
{
}


status_t
BFile::SetTo(const char* path, uint32 openMode)
{
	Unset();
	std::string absolute;
	status_t status = HostPath::MakeAbsolute(path, absolute);
	if (status != B_OK)
		return _SetError(status);
	// The path is absolute here, so openat() ignores the folder argument.
	return _Open(AT_FDCWD, absolute.c_str(), absolute.c_str(), openMode);
}


status_t
BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	Unset();
	std::string path;
	status_t status = HostPath::ForRef(ref, path);
	if (status != B_OK)
		return _SetError(status);
	return SetTo(path.c_str(), openMode);
}


status_t
BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	Unset();
	if (entry == NULL)
		return _SetError(B_BAD_VALUE);
	BPath path;
	status_t status = entry->GetPath(&path);
	if (status != B_OK)
		return _SetError(status);
	return SetTo(path.Path(), openMode);
}


status_t
BFile::SetTo(const BDirectory* dir, const char* path, uint32 openMode)
{
	Unset();
	if (dir == NULL || path == NULL || path[0] == '\0')
		return _SetError(B_BAD_VALUE);
	if (dir->InitCheck() != B_OK)
		return _SetError(dir->InitCheck());
	std::string full = path[0] == '/' ? std::string(path)
		: HostPath::Join(NodePrivate::Path(dir), path);
	return _Open(dir->_FileDescriptor(), path, full.c_str(), openMode);
}


void
BFile::Unset()
{
	BNode::Unset();
	fMode = 0;
}


status_t
BFile::_Open(int folder, const char* path, const char* fullPath,
	uint32 openMode)
{
	// On Linux the access modes are 0, 1 and 2; with all bits of the mask set, which is 3, the
	// value names none of them.
	if ((openMode & ~kKnownModes) != 0 || (openMode & O_ACCMODE) == O_ACCMODE)
		return _SetError(B_BAD_VALUE);
	// A pipe in the file's place must not hold the open up; reads and
	// writes block as usual afterwards.
	int fd = openat(folder, path,
		openMode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
	if (fd < 0)
		return _SetError(b_from_errno(errno));
	// Of the flags F_SETFL sets, only O_APPEND was asked for.
	fcntl(fd, F_SETFL, openMode & O_APPEND);
	std::string kept(fullPath);
	HostPath::Clean(kept);
	return _Adopt(fd, kept.c_str(), openMode);
}


// Takes fd over even on failure, as the base closes it then; the caller must not close it again.
// The mode is kept only on success.
status_t
BFile::_Adopt(int fd, const char* path, uint32 openMode)
{
	status_t status = BNode::_Adopt(fd, path);
	fMode = status == B_OK ? openMode : 0;
	return status;
}


// Goes by the mode of the open, not by the file's permissions. Testing for "not write-only" lets
// read-write count as well.
bool
BFile::IsReadable() const
{
	return InitCheck() == B_OK && (fMode & O_ACCMODE) != B_WRITE_ONLY;
}


bool
BFile::IsWritable() const
{
	return InitCheck() == B_OK && (fMode & O_ACCMODE) != B_READ_ONLY;
}


// May return fewer bytes than asked for, and 0 at the end of the file. A call that a signal broke
// off before any byte moved is repeated.
ssize_t
BFile::Read(void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	ssize_t result;
	do
		result = read(_FileDescriptor(), buffer, size);
	while (result < 0 && errno == EINTR);
	return result >= 0 ? result : b_from_errno(errno);
}


ssize_t
BFile::Write(const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	ssize_t result;
	// Only a write that failed with EINTR is repeated; after a short count the caller has to send
	// the rest.
	do
		result = write(_FileDescriptor(), buffer, size);
	while (result < 0 && errno == EINTR);
	return result >= 0 ? result : b_from_errno(errno);
}


// Leaves the file position alone, so it can be mixed with Read() and Seek().
ssize_t
BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (position < 0)
		return B_BAD_VALUE;
	ssize_t result;
	do
		result = pread(_FileDescriptor(), buffer, size, position);
	while (result < 0 && errno == EINTR);
	return result >= 0 ? result : b_from_errno(errno);
}


ssize_t
BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (position < 0)
		return B_BAD_VALUE;
	ssize_t result;
	do
		result = pwrite(_FileDescriptor(), buffer, size, position);
	while (result < 0 && errno == EINTR);
	return result >= 0 ? result : b_from_errno(errno);
}


off_t
BFile::Seek(off_t position, uint32 seekMode)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	// The mode goes to lseek() unchanged, so it has to be one of the host's SEEK_ values.
	off_t result = lseek(_FileDescriptor(), position, seekMode);
	return result >= 0 ? result : b_from_errno(errno);
}


off_t
BFile::Position() const
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	off_t result = lseek(_FileDescriptor(), 0, SEEK_CUR);
	return result >= 0 ? result : b_from_errno(errno);
}


// Bytes gained by growing read as zeros. The file position does not move and may lie past the end
// after shrinking.
status_t
BFile::SetSize(off_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (size < 0)
		return B_BAD_VALUE;
	return ftruncate(_FileDescriptor(), size) == 0 ? B_OK
		: b_from_errno(errno);
}


// On failure *size keeps its old value.
status_t
BFile::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	struct stat info;
	status_t status = GetStat(&info);
	if (status == B_OK)
		*size = info.st_size;
	return status;
}
