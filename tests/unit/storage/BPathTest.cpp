/*
 * Checks how BPath builds, cleans and resolves paths, how it walks up and extends them, and how it
 * is made from a folder, an entry or a ref. The first test runs a table of joins against real
 * folders and a symbolic link, because resolving a link needs the disk. The second works on plain
 * path strings, and the third expects three ways of naming one file to give equal paths.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include "TestFolder.h"
#include "TestShell.h"

namespace {

// Paths are relative to a test folder holding "real/" and "alias" -> real;
// an expected path of NULL means the status is an error.
struct PathCase {
	const char* path;
	const char* leaf;
	bool normalize;
	status_t status;
	const char* expected;
	const char* expectedLeaf;
};

// Slashes that repeat or trail and "." go away without normalizing, while a link stays: "alias" +
// "x" is "alias/x" until normalize is true, which makes it "real/x". An absolute leaf is refused
// rather than replacing the path.
const PathCase kPathCases[] = {
	{ "real", NULL, false, B_OK, "real", "real" },
	{ "real//x/./y/", NULL, false, B_OK, "real/x/y", "y" },
	{ "real", "x/y", false, B_OK, "real/x/y", "y" },
	{ "alias", "x", false, B_OK, "alias/x", "x" },
	{ "alias", "x", true, B_OK, "real/x", "x" },
	{ "alias/../real", "x", false, B_OK, "real/x", "x" },
	{ "none/x", NULL, true, B_ENTRY_NOT_FOUND, NULL, NULL },
	{ "real", "/abs", false, B_BAD_VALUE, NULL, NULL },
	{ "", NULL, false, B_BAD_VALUE, NULL, NULL },
};


TEST(BPathTest, JoinsCleansAndNormalizes)
{
	TestFolder folder;
	ASSERT_EQ(mkdir((folder / "real").c_str(), 0755), 0);
	ASSERT_EQ(symlink("real", (folder / "alias").c_str()), 0);
	// getcwd() with NULL allocates the buffer, which is why it is freed below. The cases use
	// relative paths, so the process moves into the test folder and has to go back.
	char* cwd = getcwd(NULL, 0);
	ASSERT_EQ(chdir(folder.Path().c_str()), 0);
	for (const PathCase& test : kPathCases) {
		SCOPED_TRACE(std::string(test.path) + " + "
			+ (test.leaf != NULL ? test.leaf : "(none)"));
		BPath path(test.path, test.leaf, test.normalize);
		ASSERT_EQ(path.InitCheck(), test.status);
		if (test.expected == NULL) {
			EXPECT_EQ(path.Path(), nullptr);
			continue;
		}
		EXPECT_EQ(std::string(path.Path()), folder / test.expected);
		EXPECT_STREQ(path.Leaf(), test.expectedLeaf);
	}
	EXPECT_EQ(chdir(cwd), 0);
	free(cwd);
}


TEST(BPathTest, ParentsAppendAndCopies)
{
	BPath path("/a/b");
	BPath parent;
	ASSERT_EQ(path.GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), "/a");
	// The object is also its own destination here, so GetParent() has to cope with overwriting the
	// path it reads. At "/" the walk ends with an error.
	ASSERT_EQ(parent.GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), "/");
	EXPECT_STREQ(parent.Leaf(), "");
	EXPECT_EQ(parent.GetParent(&parent), B_ENTRY_NOT_FOUND);

	ASSERT_EQ(path.Append("c/d"), B_OK);
	EXPECT_STREQ(path.Path(), "/a/b/c/d");
	EXPECT_EQ(path.Append("/e"), B_BAD_VALUE);
	BPath copy(path);
	EXPECT_EQ(copy, path);
	EXPECT_EQ(copy, "/a/b/c/d");
	path.Unset();
	// Append() needs a path to extend, so it fails after Unset(). The copy still holds its own
	// string.
	EXPECT_EQ(path.Append("x"), B_NO_INIT);
	EXPECT_NE(copy, path);
}


TEST(BPathTest, FromFolderEntryAndRef)
{
	TestFolder folder;
	ASSERT_TRUE(WriteFile(folder / "file", ""));
	BDirectory directory(folder.Path().c_str());
	BPath inFolder(&directory, "file");
	EXPECT_EQ(std::string(inFolder.Path()), folder / "file");

	BEntry entry((folder / "file").c_str());
	BPath fromEntry(&entry);
	EXPECT_EQ(fromEntry, inFolder);

	entry_ref ref;
	ASSERT_EQ(entry.GetRef(&ref), B_OK);
	BPath fromRef(&ref);
	EXPECT_EQ(fromRef, inFolder);
	entry_ref homeless(1, 2, "x");
	EXPECT_EQ(BPath(&homeless).InitCheck(), B_ENTRY_NOT_FOUND);
}

}
