/*
 * Makes a uniquely named folder and deletes it with the object; an empty fPath means none was
 * made.
 */
#include "TestFolder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>


TestFolder::TestFolder()
{
	char pattern[] = "/tmp/mossgate-test-XXXXXX";
	const char* made = mkdtemp(pattern);
	fPath = made != NULL ? made : "";
}


TestFolder::~TestFolder()
{
	if (fPath.empty())
		return;
	std::error_code ignored;
	for (auto& entry : std::filesystem::recursive_directory_iterator(fPath,
			ignored)) {
		// is_directory() follows links, so links are skipped first. The chmod precedes the
		// iterator's descent into the folder.
		if (!entry.is_symlink() && entry.is_directory())
			chmod(entry.path().c_str(), 0700);
	}
	std::filesystem::remove_all(fPath, ignored);
}


bool
TestFolder::Exists(const std::string& path)
{
	struct stat info;
	return lstat(path.c_str(), &info) == 0;
}
