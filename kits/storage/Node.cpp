#include <Node.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <Entry.h>
#include <HostPath.h>
#include <Path.h>
#include <TypeConstants.h>

static const char kUserPrefix[] = B_HOST_ATTRIBUTE_PREFIX;
// The type of attribute "x" lies in "user.mossgate.type.x".
static const char kTypeInfix[] = "mossgate.type.";
// Linux's own limits for the name and the value of an extended attribute, in bytes.
static const size_t kMaxXattrName = 255;
static const size_t kMaxXattrValue = 65536;
static const int kReadAttempts = 8;


// The attribute's own name and that of its type record; B_OK when both
// fit and the name is not one of the type records themselves.
static status_t
XattrNames(const char* name, std::string& value, std::string& type)
{
	if (name == NULL || name[0] == '\0')
		return B_BAD_VALUE;
	// Otherwise a caller could overwrite the type of another attribute through its record.
	if (strncmp(name, kTypeInfix, sizeof(kTypeInfix) - 1) == 0)
		return B_NOT_ALLOWED;
	value = std::string(kUserPrefix) + name;
	type = std::string(kUserPrefix) + kTypeInfix + name;
	// The type's name is the longer one, so checking it covers both. Prefix and infix take 5 and
	// 14 bytes, which leaves 236 for the name.
	return type.size() <= kMaxXattrName ? B_OK : B_NAME_TOO_LONG;
}


// The value may change between asking for its size and reading it.
static status_t
ReadXattr(int fd, const std::string& name, std::vector<char>& value)
{
	// A value that keeps growing between the two calls ends in B_BUSY instead of an endless loop.
	for (int attempt = 0; attempt < kReadAttempts; attempt++) {
		ssize_t size = fgetxattr(fd, name.c_str(), NULL, 0);
		if (size < 0)
			return b_from_errno(errno);
		// The extra byte keeps the room above 0 for an empty value; with 0, fgetxattr() would
		// report the size and read nothing.
		value.resize(size + 1);
		ssize_t read = fgetxattr(fd, name.c_str(), value.data(), size + 1);
		if (read >= 0) {
			value.resize(read);
			return B_OK;
		}
		if (errno != ERANGE)
			return b_from_errno(errno);
	}
	return B_BUSY;
}


// Values mostly fit the room a reader asks for: then one read does,
// without asking for the size first.
static status_t
ReadValue(int fd, const std::string& name, size_t room,
	std::vector<char>& value)
{
	// room must not be 0, for the same reason as in ReadXattr().
	value.resize(room);
	ssize_t read = fgetxattr(fd, name.c_str(), value.data(), value.size());
	if (read >= 0) {
		value.resize(read);
		return B_OK;
	}
	// ERANGE means that the value is longer than the room, so now its size has to be asked for.
	return errno == ERANGE ? ReadXattr(fd, name, value) : b_from_errno(errno);
}


// *found stays false when there is no type record, or one that is not
// four bytes long and so not ours.
static status_t
ReadType(int fd, const std::string& name, type_code* type, bool* found)
{
	*found = false;
	uint8 bytes[4];
	ssize_t read = fgetxattr(fd, name.c_str(), bytes, sizeof(bytes));
	// ENODATA stands for a missing record, ERANGE for one longer than four bytes; neither is a
	// failure.
	if (read < 0)
		return errno == ENODATA || errno == ERANGE ? B_OK : b_from_errno(errno);
	if (read != sizeof(bytes))
		return B_OK;
	*type = (uint32)bytes[0] << 24 | (uint32)bytes[1] << 16
		| (uint32)bytes[2] << 8 | bytes[3];
	*found = true;
	return B_OK;
}


BNode::BNode()
	:
	fFd(-1),
	fPath(NULL),
	fResolvePath(false),
	fStatus(B_NO_INIT)
{
}


// fFd has to be -1 before SetTo() runs, because its Unset() closes any descriptor from 0 up.
BNode::BNode(const char* path)
	:
	fFd(-1),
	fPath(NULL),
	fResolvePath(false),
	fStatus(B_NO_INIT)
{
	SetTo(path);
}


BNode::BNode(const entry_ref* ref)
	:
	fFd(-1),
	fPath(NULL),
	fResolvePath(false),
	fStatus(B_NO_INIT)
{
	SetTo(ref);
}


BNode::BNode(const BEntry* entry)
	:
	fFd(-1),
	fPath(NULL),
	fResolvePath(false),
	fStatus(B_NO_INIT)
{
	SetTo(entry);
}


BNode::~BNode()
{
	Unset();
}


status_t
BNode::InitCheck() const
{
	return fStatus;
}


