#include <ReplaceFile.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <HostPath.h>
#include <String.h>


namespace {


struct Target {
	std::string path;
	std::string folder;
	std::string leaf;
	// Whether a regular file is there, whose content is replaced.
	bool exists = false;
	struct stat info = {};
};


// The file that takes the new content: the target of a link that leads
// to a regular file, otherwise the entry at the path itself.
status_t
FindTarget(const std::string& path, Target& target)
{
	target.path = path;
	if (lstat(path.c_str(), &target.info) != 0) {
		if (errno != ENOENT)
			return b_from_errno(errno);
		target.info = {};
		target.info.st_uid = geteuid();
	} else if (S_ISDIR(target.info.st_mode))
		return B_IS_A_DIRECTORY;
	else if (S_ISREG(target.info.st_mode))
		target.exists = true;
	else if (S_ISLNK(target.info.st_mode)) {
		struct stat followed;
		if (stat(path.c_str(), &followed) == 0 && S_ISREG(followed.st_mode)) {
			status_t status = HostPath::Resolve(path, target.path);
			if (status != B_OK)
				return status;
			target.info = followed;
			target.exists = true;
		}
	}
	HostPath::Split(target.path, target.folder, target.leaf);
	return target.leaf.empty() ? B_BAD_VALUE : B_OK;
}


// Whatever stands there is replaced only when it is the user's own; a
// file's content only when the process may write it.
status_t
CheckOwnership(const Target& target, BString* reason)
{
	if (target.info.st_uid != geteuid()) {
		if (reason != NULL) {
			*reason << target.path.c_str() << " belongs to user "
				<< (int64)target.info.st_uid
				<< " and is left as it is; remove it, or the link to it, "
					"to let a file of your own be kept there";
		}
		return B_NOT_ALLOWED;
	}
	if (!target.exists)
		return B_OK;
	const char* why = NULL;
	if ((target.info.st_mode & S_IWUSR) == 0)
		why = "it is read-only";
	else if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
		why = strerror(errno);
	if (why != NULL) {
		if (reason != NULL) {
			*reason << target.path.c_str() << " may not be written (" << why
				<< ") and is left as it is; chmod u+w "
				<< target.path.c_str() << " lets it be written";
		}
		return B_PERMISSION_DENIED;
	}
	return B_OK;
}


// Leaf "notes" in process 1234 gives ".notes.1234". RemoveStaleTemporaries() takes this form apart
// again, so the two must change together.
std::string
TemporaryName(const std::string& leaf, pid_t process)
{
	char number[32];
	snprintf(number, sizeof(number), ".%ld", (long)process);
	return "." + leaf + number;
}


// The process id of a temporary of exactly the form TemporaryName
// writes for leaf, or 0.
pid_t
TemporaryProcess(const char* name, const std::string& leaf)
{
	size_t length = strlen(name);
	if (length < leaf.size() + 3 || name[0] != '.'
		|| leaf.compare(0, leaf.size(), name + 1, leaf.size()) != 0
		|| name[leaf.size() + 1] != '.')
		return 0;
	const char* digits = name + leaf.size() + 2;
	if (digits[0] < '1' || digits[0] > '9' || strlen(digits) > 10)
		return 0;
	long long process = 0;
	for (const char* digit = digits; *digit != '\0'; digit++) {
		if (*digit < '0' || *digit > '9')
			return 0;
		process = process * 10 + (*digit - '0');
	}
	return process <= INT_MAX ? (pid_t)process : 0;
}


// A name that may be removed: a regular file of the user's own, never
// another user's file that happens to carry it.
bool
IsOwnFile(int folder, const char* name)
{
	struct stat info;
	return fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0
		&& S_ISREG(info.st_mode) && info.st_uid == geteuid();
}


void
RemoveOwnFile(int folder, const char* name)
{
	if (IsOwnFile(folder, name))
		unlinkat(folder, name, 0);
}


// The user's own temporaries for this file, left by a process that has
// ended. A process of another user answers EPERM, not ESRCH: it runs.
void
RemoveStaleTemporaries(int folder, const std::string& leaf)
{
	int listing = dup(folder);
	if (listing < 0)
		return;
	DIR* directory = fdopendir(listing);
	if (directory == NULL) {
		close(listing);
		return;
	}
	while (struct dirent* entry = readdir(directory)) {
		pid_t process = TemporaryProcess(entry->d_name, leaf);
		if (process == 0 || process == getpid())
			continue;
		if (kill(process, 0) != 0 && errno == ESRCH)
			RemoveOwnFile(folder, entry->d_name);
	}
	closedir(directory);
}


status_t
WriteAll(int fd, const void* buffer, size_t size)
{
	const char* bytes = (const char*)buffer;
	while (size > 0) {
		ssize_t written = write(fd, bytes, size);
		if (written < 0 && errno == EINTR)
			continue;
		// A short write goes on with the rest, but a write of zero bytes ends as an error, or the
		// loop might never finish.
		if (written <= 0)
			return written < 0 ? b_from_errno(errno) : B_IO_ERROR;
		bytes += written;
		size -= written;
	}
	return B_OK;
}


status_t
FillFile(int fd, const Target& target, const void* buffer, size_t size)
{
	status_t status = WriteAll(fd, buffer, size);
	if (status == B_OK && target.exists
		&& fchmod(fd, target.info.st_mode & 07777) != 0)
		status = b_from_errno(errno);
	return status;
}


// The content gets a name only once it is complete, so that a process
// killed while writing leaves nothing.
status_t
WriteUnnamed(int folder, const std::string& name, const Target& target,
	const void* buffer, size_t size)
{
	int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
	if (fd < 0) {
		if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
			return B_UNSUPPORTED;
		return b_from_errno(errno);
	}
	status_t status = FillFile(fd, target, buffer, size);
	if (status == B_OK) {
		char self[64];
		snprintf(self, sizeof(self), "/proc/self/fd/%d", fd);
		RemoveOwnFile(folder, name.c_str());
		if (linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW)
				!= 0)
			status = errno == ENOENT ? B_UNSUPPORTED : b_from_errno(errno);
	}
	close(fd);
	return status;
}


