#include "XdgFolders.h"

#include <stdlib.h>

#include <HostPath.h>


static std::string
Variable(const char* name)
{
	const char* value = getenv(name);
	return value != NULL ? value : "";
}


static void
AddAbsolute(std::vector<std::string>& folders, const std::string& list)
{
	for (const std::string& folder : HostPath::SplitList(list)) {
		if (folder[0] == '/')
			folders.push_back(folder);
	}
}


static void
AddFolders(std::vector<std::string>& folders, const char* homeVariable,
	const std::string& homeDefault, const char* listVariable,
	const char* listDefault)
{
	std::string home = Variable(homeVariable);
	if (home.empty() || home[0] != '/')
		home = homeDefault;
	if (!home.empty())
		folders.push_back(home);
	std::string list = Variable(listVariable);
	AddAbsolute(folders, list.empty() ? listDefault : list);
}


XdgFolders
XdgFolders::FromEnvironment()
{
	XdgFolders folders;
	std::string home = Variable("HOME");
	if (home.empty() || home[0] != '/')
		home.clear();
	AddFolders(folders.config, "XDG_CONFIG_HOME",
		home.empty() ? "" : home + "/.config", "XDG_CONFIG_DIRS", "/etc/xdg");
	AddFolders(folders.data, "XDG_DATA_HOME",
		home.empty() ? "" : home + "/.local/share", "XDG_DATA_DIRS",
		"/usr/local/share:/usr/share");
	folders.desktops = HostPath::SplitList(Variable("XDG_CURRENT_DESKTOP"));
	return folders;
}
