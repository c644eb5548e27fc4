#ifndef _ERRORS_H
#define _ERRORS_H

#include <errno.h>
#include <limits.h>

// Every error is a negative status_t. The codes that mirror POSIX errors
// are the negated errno values, so a failed system call maps one to one.
#define B_GENERAL_ERROR_BASE INT_MIN

enum {
	B_OK = 0,
	B_NO_ERROR = 0,
	B_ERROR = -1,

	B_NO_MEMORY = -ENOMEM,
	B_IO_ERROR = -EIO,
	B_PERMISSION_DENIED = -EACCES,
	B_BAD_VALUE = -EINVAL,
	B_TIMED_OUT = -ETIMEDOUT,
	B_INTERRUPTED = -EINTR,
	B_WOULD_BLOCK = -EAGAIN,
	B_BUSY = -EBUSY,
	B_NOT_ALLOWED = -EPERM,

	B_FILE_ERROR = -EBADF,
	B_FILE_EXISTS = -EEXIST,
	B_ENTRY_NOT_FOUND = -ENOENT,
	B_NAME_TOO_LONG = -ENAMETOOLONG,
	B_NOT_A_DIRECTORY = -ENOTDIR,
	B_IS_A_DIRECTORY = -EISDIR,
	B_DIRECTORY_NOT_EMPTY = -ENOTEMPTY,
	B_DEVICE_FULL = -ENOSPC,
	B_READ_ONLY_DEVICE = -EROFS,
	B_LINK_LIMIT = -ELOOP,
	B_CROSS_DEVICE_LINK = -EXDEV,
	B_BUFFER_OVERFLOW = -EOVERFLOW,
	B_UNSUPPORTED = -ENOTSUP,
	B_ATTR_NOT_FOUND = -ENODATA,

	B_BAD_TYPE = B_GENERAL_ERROR_BASE + 1,
	B_NAME_NOT_FOUND,
	B_BAD_INDEX,
	B_MISMATCHED_VALUES,
	B_BAD_DATA,
	B_NO_INIT,
	B_BAD_HANDLER,
	B_NOT_AN_EXECUTABLE,
	B_BAD_SCRIPT_SYNTAX,
	B_LAUNCH_FAILED,
	B_LAUNCH_FAILED_NO_PREFERRED_APP,
	B_NO_DISPLAY,
};

// Maps a failed call's errno to its status_t.
static inline int b_from_errno(int error)
{
	return error > 0 ? -error : B_ERROR;
}

// The error in a few words, for a message to the user.
const char* status_text(int status);

#endif