status_t
WriteNamed(int folder, const std::string& name, const Target& target,
	const void* buffer, size_t size)
{
	RemoveOwnFile(folder, name.c_str());
	int fd = openat(folder, name.c_str(),
		O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
	if (fd < 0)
		return b_from_errno(errno);
	status_t status = FillFile(fd, target, buffer, size);
	if (close(fd) != 0 && status == B_OK)
		status = b_from_errno(errno);
	if (status != B_OK)
		unlinkat(folder, name.c_str(), 0);
	return status;
}


status_t
WriteBeside(int folder, const Target& target, const void* buffer,
	size_t size)
{
	RemoveStaleTemporaries(folder, target.leaf);
	std::string name = TemporaryName(target.leaf, getpid());
	status_t status = WriteUnnamed(folder, name, target, buffer, size);
	if (status == B_UNSUPPORTED)
		status = WriteNamed(folder, name, target, buffer, size);
	if (status == B_OK
		&& renameat(folder, name.c_str(), folder, target.leaf.c_str()) != 0) {
		status = b_from_errno(errno);
		unlinkat(folder, name.c_str(), 0);
	}
	return status;
}


// The very file that was checked, opened without following a link or
// waiting on a pipe swapped in since.
status_t
WriteInPlace(int folder, const Target& target, const void* buffer,
	size_t size)
{
	int fd = openat(folder, target.leaf.c_str(),
		O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return b_from_errno(errno);
	struct stat info;
	status_t status = B_OK;
	if (fstat(fd, &info) != 0)
		status = b_from_errno(errno);
	else if (!S_ISREG(info.st_mode) || info.st_dev != target.info.st_dev
		|| info.st_ino != target.info.st_ino || info.st_uid != geteuid())
		status = B_NOT_ALLOWED;
	if (status == B_OK)
		status = WriteAll(fd, buffer, size);
	if (status == B_OK && ftruncate(fd, (off_t)size) != 0)
		status = b_from_errno(errno);
	if (close(fd) != 0 && status == B_OK)
		status = b_from_errno(errno);
	return status;
}


// Refusals of the folder, not of the disk: a full disk must not cost the
// old content as well.
bool
FolderRefused(status_t status)
{
	return status == B_PERMISSION_DENIED || status == B_NOT_ALLOWED
		|| status == B_FILE_EXISTS;
}


}


status_t
replace_file(const char* path, const void* buffer, size_t size,
	BString* reason)
{
	if (buffer == NULL && size > 0)
		return B_BAD_VALUE;
	std::string absolute;
	status_t status = HostPath::MakeAbsolute(path, absolute);
	if (status != B_OK)
		return status;
	Target target;
	status = FindTarget(absolute, target);
	if (status == B_OK)
		status = CheckOwnership(target, reason);
	if (status != B_OK) {
		if (reason != NULL && reason->Length() == 0)
			*reason << absolute.c_str() << ": " << status_text(status);
		return status;
	}

	int folder = open(target.folder.c_str(),
		O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (folder < 0) {
		status = b_from_errno(errno);
		if (reason != NULL) {
			*reason << "the folder " << target.folder.c_str()
				<< " cannot be opened: " << strerror(errno);
		}
		return status;
	}
	bool linked = target.exists && target.info.st_nlink > 1;
	status = linked ? B_NOT_ALLOWED
		: WriteBeside(folder, target, buffer, size);
	if (FolderRefused(status) && target.exists) {
		status_t beside = status;
		status = WriteInPlace(folder, target, buffer, size);
		if (status != B_OK && reason != NULL) {
			*reason << target.path.c_str() << " can be neither replaced ("
				<< (linked ? "it has more than one hard link"
					: status_text(beside))
				<< ") nor written in place (" << status_text(status)
				<< "); chmod u+w " << target.folder.c_str()
				<< " lets a new file be made";
		}
	} else if (status != B_OK && reason != NULL) {
		*reason << target.folder.c_str() << " takes no new file "
			<< target.leaf.c_str() << " (" << status_text(status) << ")";
		if (FolderRefused(status)) {
			*reason << "; chmod u+w " << target.folder.c_str()
				<< " lets it be made";
		}
	}
	close(folder);
	return status;
}
