#include "SearchPath.h"

#include <sys/stat.h>
#include <unistd.h>


SearchPath::SearchPath(const char* variable)
{
	std::string folders = variable != NULL ? variable : "";
	size_t start = 0;
	while (start < folders.size()) {
		size_t end = folders.find(':', start);
		if (end == std::string::npos)
			end = folders.size();
		std::string folder = folders.substr(start, end - start);
		while (folder.size() > 1 && folder.back() == '/')
			folder.pop_back();
		if (!folder.empty() && folder[0] == '/')
			fFolders.push_back(folder);
		start = end + 1;
	}
}


bool
SearchPath::Find(const std::string& name, std::string& path) const
{
	if (name.empty())
		return false;
	if (name.find('/') != std::string::npos) {
		if (!IsExecutableFile(name))
			return false;
		path = name;
		return true;
	}
	for (const std::string& folder : fFolders) {
		std::string candidate = (folder == "/" ? "" : folder) + "/" + name;
		if (IsExecutableFile(candidate)) {
			path = candidate;
			return true;
		}
	}
	return false;
}


bool
SearchPath::Holds(const std::string& path) const
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return false;
	std::string folder = slash == 0 ? "/" : path.substr(0, slash);
	for (const std::string& own : fFolders) {
		if (own == folder)
			return true;
	}
	return false;
}


bool
SearchPath::IsExecutableFile(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
		&& access(path.c_str(), X_OK) == 0;
}
