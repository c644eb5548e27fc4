/*
 * Writes the new content to a temporary name in the target's own folder, then renames it over the
 * target. FindTarget() decides which file that is, leftovers of ended processes are cleared, and
 * WriteUnnamed() is tried first, with WriteNamed() as the fallback on B_UNSUPPORTED alone. Either
 * writer, on success, leaves a complete file under the same temporary name, which the final rename
 * relies on. The folder stays open throughout and names are taken relative to it, so the steps
 * work in one folder even if its path changes meanwhile.
 */
#include <ReplaceFile.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <HostPath.h>


namespace {


// The folder and leaf say where the rename lands; the permissions count only while exists is true.
struct Target {
	std::string folder;
	std::string leaf;
	bool exists = false;
	mode_t permissions = 0;
};


// The file that takes the new content: the target of a link that leads
// to a regular file, otherwise the entry at the path itself.
status_t
FindTarget(const std::string& path, Target& target)
{
	std::string place = path;
	struct stat info;
	if (lstat(path.c_str(), &info) != 0) {
		if (errno != ENOENT)
			return b_from_errno(errno);
	} else if (S_ISDIR(info.st_mode))
		return B_IS_A_DIRECTORY;
	else if (S_ISREG(info.st_mode))
		target.exists = true;
	else if (S_ISLNK(info.st_mode) && stat(path.c_str(), &info) == 0
		&& S_ISREG(info.st_mode)) {
		// By now stat() has overwritten info with the link's target, so the mode checks below look
		// at that file. Without resolving the place, the rename would replace the link.
		status_t status = HostPath::Resolve(path, place);
		if (status != B_OK)
			return status;
		target.exists = true;
	}

	if (target.exists) {
		// A rename asks for rights on the folder and not on the file, so it would replace a
		// read-only file without complaint.
		if ((info.st_mode & S_IWUSR) == 0)
			return B_PERMISSION_DENIED;
		// Keeps the set-user-ID, set-group-ID and sticky bits along with the nine access bits.
		target.permissions = info.st_mode & 07777;
	}
	HostPath::Split(place, target.folder, target.leaf);
	return target.leaf.empty() ? B_BAD_VALUE : B_OK;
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


// Hidden files of this form left by a process that has ended.
void
RemoveStaleTemporaries(int folder, const std::string& leaf)
{
	// closedir() also closes the descriptor behind the listing; the duplicate keeps the caller's
	// folder open.
	int listing = dup(folder);
	if (listing < 0)
		return;
	DIR* directory = fdopendir(listing);
	if (directory == NULL) {
		close(listing);
		return;
	}
	std::string prefix = "." + leaf + ".";
	while (struct dirent* entry = readdir(directory)) {
		const char* name = entry->d_name;
		if (strncmp(name, prefix.c_str(), prefix.size()) != 0)
			continue;
		const char* digits = name + prefix.size();
		char* end;
		long process = strtol(digits, &end, 10);
		// What follows the prefix must be a plain number. For leaf "a", the name ".a.b.12" belongs
		// to another file, "a.b", and is passed over.
		if (digits[0] < '1' || digits[0] > '9' || *end != '\0'
			|| process == (long)getpid())
			continue;
		// Signal 0 only asks whether the process exists. EPERM would mean that it runs under
		// another user, so only ESRCH lets the file go.
		if (kill((pid_t)process, 0) != 0 && errno == ESRCH)
			unlinkat(folder, name, 0);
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
	// Unlike the mode given to openat(), fchmod() is not reduced by the umask. It follows the
	// writing because a write can clear the set-user-ID bit.
	if (status == B_OK && target.exists
		&& fchmod(fd, target.permissions) != 0)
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
		// These errors are taken as a lack of O_TMPFILE support and send the caller to
		// WriteNamed().
		if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
			return B_UNSUPPORTED;
		return b_from_errno(errno);
	}
	status_t status = FillFile(fd, target, buffer, size);
	if (status == B_OK) {
		char self[64];
		snprintf(self, sizeof(self), "/proc/self/fd/%d", fd);
		// linkat() does not overwrite, so an old file of this name has to go first. ENOENT from
		// the link is taken as no usable /proc, which also leads to the fallback.
		unlinkat(folder, name.c_str(), 0);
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
	unlinkat(folder, name.c_str(), 0);
	// O_EXCL makes the call fail if anything, even a link, has taken the name since the unlink.
	int fd = openat(folder, name.c_str(),
		O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
	if (fd < 0)
		return b_from_errno(errno);
	status_t status = FillFile(fd, target, buffer, size);
	// Some file systems report a failed write only at close(), so its result counts too.
	if (close(fd) != 0 && status == B_OK)
		status = b_from_errno(errno);
	if (status != B_OK)
		unlinkat(folder, name.c_str(), 0);
	return status;
}


}


status_t
replace_file(const char* path, const void* buffer, size_t size)
{
	if (buffer == NULL && size > 0)
		return B_BAD_VALUE;
	std::string absolute;
	status_t status = HostPath::MakeAbsolute(path, absolute);
	if (status != B_OK)
		return status;
	Target target;
	status = FindTarget(absolute, target);
	if (status != B_OK)
		return status;

	int folder = open(target.folder.c_str(),
		O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (folder < 0)
		return b_from_errno(errno);
	RemoveStaleTemporaries(folder, target.leaf);

	std::string name = TemporaryName(target.leaf, getpid());
	status = WriteUnnamed(folder, name, target, buffer, size);
	if (status == B_UNSUPPORTED)
		status = WriteNamed(folder, name, target, buffer, size);
	// Both names are in one folder, where the rename swaps the files in a single step.
	if (status == B_OK
		&& renameat(folder, name.c_str(), folder, target.leaf.c_str()) != 0) {
		status = b_from_errno(errno);
		unlinkat(folder, name.c_str(), 0);
	}
	close(folder);
	return status;
}
