#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <NodePrivate.h>
#include <Path.h>

#include "TestFolder.h"
#include "TestShell.h"

namespace {

// A folder with one entry of each kind.
class BDirectoryTest : public testing::Test {
protected:
	// A fatal failure here keeps the test body from running. The link targets are relative, so
	// they resolve inside fFolder; nothing named target is made, which leaves dangling without
	// one.
	void SetUp() override
	{
		ASSERT_TRUE(WriteFile(fFolder / "file", "original"));
		ASSERT_EQ(mkdir((fFolder / "folder").c_str(), 0755), 0);
		ASSERT_EQ(symlink("file", (fFolder / "link").c_str()), 0);
		ASSERT_EQ(symlink("target", (fFolder / "dangling").c_str()), 0);
		ASSERT_EQ(symlink("folder", (fFolder / "folderlink").c_str()), 0);
		ASSERT_EQ(fDirectory.SetTo(fFolder.Path().c_str()), B_OK);
	}

	TestFolder fFolder;
	BDirectory fDirectory;
};


struct ContainsCase {
	const char* path;
	// A mask of accepted node kinds; several may be joined, as in the row that asks for a file or
	// a link.
	int32 flags;
	bool expected;
};

// The kind is that of the entry itself: link is a symlink and no file, though it leads to one. The
// name target is absent even though dangling points at it.
const ContainsCase kContainsCases[] = {
	{ "file", B_ANY_NODE, true },
	{ "file", B_FILE_NODE, true },
	{ "file", B_DIRECTORY_NODE, false },
	{ "folder", B_DIRECTORY_NODE, true },
	{ "folder", B_FILE_NODE | B_SYMLINK_NODE, false },
	{ "link", B_SYMLINK_NODE, true },
	{ "link", B_FILE_NODE, false },
	{ "folderlink", B_DIRECTORY_NODE, false },
	{ "dangling", B_ANY_NODE, true },
	{ "target", B_ANY_NODE, false },
	{ "folder/none", B_ANY_NODE, false },
	{ "", B_ANY_NODE, false },
	{ "/etc/passwd", B_ANY_NODE, false },
};


TEST_F(BDirectoryTest, ContainsEntriesOfEveryKindWithoutFollowingLinks)
{
	for (const ContainsCase& test : kContainsCases) {
		SCOPED_TRACE(test.path);
		EXPECT_EQ(fDirectory.Contains(test.path, test.flags), test.expected);
	}
	// A full path is accepted when it lies below the folder; the folder is not an entry of itself,
	// and an unset directory contains nothing.
	EXPECT_TRUE(fDirectory.Contains((fFolder / "dangling").c_str()));
	EXPECT_FALSE(fDirectory.Contains(fFolder.Path().c_str()));
	EXPECT_FALSE(BDirectory().Contains("file"));
}


// Names already taken, by an entry of any kind, are refused; a link is
// never followed to make its target.
TEST_F(BDirectoryTest, CreateFileExclusiveNeverUsesAnExistingName)
{
	const char* const taken[] = { "file", "folder", "link", "dangling",
		"folderlink" };
	for (const char* name : taken) {
		SCOPED_TRACE(name);
		BFile file;
		EXPECT_EQ(fDirectory.CreateFile(name, &file, true), B_FILE_EXISTS);
		// The refused BFile must not be left open on the entry that was in the way.
		EXPECT_NE(file.InitCheck(), B_OK);
	}
	// Following dangling would have made target, and opening file without the exclusive flag would
	// have emptied it.
	EXPECT_FALSE(TestFolder::Exists(fFolder / "target"));
	EXPECT_EQ(ReadFile(fFolder / "file"), "original");
}


TEST_F(BDirectoryTest, CreateFileOpensReadWriteWithDefaultMode)
{
	mode_t mask = umask(022);
	BFile file;
	status_t status = fDirectory.CreateFile("new", &file, true);
	umask(mask);
	ASSERT_EQ(status, B_OK);
	EXPECT_TRUE(file.IsReadable());
	EXPECT_TRUE(file.IsWritable());
	ASSERT_EQ(file.Write("abc", 3), 3);
	char buffer[4] = {};
	EXPECT_EQ(file.ReadAt(0, buffer, 3), 3);
	EXPECT_STREQ(buffer, "abc");

	struct stat info;
	ASSERT_EQ(stat((fFolder / "new").c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 07777, 0644u);
	EXPECT_STREQ(NodePrivate::Path(&file), (fFolder / "new").c_str());

	// Without failIfExists the file there is opened and emptied.
	BFile again;
	ASSERT_EQ(fDirectory.CreateFile("file", &again, false), B_OK);
	EXPECT_EQ(ReadFile(fFolder / "file"), "");
	EXPECT_EQ(fDirectory.CreateFile("none/x", NULL, true), B_ENTRY_NOT_FOUND);
}


// Permission bits given are the ones the new entry is made with, before
// the umask, and never wider at any moment.
TEST_F(BDirectoryTest, CreatesWithThePermissionsGiven)
{
	// The umask in force, the mode asked for, and the modes the file and the folder should end up
	// with. For example, 0777 under 022 gives 0755, and 0666 under 077 gives 0600.
	struct Case {
		mode_t umask;
		mode_t asked;
		mode_t file;
		mode_t folder;
	};
	const Case cases[] = {
		{ 0, 0600, 0600, 0600 },
		{ 0, 0700, 0700, 0700 },
		{ 022, 0777, 0755, 0755 },
		{ 077, 0666, 0600, 0600 },
	};
	int index = 0;
	for (const Case& test : cases) {
		SCOPED_TRACE(test.asked);
		// The index keeps names apart between cases, as both calls need unused ones: made0f and
		// made0d, then made1f and made1d.
		std::string name = "made" + std::to_string(index++);
		mode_t mask = umask(test.umask);
		BFile file;
		status_t fileStatus = fDirectory.CreateFile((name + "f").c_str(),
			&file, true, test.asked);
		status_t folderStatus = fDirectory.CreateDirectory(
			(name + "d").c_str(), NULL, test.asked);
		umask(mask);
		ASSERT_EQ(fileStatus, B_OK);
		ASSERT_EQ(folderStatus, B_OK);
		struct stat info;
		ASSERT_EQ(stat((fFolder / (name + "f")).c_str(), &info), 0);
		EXPECT_EQ(info.st_mode & 07777, test.file);
		ASSERT_EQ(stat((fFolder / (name + "d")).c_str(), &info), 0);
		EXPECT_EQ(info.st_mode & 07777, test.folder);
	}
}


// Every name once, in batches as small as asked; Rewind starts again.
TEST_F(BDirectoryTest, ReadsEveryEntryInBatches)
{
	// With this many entries the records cannot fit into the 2048-byte buffer at once, so even the
	// unlimited count takes several calls.
	for (int i = 0; i < 300; i++)
		ASSERT_TRUE(WriteFile(fFolder / std::to_string(i), ""));
	std::set<std::string> expected = { ".", "..", "file", "folder", "link",
		"dangling", "folderlink" };
	for (int i = 0; i < 300; i++)
		expected.insert(std::to_string(i));

	const int32 counts[] = { INT_MAX, 7, 1 };
	for (int32 count : counts) {
		SCOPED_TRACE(count);
		ASSERT_EQ(fDirectory.Rewind(), B_OK);
		// The bytes are read as dirent records, so the buffer needs their alignment.
		alignas(struct dirent) char buffer[2048];
		struct dirent* entries = (struct dirent*)buffer;
		// A multiset keeps duplicates: comparing as a set finds missing or stray names, and
		// comparing the sizes finds a name given twice.
		std::multiset<std::string> found;
		// Declared outside the loop, so that the end, 0, can be told from an error, which is
		// negative.
		int32 read;
		while ((read = fDirectory.GetNextDirents(entries, sizeof(buffer),
				count)) > 0) {
			EXPECT_LE(read, count);
			char* record = buffer;
			for (int32 i = 0; i < read; i++) {
				struct dirent* entry = (struct dirent*)record;
				found.insert(entry->d_name);
				// Records vary in length with their names, so the next one is found by d_reclen
				// and not by the struct's size.
				record += entry->d_reclen;
			}
		}
		EXPECT_EQ(read, 0);
		EXPECT_EQ(std::set<std::string>(found.begin(), found.end()),
			expected);
		EXPECT_EQ(found.size(), expected.size());
	}
	// Too small for even one record: this has to be an error, as 0 would look like the end of the
	// folder.
	alignas(struct dirent) char tiny[8];
	ASSERT_EQ(fDirectory.Rewind(), B_OK);
	EXPECT_LT(fDirectory.GetNextDirents((struct dirent*)tiny, sizeof(tiny)),
		0);
	EXPECT_LT(BDirectory().GetNextDirents((struct dirent*)tiny,
		sizeof(tiny)), 0);
}


TEST_F(BDirectoryTest, CreateDirectoryRefusesTakenNames)
{
	const char* const taken[] = { "file", "folder", "link", "dangling" };
	for (const char* name : taken) {
		SCOPED_TRACE(name);
		EXPECT_EQ(fDirectory.CreateDirectory(name, NULL), B_FILE_EXISTS);
	}
	EXPECT_FALSE(TestFolder::Exists(fFolder / "target"));

	BDirectory made;
	ASSERT_EQ(fDirectory.CreateDirectory("made", &made), B_OK);
	ASSERT_EQ(made.InitCheck(), B_OK);
	EXPECT_STREQ(NodePrivate::Path(&made), (fFolder / "made").c_str());
	EXPECT_EQ(made.CreateFile("inside", NULL, true), B_OK);
	EXPECT_TRUE(TestFolder::Exists(fFolder / "made/inside"));
}


TEST_F(BDirectoryTest, OpensFoldersOnly)
{
	BDirectory directory;
	EXPECT_EQ(directory.SetTo((fFolder / "file").c_str()), B_NOT_A_DIRECTORY);
	EXPECT_EQ(directory.InitCheck(), B_NOT_A_DIRECTORY);
	EXPECT_EQ(directory.SetTo((fFolder / "none").c_str()), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(directory.SetTo(&fDirectory, "folderlink"), B_OK);
	EXPECT_STREQ(NodePrivate::Path(&directory), (fFolder / "folder").c_str());

	BEntry entry;
	ASSERT_EQ(fDirectory.FindEntry("link", &entry), B_OK);
	EXPECT_TRUE(entry.IsSymLink());
	EXPECT_EQ(fDirectory.FindEntry("target", &entry), B_ENTRY_NOT_FOUND);
	EXPECT_NE(entry.InitCheck(), B_OK);
	ASSERT_EQ(fDirectory.GetEntry(&entry), B_OK);
	BPath path;
	ASSERT_EQ(entry.GetPath(&path), B_OK);
	EXPECT_STREQ(path.Path(), fFolder.Path().c_str());
}

}
