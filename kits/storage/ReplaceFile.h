#ifndef _REPLACE_FILE_H
#define _REPLACE_FILE_H

#include <SupportDefs.h>

// Puts size bytes in the place of the file at path in one step: a reader
// finds the old content or the new one, never a part of either, and a
// process killed at any moment leaves no partial file behind.
//
// - A link to a regular file stays a link: its target is replaced, by a
//   file written beside it.
// - A replaced file keeps its permission bits; a new one gets 0666 less
//   the umask.
// - A file without its owner's write permission is left as it is:
//   B_PERMISSION_DENIED. Otherwise what counts is whether this process
//   may write the folder, as for any rename.
// - Anything else that is not a regular file (a pipe, a link to no
//   file) is replaced by a regular file; a folder gives B_IS_A_DIRECTORY.
//
// The new content is written to an unnamed file where the file system
// has them, else to a hidden ".<leaf>.<process id>" beside the target; a
// hidden file of that form whose process has ended is removed by the
// next call for the same file.
status_t replace_file(const char* path, const void* buffer, size_t size);

#endif
