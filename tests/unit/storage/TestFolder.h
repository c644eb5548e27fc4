/*
 * Gives a test a scratch directory that lives as long as the object, plus static helpers for files
 * that work on any path and need no instance.
 */
#ifndef TEST_FOLDER_H
#define TEST_FOLDER_H

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under /tmp for one test, removed with everything in it.
class TestFolder {
public:
	TestFolder()
	{
		// mkdtemp() writes the chosen name over the X's, so this has to be a writable array.
		char pattern[] = "/tmp/mossgate-storage-XXXXXX";
		const char* made = mkdtemp(pattern);
		fPath = made != NULL ? made : "";
	}

	~TestFolder()
	{
		// The error_code overloads report failure here instead of throwing, which would end the
		// program from within a destructor.
		std::error_code ignored;
		if (!fPath.empty()) {
			// Folders a test left without write permission go too.
			for (auto& entry : std::filesystem::recursive_directory_iterator(
					fPath, ignored)) {
				// chmod() follows links, so links are passed over to leave files outside the
				// folder alone.
				if (!entry.is_symlink() && entry.is_directory())
					chmod(entry.path().c_str(), 0700);
			}
			std::filesystem::remove_all(fPath, ignored);
		}
	}

	const std::string& Path() const { return fPath; }
	std::string operator/(const std::string& leaf) const
		{ return fPath + "/" + leaf; }

	static bool Write(const std::string& path, const std::string& text)
	{
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out << text;
		// Closing flushes the buffer, so a late write error still shows in fail().
		out.close();
		return !out.fail();
	}

	static std::string Read(const std::string& path)
	{
		std::ifstream in(path, std::ios::binary);
		return std::string((std::istreambuf_iterator<char>(in)),
			std::istreambuf_iterator<char>());
	}

	static bool Exists(const std::string& path)
	{
		struct stat info;
		// lstat() does not follow links, so a dangling link counts as existing.
		return lstat(path.c_str(), &info) == 0;
	}

private:
	std::string fPath;
};

#endif
