#include <ExecutablePath.h>

#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <mutex>

#include <Errors.h>


// The kernel's answer is kept: several kits ask, and the running file
// stays the one that was started.
status_t
executable_path(std::string* path)
{
	static std::mutex lock;
	static std::string found;
	std::lock_guard<std::mutex> guard(lock);
	if (found.empty()) {
		char buffer[PATH_MAX];
		ssize_t length = readlink("/proc/self/exe", buffer,
			sizeof(buffer) - 1);
		if (length < 0)
			return b_from_errno(errno);
		if (length == 0)
			return B_ENTRY_NOT_FOUND;
		found.assign(buffer, length);
	}
	*path = found;
	return B_OK;
}