// Opened for reading only, without blocking on a pipe or taking a
// terminal; attributes and modes are set through this descriptor too.
status_t
BNode::SetTo(const char* path)
{
	Unset();
	std::string absolute;
	fStatus = HostPath::MakeAbsolute(path, absolute);
	if (fStatus != B_OK)
		return fStatus;
	int fd = open(absolute.c_str(),
		O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
	if (fd < 0)
		return fStatus = b_from_errno(errno);
	// Non-blocking mode was wanted for the open alone; later reads block as usual.
	fcntl(fd, F_SETFL, 0);
	HostPath::Clean(absolute);
	// From here on _Adopt() owns fd and closes it if the path cannot be copied.
	return _Adopt(fd, absolute.c_str());
}


status_t
BNode::SetTo(const entry_ref* ref)
{
	Unset();
	std::string path;
	fStatus = HostPath::ForRef(ref, path);
	if (fStatus != B_OK)
		return fStatus;
	return SetTo(path.c_str());
}


status_t
BNode::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == NULL)
		return fStatus = B_BAD_VALUE;
	BPath path;
	fStatus = entry->GetPath(&path);
	if (fStatus != B_OK)
		return fStatus;
	return SetTo(path.Path());
}


// Can be called repeatedly: with fFd back at -1, a second call does not close a number that the
// system may have given out again.
void
BNode::Unset()
{
	if (fFd >= 0)
		close(fFd);
	fFd = -1;
	free(fPath);
	fPath = NULL;
	fResolvePath = false;
	fStatus = B_NO_INIT;
}


// The pointer holds until the path is replaced, by the first resolving here or by Unset().
const char*
BNode::_Path() const
{
	if (fResolvePath) {
		// Cleared before the attempt, so that a failure is not repeated on each call; the path as
		// given then stays.
		fResolvePath = false;
		std::string resolved;
		char* copy = NULL;
		if (HostPath::ResolveOpened(fFd, fPath, resolved) == B_OK
			&& (copy = strdup(resolved.c_str())) != NULL) {
			free(fPath);
			fPath = copy;
		}
	}
	return fPath;
}


// Call this after _Adopt(), whose Unset() clears the flag. Without a descriptor and a path there
// is nothing to resolve, and the flag stays false.
void
BNode::_ResolvePathOnUse()
{
	fResolvePath = fFd >= 0 && fPath != NULL;
}


// Owns fd from the call on, whatever the result. path must not be the node's own fPath, which
// Unset() frees before the copy is made.
status_t
BNode::_Adopt(int fd, const char* path)
{
	Unset();
	fPath = path != NULL ? strdup(path) : NULL;
	if (path != NULL && fPath == NULL) {
		close(fd);
		return fStatus = B_NO_MEMORY;
	}
	fFd = fd;
	return fStatus = B_OK;
}


status_t
BNode::_SetError(status_t error)
{
	// Unset() sets B_NO_INIT, so the error has to be stored after it.
	Unset();
	return fStatus = error;
}


