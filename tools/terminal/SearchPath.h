#ifndef SEARCH_PATH_H
#define SEARCH_PATH_H

#include <string>
#include <vector>

// The folders of PATH that programs are taken from: only absolute ones.
// An empty or relative entry would be the current folder, which is
// wherever the program happened to be started.
class SearchPath {
public:
	explicit SearchPath(const char* variable);

	// A name without '/' is looked for in the folders; a path is taken
	// as it stands. True when it is an executable file there.
	bool Find(const std::string& name, std::string& path) const;

	static bool IsExecutableFile(const std::string& path);

private:
	std::vector<std::string> fFolders;
};

#endif
