#include <CompanionFinder.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ExecutablePath.h>
#include <HostPath.h>


static const char kUseOwnCopy[] = "use a copy that is yours or root's";


static bool
Refuse(CompanionFinder::Refusal* refusal, const std::string& reason,
	const std::string& fix)
{
	if (refusal != NULL) {
		refusal->reason = reason;
		refusal->fix = fix;
	}
	return false;
}


static bool
OwnerCounts(uid_t owner)
{
	return owner == geteuid() || owner == 0;
}


// One entry of the walk from / down: a folder, or the file at its end.
static bool
PassesRule(const std::string& path, bool folder,
	CompanionFinder::Refusal* refusal)
{
	struct stat info;
	if (lstat(path.c_str(), &info) != 0
		|| (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)))
		return Refuse(refusal, "", "");
	if (!OwnerCounts(info.st_uid)) {
		return Refuse(refusal, path + " is owned by user "
			+ std::to_string(info.st_uid), kUseOwnCopy);
	}
	if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0)
		return true;
	// Others may add entries here, but not rename or remove ours.
	if (folder && info.st_uid == 0 && (info.st_mode & S_ISVTX) != 0)
		return true;
	return Refuse(refusal, path + ((info.st_mode & S_IWOTH) != 0
		? " is writable by others" : " is writable by its group"),
		"chmod go-w " + path);
}


static bool
FolderPassesRule(const std::string& folder, CompanionFinder::Refusal* refusal)
{
	if (!PassesRule("/", true, refusal))
		return false;
	for (size_t slash = folder.find('/', 1); slash != std::string::npos;
			slash = folder.find('/', slash + 1)) {
		if (!PassesRule(folder.substr(0, slash), true, refusal))
			return false;
	}
	return folder == "/" || PassesRule(folder, true, refusal);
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
	for (const std::string& folder : HostPath::SplitList(variable)) {
		if (folder[0] == '/')
			fPlaces.push_back({HostPath::Join(folder, name), true});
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
CompanionFinder::Refusal::Text() const
{
	return fix.empty() ? reason : reason + "; " + fix;
}


std::string
CompanionFinder::PlacesLooked(int accessMode) const
{
	std::string list;
	for (const Place& place : fPlaces) {
		if (!list.empty())
			list += ", ";
		list += place.path + _WhyNot(place, accessMode);
	}
	return list;
}


std::string
CompanionFinder::Discounted(int accessMode) const
{
	std::string list;
	for (const Place& place : fPlaces) {
		std::string why = _WhyNot(place, accessMode);
		if (why.empty())
			continue;
		if (!list.empty())
			list += ", ";
		list += place.path + why;
	}
	return list;
}


// " (skipped: ...)" or " (not executable)" for a place where an entry is
// but does not count; empty for one that counts or holds nothing.
std::string
CompanionFinder::_WhyNot(const Place& place, int accessMode)
{
	std::string resolved = place.path;
	Refusal refusal;
	if (!place.userChoice && !IsTrusted(place.path, &resolved, &refusal)) {
		return refusal.reason.empty() ? ""
			: " (skipped: " + refusal.Text() + ")";
	}
	struct stat info;
	if (accessMode == F_OK || stat(resolved.c_str(), &info) != 0
		|| access(resolved.c_str(), accessMode) == 0)
		return "";
	return accessMode == X_OK ? " (not executable)" : " (not readable)";
}


bool
CompanionFinder::IsTrusted(const std::string& path, std::string* resolved,
	Refusal* refusal)
{
	Refuse(refusal, "", "");
	std::string parent;
	std::string leaf;
	HostPath::Split(path, parent, leaf);
	std::string realParent;
	if (leaf.empty()
		|| HostPath::Resolve(parent.empty() ? "/" : parent, realParent) != B_OK
		|| !FolderPassesRule(realParent, refusal))
		return false;
	std::string named = HostPath::Join(realParent, leaf);
	struct stat info;
	if (lstat(named.c_str(), &info) != 0)
		return false;
	if (S_ISLNK(info.st_mode) && !OwnerCounts(info.st_uid)) {
		return Refuse(refusal, named + " is a link of user "
			+ std::to_string(info.st_uid), kUseOwnCopy);
	}
	std::string target;
	if (HostPath::Resolve(named, target) != B_OK)
		return false;
	HostPath::Split(target, parent, leaf);
	if (parent != realParent
		&& !FolderPassesRule(parent.empty() ? "/" : parent, refusal))
		return false;
	if (!PassesRule(target, false, refusal))
		return false;
	if (resolved != NULL)
		*resolved = target;
	return true;
}
