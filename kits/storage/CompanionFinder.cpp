/*
 * Collects candidate paths for a file that belongs to a program and picks the first usable one.
 * The Add methods append to fPlaces, and Find tries the places in that order, so the order of the
 * calls is the order of preference. Places taken from an environment variable count as the user's
 * choice and need just the requested access; the others must first pass the ownership and
 * permission checks of IsTrusted. Places and PlacesLooked report the list without checking it.
 */
#include <CompanionFinder.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ExecutablePath.h>
#include <HostPath.h>


static bool
IsPrivateEntry(const char* path, bool folder)
{
	struct stat info;
	// lstat does not follow links, so a link fails both type tests; callers pass resolved paths.
	// Mode 0755 passes the write test below, while 0775 fails it, as the group may write.
	if (lstat(path, &info) != 0)
		return false;
	if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
		return false;
	if (info.st_uid != geteuid() && info.st_uid != 0)
		return false;
	return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}


CompanionFinder::CompanionFinder(const char* executable)
	:
	fOverridden(false)
{
	std::string path;
	if (executable != NULL)
		path = executable;
	else if (executable_path(&path) != B_OK)
		path.clear();
	std::string leaf;
	// With a relative or unknown executable path fFolder stays empty, and AddBesideExecutable then
	// adds nothing.
	if (!path.empty() && path[0] == '/')
		HostPath::Split(path, fFolder, leaf);
}


void
CompanionFinder::AddOverride(const char* variable)
{
	const char* value = getenv(variable);
	if (fOverridden || value == NULL || value[0] == '\0')
		return;
	// The override replaces places added before it, and fOverridden makes the Add methods ignore
	// later ones, a second override included.
	fPlaces.clear();
	fPlaces.push_back({value, true});
	fOverridden = true;
}


void
CompanionFinder::AddBesideExecutable(const char* relative)
{
	if (!fOverridden && !fFolder.empty())
		fPlaces.push_back({HostPath::Join(fFolder, relative), false});
}


void
CompanionFinder::AddInstalled(const std::string& path)
{
	if (!fOverridden && !path.empty() && path[0] == '/')
		fPlaces.push_back({path, false});
}


void
CompanionFinder::AddSearchPath(const char* name)
{
	const char* variable = getenv("PATH");
	if (fOverridden || variable == NULL)
		return;
	std::string folders = variable;
	size_t start = 0;
	while (start <= folders.size()) {
		size_t end = folders.find(':', start);
		if (end == std::string::npos)
			end = folders.size();
		std::string folder = folders.substr(start, end - start);
		// Empty and relative folders are skipped, so the current folder is not searched:
		// "/usr/bin::bin" yields one place, in /usr/bin.
		if (!folder.empty() && folder[0] == '/')
			fPlaces.push_back({HostPath::Join(folder, name), true});
		start = end + 1;
	}
}


status_t
CompanionFinder::Find(int accessMode, std::string& found) const
{
	for (const Place& place : fPlaces) {
		std::string resolved = place.path;
		// For a checked place, resolved becomes the real target, so that access and the caller get
		// the very file that was checked.
		if (!place.userChoice && !IsTrusted(place.path, &resolved))
			continue;
		if (access(resolved.c_str(), accessMode) == 0) {
			found = resolved;
			return B_OK;
		}
	}
	return B_ENTRY_NOT_FOUND;
}


std::vector<std::string>
CompanionFinder::Places() const
{
	std::vector<std::string> places;
	for (const Place& place : fPlaces)
		places.push_back(place.path);
	return places;
}


std::string
CompanionFinder::PlacesLooked() const
{
	std::string list;
	for (const Place& place : fPlaces) {
		if (!list.empty())
			list += ", ";
		list += place.path;
	}
	return list;
}


// Checked from the root down: once a folder is known to be private, no
// one else can swap what lies below it while the rest is looked at.
static bool
IsPrivateFolder(const std::string& folder)
{
	if (!IsPrivateEntry("/", true))
		return false;
	// The search starts at 1 to pass over the root's own slash. For "/usr/lib/x" the order is "/",
	// "/usr", "/usr/lib" and, after the loop, the whole path.
	for (size_t slash = folder.find('/', 1); slash != std::string::npos;
			slash = folder.find('/', slash + 1)) {
		if (!IsPrivateEntry(folder.substr(0, slash).c_str(), true))
			return false;
	}
	return folder == "/" || IsPrivateEntry(folder.c_str(), true);
}


// The folder that holds the entry must be private too, or a link there
// could lead to any file the user may run.
bool
CompanionFinder::IsTrusted(const std::string& path, std::string* resolved)
{
	std::string parent;
	std::string leaf;
	HostPath::Split(path, parent, leaf);
	std::string realParent;
	if (leaf.empty()
		|| HostPath::Resolve(parent.empty() ? "/" : parent, realParent) != B_OK
		|| !IsPrivateFolder(realParent))
		return false;
	std::string target;
	if (HostPath::Resolve(HostPath::Join(realParent, leaf), target) != B_OK)
		return false;
	HostPath::Split(target, parent, leaf);
	// If the leaf was a link into another folder, that folder's whole chain has to pass as well.
	if (parent != realParent && !IsPrivateFolder(parent.empty() ? "/" : parent))
		return false;
	if (!IsPrivateEntry(target.c_str(), false))
		return false;
	if (resolved != NULL)
		*resolved = target;
	return true;
}
