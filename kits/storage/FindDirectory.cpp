#include <FindDirectory.h>

#include <errno.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <CompanionFinder.h>
#include <HostPath.h>
#include <Path.h>
#include <String.h>


// Unset, empty and relative values all count as missing: "tmp" gives NULL, "/tmp" gives itself.
// The pointer leads into the environment, so callers copy it.
static const char*
AbsoluteVariable(const char* name)
{
	const char* value = getenv(name);
	return value != NULL && value[0] == '/' ? value : NULL;
}


static status_t
HomeFolder(std::string& home)
{
	const char* variable = AbsoluteVariable("HOME");
	if (variable != NULL) {
		home = variable;
		return B_OK;
	}
	long size = sysconf(_SC_GETPW_R_SIZE_MAX);
	// sysconf() returns -1 when there is no fixed limit. The strings of the entry lie in this
	// buffer, so home has to be copied before it goes.
	std::vector<char> buffer(size > 0 ? size : 16384);
	struct passwd entry;
	struct passwd* found = NULL;
	int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(),
		&found);
	// An unknown user gives a null result with error 0, so error alone would not show it.
	if (found == NULL || found->pw_dir == NULL || found->pw_dir[0] != '/')
		return error != 0 ? b_from_errno(error) : B_ENTRY_NOT_FOUND;
	home = found->pw_dir;
	return B_OK;
}


// Makes the folder and any missing parents, each one private to the user.
static status_t
MakeFolders(const std::string& path)
{
	// stat() follows links, so a link to a folder is accepted. The recursion ends at the first
	// parent that exists.
	struct stat info;
	if (stat(path.c_str(), &info) == 0)
		return S_ISDIR(info.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
	// With only "/a" there, "/a/b/c" first has "/a/b" made by the inner call, then itself.
	std::string parent;
	std::string leaf;
	HostPath::Split(path, parent, leaf);
	if (!parent.empty()) {
		status_t status = MakeFolders(parent);
		if (status != B_OK)
			return status;
	}
	// Another process may have made the folder since the stat() above, so EEXIST is no failure.
	if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
		return b_from_errno(errno);
	return B_OK;
}


// A real folder, not a link, owned by the effective user, with none of
// the forbidden permission bits set.
static bool
IsPrivateFolder(const char* path, mode_t forbidden)
{
	struct stat info;
	return lstat(path, &info) == 0 && S_ISDIR(info.st_mode)
		&& info.st_uid == geteuid() && (info.st_mode & forbidden) == 0;
}


// A folder of the user's that an XDG variable names when it is an
// absolute path, or else the one in the home folder.
static status_t
UserFolder(const char* variable, const char* inHome, std::string& folder)
{
	const char* value = AbsoluteVariable(variable);
	if (value != NULL) {
		folder = value;
		return B_OK;
	}
	status_t status = HomeFolder(folder);
	if (status == B_OK)
		folder = HostPath::Join(folder, inHome);
	return status;
}


// Without a runtime folder the temp folder lies in the user's own cache
// folder, where no other user can make it first, as one could in /tmp.
static status_t
TempFolder(bool createIt, std::string& folder)
{
	const char* runtime = AbsoluteVariable("XDG_RUNTIME_DIR");
	if (runtime != NULL && IsPrivateFolder(runtime, S_IWGRP | S_IWOTH)) {
		folder = runtime;
		return B_OK;
	}

	std::string cache;
	status_t status = UserFolder("XDG_CACHE_HOME", ".cache", cache);
	if (status != B_OK)
		return status;
	std::string parent = HostPath::Join(cache, "mossgate");
	folder = HostPath::Join(parent, "tmp");
	struct stat info;
	if (lstat(folder.c_str(), &info) != 0) {
		if (errno != ENOENT)
			return b_from_errno(errno);
		if (!createIt)
			return B_OK;
		status = MakeFolders(parent);
		if (status != B_OK)
			return status;
		if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
			return b_from_errno(errno);
	}
	return IsPrivateFolder(folder.c_str(), S_IRWXG | S_IRWXO) ? B_OK
		: B_NOT_ALLOWED;
}


static status_t
FolderFor(directory_which which, bool createIt, std::string& folder)
{
	status_t status;
	switch (which) {
		case B_USER_DIRECTORY:
			status = HomeFolder(folder);
			break;
		case B_USER_SETTINGS_DIRECTORY:
			status = UserFolder("XDG_CONFIG_HOME", ".config", folder);
			break;
		case B_COMMON_TEMP_DIRECTORY:
			return TempFolder(createIt, folder);
		default:
			return B_BAD_VALUE;
	}
	if (status == B_OK && createIt)
		status = MakeFolders(folder);
	return status;
}


status_t
find_directory(directory_which which, BPath* path, bool createIt,
	BVolume* volume)
{
	(void)volume;
	if (path == NULL)
		return B_BAD_VALUE;
	std::string folder;
	status_t status = FolderFor(which, createIt, folder);
	if (status != B_OK) {
		path->Unset();
		if (!folder.empty())
			path->SetTo(folder.c_str());
		return status;
	}
	return path->SetTo(folder.c_str());
}


status_t
find_common_settings_file(const char* relative, BPath* path,
	BString* skipped)
{
	if (relative == NULL || relative[0] == '\0' || relative[0] == '/'
		|| path == NULL)
		return B_BAD_VALUE;
	if (skipped != NULL)
		skipped->SetTo("");
	const char* variable = getenv("XDG_CONFIG_DIRS");
	std::string folders = variable != NULL && variable[0] != '\0' ? variable
		: "/etc/xdg";
	for (const std::string& folder : HostPath::SplitList(folders)) {
		// Relative entries are not valid in the list.
		if (folder[0] != '/')
			continue;
		std::string file = HostPath::Join(folder, relative);
		// One look where there is none, as on most systems.
		struct stat info;
		if (lstat(file.c_str(), &info) != 0)
			continue;
		std::string resolved;
		CompanionFinder::Refusal refusal;
		if (CompanionFinder::IsTrusted(file, &resolved, &refusal))
			return path->SetTo(resolved.c_str());
		if (!refusal.reason.empty() && skipped != NULL) {
			if (skipped->Length() > 0)
				*skipped << ", ";
			*skipped << file.c_str() << " (skipped: "
				<< refusal.Text().c_str() << ")";
		}
	}
	return B_ENTRY_NOT_FOUND;
}
