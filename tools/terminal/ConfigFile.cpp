#include "ConfigFile.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CompanionFinder.h>

// Far more than any of these files holds.
static const off_t kMaximumSize = 256 * 1024;


status_t
ConfigFile::Read(const std::string& path, std::string& text,
	std::string& refusal)
{
	struct stat info;
	if (stat(path.c_str(), &info) != 0) {
		if (errno == ENOENT || errno == ENOTDIR)
			return B_ENTRY_NOT_FOUND;
		refusal = strerror(errno);
		return b_from_errno(errno);
	}
	std::string resolved;
	CompanionFinder::Refusal why;
	if (!CompanionFinder::IsTrusted(path, &resolved, &why)) {
		refusal = why.reason.empty() ? "it is not a plain file"
			: "someone else could change it: " + why.Text();
		return B_NOT_ALLOWED;
	}
	// The links are resolved and checked: the file opened is the one
	// checked, and it is never a fifo that would keep the open waiting.
	int file = open(resolved.c_str(),
		O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
	if (file < 0) {
		refusal = strerror(errno);
		return b_from_errno(errno);
	}
	status_t status = B_OK;
	if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
		refusal = "it is not a plain file";
		status = B_BAD_DATA;
	} else if (info.st_size > kMaximumSize) {
		refusal = "it is larger than any such file";
		status = B_BAD_DATA;
	} else {
		text.assign(info.st_size, '\0');
		ssize_t length = read(file, &text[0], text.size());
		if (length < 0) {
			refusal = strerror(errno);
			status = b_from_errno(errno);
		} else
			text.resize(length);
	}
	close(file);
	return status;
}
