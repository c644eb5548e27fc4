#ifndef TEST_FOLDER_H
#define TEST_FOLDER_H

#include <string>

// A fresh folder under /tmp for one test, removed with everything in it,
// even folders the test left without write permission.
class TestFolder {
public:
	TestFolder();
	~TestFolder();

	const std::string& Path() const { return fPath; }
	std::string operator/(const std::string& leaf) const
		{ return fPath + "/" + leaf; }

	// Whether anything, a dangling link too, is at path.
	static bool Exists(const std::string& path);

private:
	TestFolder(const TestFolder&);
	TestFolder& operator=(const TestFolder&);

	std::string fPath;
};

#endif
