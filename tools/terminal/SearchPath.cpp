#include "SearchPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <HostPath.h>


SearchPath::SearchPath(const char* variable)
{
	for (std::string folder : HostPath::SplitList(variable != NULL ? variable : "")) {
		while (folder.size() > 1 && folder.back() == '/')
			folder.pop_back();
		if (folder[0] == '/')
			fFolders.push_back(folder);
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
SearchPath::IsExecutableFile(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
		&& access(path.c_str(), X_OK) == 0;
}
