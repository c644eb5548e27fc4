#ifndef XDG_FOLDERS_H
#define XDG_FOLDERS_H

#include <string>
#include <vector>

// The base folders of the XDG base directory rules, most important
// first, and the names of the current desktop. Folders that are not
// absolute are left out, as the rules say.
struct XdgFolders {
	// From the variables the rules name, with their defaults.
	static XdgFolders FromEnvironment();

	std::vector<std::string> config;	// XDG_CONFIG_HOME, XDG_CONFIG_DIRS
	std::vector<std::string> data;		// XDG_DATA_HOME, XDG_DATA_DIRS
	std::vector<std::string> desktops;	// XDG_CURRENT_DESKTOP
};

#endif
