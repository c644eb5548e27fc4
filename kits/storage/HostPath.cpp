#include <HostPath.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Entry.h>
#include <String.h>


namespace HostPath {


status_t
MakeAbsolute(const char* path, std::string& absolute)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (path[0] == '/') {
		absolute = path;
		return B_OK;
	}
	// Given a null buffer, getcwd() allocates one of the right size, which is freed below.
	char* folder = getcwd(NULL, 0);
	if (folder == NULL)
		return b_from_errno(errno);
	absolute = Join(folder, path);
	free(folder);
	return B_OK;
}


// Meant for absolute paths, as each kept part gets a slash in front: "/a//./b/" becomes "/a/b",
// and "/." becomes "/". A ".." stays, because after a link it leads to the parent of the link's
// target, which the text cannot show.
void
Clean(std::string& path)
{
	std::string cleaned;
	cleaned.reserve(path.size() + 1);
	size_t start = 0;
	while (start < path.size()) {
		size_t end = path.find('/', start);
		if (end == std::string::npos)
			end = path.size();
		size_t length = end - start;
		if (length > 0 && !(length == 1 && path[start] == '.')) {
			cleaned += '/';
			cleaned.append(path, start, length);
		}
		start = end + 1;
	}
	if (cleaned.empty())
		cleaned.push_back('/');
	path.swap(cleaned);
}


bool
HasDotDot(const std::string& path)
{
	size_t start = 0;
	// Whole parts are compared, so "/a/..b" does not match. start may equal the size, where
	// compare() sees an empty part; beyond that it would throw.
	while (start <= path.size()) {
		size_t end = path.find('/', start);
		if (end == std::string::npos)
			end = path.size();
		if (path.compare(start, end - start, "..") == 0)
			return true;
		start = end + 1;
	}
	return false;
}


// "/a/b" gives "/a" and "b", "/a" gives "/" and "a", "a" gives "" and "a", and "/" gives two empty
// strings. A trailing slash gives an empty leaf, so clean the path first.
void
Split(const std::string& path, std::string& parent, std::string& leaf)
{
	size_t slash = path.rfind('/');
	if (path == "/" || slash == std::string::npos) {
		parent = "";
		leaf = path == "/" ? "" : path;
		return;
	}
	parent = slash == 0 ? "/" : path.substr(0, slash);
	leaf = path.substr(slash + 1);
}


std::string
Join(const std::string& folder, const std::string& leaf)
{
	if (folder.empty() || folder.back() == '/')
		return folder + leaf;
	return folder + "/" + leaf;
}


std::vector<std::string>
SplitList(const std::string& list)
{
	std::vector<std::string> parts;
	size_t start = 0;
	while (start < list.size()) {
		size_t end = list.find(':', start);
		if (end == std::string::npos)
			end = list.size();
		if (end > start)
			parts.push_back(list.substr(start, end - start));
		start = end + 1;
	}
	return parts;
}


// The kernel names what a descriptor has open in one call, where walking
// the path costs one readlink per component.
status_t
ResolveOpen(int fd, std::string& resolved)
{
	BString link("/proc/self/fd/");
	link << (int32)fd;
	char target[PATH_MAX];
	ssize_t length = readlink(link.String(), target, sizeof(target) - 1);
	static const char kDeleted[] = " (deleted)";
	// readlink() cuts a long target without an error, so one that fills the buffer is refused.
	// Pipes and sockets have names without a leading slash.
	if (length <= 0 || target[0] != '/' || length >= (ssize_t)sizeof(target) - 1)
		return B_ENTRY_NOT_FOUND;
	target[length] = '\0';
	// The kernel adds this to the name of a removed file. A live file whose name really ends so is
	// turned down too, and the callers here then try their other way.
	if (length >= (ssize_t)sizeof(kDeleted) - 1
		&& strcmp(target + length - (sizeof(kDeleted) - 1), kDeleted) == 0)
		return B_ENTRY_NOT_FOUND;
	resolved.assign(target, length);
	return B_OK;
}


status_t
ResolveOpened(int fd, const std::string& openedAs, std::string& resolved)
{
	if (ResolveOpen(fd, resolved) == B_OK)
		return B_OK;
	std::string named;
	status_t status = Resolve(openedAs, named);
	if (status != B_OK)
		return status;
	struct stat opened;
	struct stat found;
	// The name may have passed to another file since the open; equal device and inode show that it
	// still means this one.
	if (fstat(fd, &opened) != 0 || lstat(named.c_str(), &found) != 0
		|| opened.st_dev != found.st_dev || opened.st_ino != found.st_ino)
		return B_ENTRY_NOT_FOUND;
	resolved = named;
	return B_OK;
}


status_t
Resolve(const std::string& path, std::string& resolved)
{
	// O_PATH needs no read permission on the file itself, and links are still followed.
	int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
	if (fd < 0)
		return b_from_errno(errno);
	status_t status = ResolveOpen(fd, resolved);
	close(fd);
	if (status == B_OK)
		return B_OK;

	char* result = realpath(path.c_str(), NULL);
	if (result == NULL)
		return b_from_errno(errno);
	resolved = result;
	free(result);
	return B_OK;
}


// The leaf is not resolved, so a link keeps its own name and the entry need not exist: with "/l"
// linking to "/d", "/l/x" gives "/d/x".
status_t
Normalize(const std::string& path, std::string& normalized)
{
	std::string cleaned = path;
	Clean(cleaned);
	std::string parent;
	std::string leaf;
	Split(cleaned, parent, leaf);
	// The root has no parent and ".." is no name of its own, so these are resolved whole and must
	// exist.
	if (parent.empty() || leaf == "..")
		return Resolve(cleaned, normalized);

	std::string folder;
	status_t status = Resolve(parent, folder);
	if (status != B_OK)
		return status;
	normalized = Join(folder, leaf);
	return B_OK;
}


status_t
RefFor(const std::string& path, entry_ref* ref)
{
	std::string parent;
	std::string leaf;
	Split(path, parent, leaf);
	// The root has no folder above it and is named as "." within itself.
	if (parent.empty()) {
		parent = std::string(1, '/');
		leaf = std::string(1, '.');
	}
	struct stat info;
	if (stat(parent.c_str(), &info) != 0)
		return b_from_errno(errno);

	entry_ref found(info.st_dev, info.st_ino, leaf.c_str());
	status_t status = found.set_directory_path(parent.c_str());
	if (status != B_OK || found.name == NULL)
		return B_NO_MEMORY;
	*ref = found;
	return B_OK;
}


// Builds the path from the stored text; device and inode are not consulted, so a folder moved
// since then goes unnoticed. A slash in the name is refused, as a leaf is one part.
status_t
ForRef(const entry_ref* ref, std::string& path)
{
	if (ref == NULL || ref->name == NULL || ref->name[0] == '\0'
		|| strchr(ref->name, '/') != NULL)
		return B_BAD_VALUE;
	if (ref->directory_path() == NULL || ref->directory_path()[0] != '/')
		return B_ENTRY_NOT_FOUND;
	path = strcmp(ref->name, ".") == 0 ? std::string(ref->directory_path())
		: Join(ref->directory_path(), ref->name);
	return B_OK;
}


}
