#include <ExecutablePath.h>

#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <Errors.h>


status_t
executable_path(std::string* path)
{
	char buffer[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (length < 0)
		return b_from_errno(errno);
	if (length == 0)
		return B_ENTRY_NOT_FOUND;
	path->assign(buffer, length);
	return B_OK;
}
