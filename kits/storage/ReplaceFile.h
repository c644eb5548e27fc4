#ifndef _REPLACE_FILE_H
#define _REPLACE_FILE_H

#include <SupportDefs.h>

class BString;

// Puts size bytes in the place of the file at path in one step: a reader
// finds the old content or the new one, never a part of either, and a
// process killed at any moment leaves no partial file behind.
//
// - A link to a regular file stays a link: its target is replaced, by a
//   file written beside it.
// - Only the user's own file is replaced, and only when this process may
//   write it (asked as the process: the owner's write bit, access lists
//   and read-only mounts all count). Another user's file, wherever a link
//   leads, gives B_NOT_ALLOWED and a file the user may not write
//   B_PERMISSION_DENIED; both are left as they are.
// - A replaced file keeps its permission bits; a new one gets 0666 less
//   the umask.
// - Where the folder takes no new file (a 0555 folder holding a 0644
//   file), and for a file with more than one hard link, so that every
//   name keeps seeing it, the file is written in place: there alone a
//   reader may meet a part of the new content.
// - Anything else that is not a regular file (a pipe, a link to no
//   file) is replaced by a regular file when it is the user's own; a
//   folder gives B_IS_A_DIRECTORY.
//
// The new content is written to an unnamed file where the file system
// has them, else to a hidden ".<leaf>.<process id>" beside the target; a
// hidden file of exactly that form that is the user's own and whose
// process has ended is removed by the next call for the same file.
//
// On failure reason, when given, says in words what was left and what
// would let the file be written.
status_t replace_file(const char* path, const void* buffer, size_t size,
	BString* reason = NULL);

#endif
