/*
 * Remembers the path of one font file between runs, as a single line in a file in the user's cache
 * folder. Write checks the path, makes the folder and replaces the file; Read returns the path
 * only if it still passes the same check. Read reports every failure as an empty string, Write as
 * a status.
 */
#include <FontCache.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Errors.h>

static const char* const kFolderName = "mossgate";
static const char* const kFileName = "plain-font";


static bool
IsAbsolute(const char* path)
{
	return path != NULL && path[0] == '/';
}


// Each missing folder on the way is made for the user alone.
static status_t
MakeFolders(const std::string& path)
{
	// Searching from 1 skips the root slash: "/a/b" makes "/a", then the whole path once no slash
	// is left.
	for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
		std::string part = path.substr(0, slash);
		if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
			return b_from_errno(errno);
		if (slash == std::string::npos)
			break;
	}
	// EEXIST is also what mkdir reports for a plain file, so the last part must be seen to be a
	// folder.
	struct stat info;
	if (stat(path.c_str(), &info) != 0)
		return b_from_errno(errno);
	return S_ISDIR(info.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
}


static bool
WriteAll(int fd, const std::string& text)
{
	size_t done = 0;
	while (done < text.size()) {
		ssize_t count = write(fd, text.data() + done, text.size() - done);
		if (count < 0 && errno == EINTR)
			continue;
		// A write of zero bytes counts as failure, or the loop might never end.
		if (count <= 0)
			return false;
		done += (size_t)count;
	}
	return true;
}


// Relative values are passed over as if unset; with neither variable usable the result is empty,
// which callers take as no cache.
std::string
FontCache::_Folder()
{
	const char* cache = getenv("XDG_CACHE_HOME");
	if (IsAbsolute(cache))
		return std::string(cache) + "/" + kFolderName;
	const char* home = getenv("HOME");
	if (IsAbsolute(home))
		return std::string(home) + "/.cache/" + kFolderName;
	return std::string();
}


std::string
FontCache::FilePath()
{
	std::string folder = _Folder();
	return folder.empty() ? folder : folder + "/" + kFileName;
}


bool
FontCache::_Usable(const std::string& path)
{
	// The size limit leaves room for the newline that Write adds. A newline or a zero byte inside
	// the path would not survive the one-line file or the C string calls.
	if (path.empty() || path[0] != '/' || path.size() >= kMaxFileSize
		|| path.find('\n') != std::string::npos
		|| path.find('\0') != std::string::npos)
		return false;
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
		&& access(path.c_str(), R_OK) == 0;
}


// Called at every start, so it stays one open and one read; whatever it
// does not like, it ignores.
std::string
FontCache::Read()
{
	std::string file = FilePath();
	if (file.empty())
		return std::string();
	// O_NONBLOCK keeps the open from hanging on a pipe, and O_NOFOLLOW refuses a symbolic link as
	// the last part.
	int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW
		| O_NONBLOCK | O_NOCTTY);
	if (fd < 0)
		return std::string();
	struct stat info;
	// The extra byte shows when a file has grown past the limit since fstat.
	char buffer[kMaxFileSize + 1];
	ssize_t length = 0;
	if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
		&& info.st_size <= (off_t)kMaxFileSize) {
		while (length <= (ssize_t)kMaxFileSize) {
			ssize_t count = read(fd, buffer + length,
				sizeof(buffer) - (size_t)length);
			if (count < 0 && errno == EINTR)
				continue;
			if (count <= 0)
				break;
			length += count;
			if (length >= info.st_size)
				break;
		}
	}
	close(fd);
	if (length <= 0 || length > (ssize_t)kMaxFileSize)
		return std::string();
	std::string path(buffer, (size_t)length);
	if (path.back() == '\n')
		path.pop_back();
	return _Usable(path) ? path : std::string();
}


status_t
FontCache::Write(const char* path)
{
	if (path == NULL || !_Usable(path))
		return B_BAD_VALUE;
	std::string folder = _Folder();
	if (folder.empty())
		return B_ENTRY_NOT_FOUND;
	status_t status = MakeFolders(folder);
	if (status != B_OK)
		return status;

	// The temporary file lies in the same folder, so rename swaps it in as one step and a reader
	// finds either the old file or the new one, whole.
	std::string file = folder + "/" + kFileName;
	std::string temporary = file + ".XXXXXX";
	int fd = mkostemp(&temporary[0], O_CLOEXEC);
	if (fd < 0)
		return b_from_errno(errno);
	bool written = WriteAll(fd, std::string(path) + "\n");
	if (close(fd) != 0)
		written = false;
	if (!written || rename(temporary.c_str(), file.c_str()) != 0) {
		// errno is read before unlink can change it; after a failed write, close may already have
		// overwritten it, hence the general error.
		status = written ? b_from_errno(errno) : B_IO_ERROR;
		unlink(temporary.c_str());
		return status;
	}
	return B_OK;
}
