#ifndef _HOST_PATH_H
#define _HOST_PATH_H

#include <string>
#include <vector>

#include <SupportDefs.h>

struct entry_ref;

// Path text handling shared by the storage classes. Paths are kept
// absolute; "clean" means no doubled or trailing slashes and no "."
// components, while ".." is left for Normalize, which asks the file
// system (a ".." after a link is not the lexical parent).
namespace HostPath {

status_t MakeAbsolute(const char* path, std::string& absolute);
void Clean(std::string& path);
bool HasDotDot(const std::string& path);

// "/" has an empty parent and an empty leaf.
void Split(const std::string& path, std::string& parent, std::string& leaf);
std::string Join(const std::string& folder, const std::string& leaf);

// The parts of a colon-separated list, as PATH and the XDG variables hold
// them; empty ones left out.
std::vector<std::string> SplitList(const std::string& list);

// Resolves every link and ".." in the folder part; the leaf itself is
// kept as it is, unless it is "." or "..". The folder must exist.
status_t Normalize(const std::string& path, std::string& normalized);

// Every link resolved, the leaf too; the entry must exist.
status_t Resolve(const std::string& path, std::string& resolved);

// The resolved path of what an open descriptor refers to; fails for an
// entry that is gone or when the system cannot tell.
status_t ResolveOpen(int fd, std::string& resolved);

// The same for a descriptor opened by the path openedAs, where the
// kernel cannot tell: the path's resolution, if it leads to the same node.
status_t ResolveOpened(int fd, const std::string& openedAs,
	std::string& resolved);

// The ref of the entry at a path whose folder part is resolved already.
status_t RefFor(const std::string& path, entry_ref* ref);

// The absolute path of the entry a ref names.
status_t ForRef(const entry_ref* ref, std::string& path);

}

#endif