status_t
BNode::GetStat(struct stat* st) const
{
	if (st == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return fstat(fFd, st) == 0 ? B_OK : b_from_errno(errno);
}


status_t
BNode::Sync()
{
	if (fStatus != B_OK)
		return fStatus;
	return fsync(fFd) == 0 ? B_OK : b_from_errno(errno);
}


// Applies the chosen fields in turn and stops at the first failure; those already set stay set.
status_t
BNode::_SetStat(const struct stat& st, uint32 which)
{
	if (fStatus != B_OK)
		return fStatus;
	int result = 0;
	// Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
	if ((which & kStatMode) != 0)
		result = fchmod(fFd, st.st_mode & 07777);
	// An id of -1 leaves that half of the ownership as it is.
	if (result == 0 && (which & kStatOwner) != 0)
		result = fchown(fFd, st.st_uid, (gid_t)-1);
	if (result == 0 && (which & kStatGroup) != 0)
		result = fchown(fFd, (uid_t)-1, st.st_gid);
	if (result == 0 && (which & kStatModificationTime) != 0) {
		struct timespec times[2];
		times[0].tv_sec = 0;
		// Leaves the access time untouched; the modification time is set in whole seconds.
		times[0].tv_nsec = UTIME_OMIT;
		times[1].tv_sec = st.st_mtime;
		times[1].tv_nsec = 0;
		result = futimens(fFd, times);
	}
	return result == 0 ? B_OK : b_from_errno(errno);
}


status_t
BNode::CheckWriteAccess() const
{
	if (fStatus != B_OK)
		return fStatus;
	if (fPath == NULL)
		return B_NO_INIT;
	// AT_EACCESS checks with the effective user and group, where the plain call would take the
	// real ones.
	return faccessat(AT_FDCWD, fPath, W_OK, AT_EACCESS) == 0 ? B_OK
		: b_from_errno(errno);
}


ssize_t
BNode::ReadAttr(const char* name, type_code type, off_t offset,
	void* buffer, size_t length) const
{
	if (fStatus != B_OK)
		return fStatus;
	std::string valueName;
	std::string typeName;
	status_t status = XattrNames(name, valueName, typeName);
	if (status != B_OK)
		return status;
	if (offset < 0 || (buffer == NULL && length > 0))
		return B_BAD_VALUE;

	(void)type;

	// A value that fits the caller's buffer is read straight into it:
	// room for the largest value would cost more than the read itself.
	if (offset == 0 && length > 0) {
		// ERANGE only says that the value is longer than the buffer; it is then read whole below
		// and cut to length.
		ssize_t read = fgetxattr(fFd, valueName.c_str(), buffer, length);
		if (read >= 0)
			return read;
		if (errno != ERANGE)
			return b_from_errno(errno);
	}

	std::vector<char> value;
	// Never no room at all: a read of no bytes asks for the size.
	size_t room = kMaxXattrValue;
	// Offset 10 and length 20 give a room of 31, so a value of up to 31 bytes takes one read. The
	// test also keeps the sum within the largest value.
	if ((uint64)offset < kMaxXattrValue
		&& length < kMaxXattrValue - (size_t)offset)
		room = (size_t)offset + length + 1;
	status = ReadValue(fFd, valueName, room, value);
	if (status != B_OK)
		return status;
	// Reading at or past the end gives 0 bytes; going on would make the subtraction below wrap.
	if ((uint64)offset >= value.size())
		return 0;
	size_t count = min_c(length, value.size() - (size_t)offset);
	memcpy(buffer, value.data() + offset, count);
	return count;
}


ssize_t
BNode::WriteAttr(const char* name, type_code type, off_t offset,
	const void* buffer, size_t length)
{
	if (fStatus != B_OK)
		return fStatus;
	std::string valueName;
	std::string typeName;
	status_t status = XattrNames(name, valueName, typeName);
	if (status != B_OK)
		return status;
	if (offset < 0 || (buffer == NULL && length > 0))
		return B_BAD_VALUE;
	// length is tested first so that the subtraction cannot wrap. A range ending exactly at 65536
	// still passes.
	if (length > kMaxXattrValue || (uint64)offset > kMaxXattrValue - length)
		return b_from_errno(E2BIG);

	std::vector<char> value;
	// Offset 0 replaces the whole value, while any other offset keeps the bytes around the range
	// and fills a gap with zeros. With "abcdef" stored, "XY" at 2 gives "abXYef", but at 0 just
	// "XY".
	if (offset != 0) {
		status = ReadXattr(fFd, valueName, value);
		if (status != B_OK && status != B_ATTR_NOT_FOUND)
			return status;
	}
	if (value.size() < offset + length)
		value.resize(offset + length);
	if (length > 0)
		memcpy(value.data() + offset, buffer, length);
	// An empty vector may have a null data pointer, so a real address is passed with size 0.
	char empty = '\0';
	if (fsetxattr(fFd, valueName.c_str(),
			value.empty() ? &empty : value.data(), value.size(), 0) != 0)
		return b_from_errno(errno);

	// Most significant byte first on any machine, as ReadType() expects: 0x41424344 is stored as
	// 41 42 43 44.
	uint8 code[4] = { (uint8)(type >> 24), (uint8)(type >> 16),
		(uint8)(type >> 8), (uint8)type };
	if (fsetxattr(fFd, typeName.c_str(), code, sizeof(code), 0) != 0)
		return b_from_errno(errno);
	return length;
}


status_t
BNode::RemoveAttr(const char* name)
{
	if (fStatus != B_OK)
		return fStatus;
	std::string valueName;
	std::string typeName;
	status_t status = XattrNames(name, valueName, typeName);
	if (status != B_OK)
		return status;
	// The type record is removed even if this fails. A missing record is no error, since other
	// programs write values without one, and the first error is the one returned.
	if (fremovexattr(fFd, valueName.c_str()) != 0)
		status = b_from_errno(errno);
	if (fremovexattr(fFd, typeName.c_str()) != 0 && errno != ENODATA
		&& status == B_OK)
		status = b_from_errno(errno);
	return status;
}


status_t
BNode::GetAttrInfo(const char* name, attr_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	std::string valueName;
	std::string typeName;
	status_t status = XattrNames(name, valueName, typeName);
	if (status != B_OK)
		return status;
	// With size 0 fgetxattr() returns the length and copies nothing.
	ssize_t size = fgetxattr(fFd, valueName.c_str(), NULL, 0);
	if (size < 0)
		return b_from_errno(errno);
	type_code stored;
	bool typed;
	status = ReadType(fFd, typeName, &stored, &typed);
	if (status != B_OK)
		return status;
	// A value without a usable type record is reported as raw.
	info->type = typed ? stored : (type_code)B_RAW_TYPE;
	info->size = size;
	return B_OK;
}
