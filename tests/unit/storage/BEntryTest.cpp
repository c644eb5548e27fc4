#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include <Directory.h>
#include <Entry.h>
#include <NodePrivate.h>
#include <Path.h>

#include "TestFolder.h"
#include "TestShell.h"
#include "CaseName.h"

namespace {

// One rename of the file a in a folder named from. Both target and movedTo are relative to that
// folder, and movedTo is NULL where the rename should fail.
struct RenameCase {
	const char* name;
	const char* target;
	bool clobber;
	bool targetExists;
	status_t status;
	const char* movedTo;
};

// UpAndBack leaves the folder and returns, so ../from/d ends as d in it. MissingFolder allows
// clobbering to show that this does not help when the target's folder is absent.
const RenameCase kRenameCases[] = {
	{ "NewName", "b", false, false, B_OK, "b" },
	{ "ExistingNotClobbered", "b", false, true, B_FILE_EXISTS, NULL },
	{ "ExistingClobbered", "b", true, true, B_OK, "b" },
	{ "RelativeToTheEntrysFolder", "sub/c", false, false, B_OK, "sub/c" },
	{ "UpAndBack", "../from/d", false, false, B_OK, "d" },
	{ "MissingFolder", "none/e", true, false, B_ENTRY_NOT_FOUND, NULL },
};


// Named, not dumped byte by byte, in the test list.
void
PrintTo(const RenameCase& test, std::ostream* out)
{
	*out << test.name;
}


class BEntryRenameTest : public testing::TestWithParam<RenameCase> {
};


TEST_P(BEntryRenameTest, Renames)
{
	const RenameCase& test = GetParam();
	TestFolder folder;
	std::string from = folder / "from";
	ASSERT_EQ(mkdir(from.c_str(), 0755), 0);
	ASSERT_EQ(mkdir((from + "/sub").c_str(), 0755), 0);
	ASSERT_TRUE(WriteFile(from + "/a", "moved"));
	if (test.targetExists) {
		ASSERT_TRUE(WriteFile(from + "/" + test.target, "there"));
	}

	// The current folder must not matter.
	char* cwd = getcwd(NULL, 0);
	// From the root, a target wrongly taken as relative to the current folder would miss the
	// expected place: b would mean /b.
	ASSERT_EQ(chdir("/"), 0);
	BEntry entry((from + "/a").c_str());
	status_t status = entry.Rename(test.target, test.clobber);
	// Put back before the first fatal assertion, which would otherwise leave later tests in the
	// root folder.
	EXPECT_EQ(chdir(cwd), 0);
	free(cwd);

	ASSERT_EQ(status, test.status);
	if (test.status != B_OK) {
		// A refused rename leaves both files as they were.
		EXPECT_EQ(ReadFile(from + "/a"), "moved");
		if (test.targetExists) {
			EXPECT_EQ(ReadFile(from + "/" + test.target), "there");
		}
		return;
	}
	std::string moved = from + "/" + test.movedTo;
	EXPECT_FALSE(TestFolder::Exists(from + "/a"));
	EXPECT_EQ(ReadFile(moved), "moved");
	BPath path;
	// The entry follows its file: it now gives the new path, with any dots removed, as the
	// UpAndBack case needs.
	ASSERT_EQ(entry.GetPath(&path), B_OK);
	EXPECT_EQ(std::string(path.Path()), moved);
}


INSTANTIATE_TEST_SUITE_P(Cases, BEntryRenameTest,
	testing::ValuesIn(kRenameCases),
	CaseName<RenameCase>);


// While one thread keeps replacing the target, a reader always finds a
// whole file there, never none.
TEST(BEntryTest, ClobberingRenameIsAtomic)
{
	TestFolder folder;
	std::string target = folder / "settings";
	// The target must exist before the reader starts, or its first opens would count as missing.
	ASSERT_TRUE(WriteFile(target, "0"));
	std::atomic<bool> done(false);
	std::atomic<int> missing(0);
	std::thread reader([&]() {
		while (!done) {
			int fd = open(target.c_str(), O_RDONLY);
			if (fd < 0)
				missing++;
			else
				close(fd);
		}
	});
	for (int i = 0; i < 300; i++) {
		std::string temporary = folder / ("new" + std::to_string(i));
		ASSERT_TRUE(WriteFile(temporary, std::to_string(i)));
		BEntry entry(temporary.c_str());
		// The plain name is taken relative to the temporary file's folder, so each round replaces
		// the same target.
		ASSERT_EQ(entry.Rename("settings", true), B_OK);
	}
	// The reader loops until this is set, so it has to come before the join.
	done = true;
	reader.join();
	EXPECT_EQ(missing, 0);
	// The loop's last index, so the final rename took effect.
	EXPECT_EQ(ReadFile(target), "299");
}


TEST(BEntryTest, FollowsLinksOnlyWhenAsked)
{
	TestFolder folder;
	ASSERT_TRUE(WriteFile(folder / "file", "x"));
	ASSERT_EQ(symlink("file", (folder / "link").c_str()), 0);
	ASSERT_EQ(symlink("link", (folder / "chain").c_str()), 0);
	ASSERT_EQ(symlink("nowhere", (folder / "dangling").c_str()), 0);
	// The link names itself, so following it can never end.
	ASSERT_EQ(symlink("loop", (folder / "loop").c_str()), 0);

	BEntry link((folder / "chain").c_str());
	EXPECT_TRUE(link.IsSymLink());
	EXPECT_FALSE(link.IsFile());
	// Followed through both links, chain to link to file, so the name is that of the final file.
	BEntry followed((folder / "chain").c_str(), true);
	EXPECT_TRUE(followed.IsFile());
	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(followed.GetName(name), B_OK);
	EXPECT_STREQ(name, "file");

	BEntry dangling((folder / "dangling").c_str(), true);
	// A missing last name is no error for InitCheck; only Exists tells. A missing folder, as in
	// none/x below, does fail.
	ASSERT_EQ(dangling.InitCheck(), B_OK);
	EXPECT_FALSE(dangling.Exists());
	ASSERT_EQ(dangling.GetName(name), B_OK);
	EXPECT_STREQ(name, "nowhere");
	EXPECT_EQ(BEntry((folder / "loop").c_str(), true).InitCheck(),
		B_LINK_LIMIT);

	// Without following, the entry is the link itself, which exists though its target doesn't, and
	// Remove deletes the link.
	ASSERT_EQ(dangling.SetTo((folder / "dangling").c_str()), B_OK);
	EXPECT_TRUE(dangling.Exists());
	ASSERT_EQ(dangling.Remove(), B_OK);
	EXPECT_FALSE(TestFolder::Exists(folder / "dangling"));
	EXPECT_EQ(BEntry((folder / "none/x").c_str()).InitCheck(),
		B_ENTRY_NOT_FOUND);
}


// A ref names the link itself, by its folder and leaf.
TEST(BEntryTest, RefsKeepTheLeafUnresolved)
{
	TestFolder folder;
	ASSERT_EQ(mkdir((folder / "real").c_str(), 0755), 0);
	ASSERT_EQ(symlink("real", (folder / "alias").c_str()), 0);
	ASSERT_EQ(symlink("x", (folder / "real/leaf").c_str()), 0);

	entry_ref ref;
	ASSERT_EQ(get_ref_for_path((folder / "alias/leaf").c_str(), &ref), B_OK);
	EXPECT_STREQ(ref.name, "leaf");
	EXPECT_STREQ(ref.directory_path(), (folder / "real").c_str());
	struct stat info;
	ASSERT_EQ(stat((folder / "real").c_str(), &info), 0);
	EXPECT_EQ(ref.device, info.st_dev);
	EXPECT_EQ(ref.directory, info.st_ino);

	BEntry entry(&ref);
	EXPECT_TRUE(entry.IsSymLink());
	entry_ref again;
	ASSERT_EQ(entry.GetRef(&again), B_OK);
	EXPECT_EQ(again, ref);
	EXPECT_NE(again, entry_ref(ref.device, ref.directory, "other"));

	BDirectory parent;
	ASSERT_EQ(entry.GetParent(&parent), B_OK);
	EXPECT_STREQ(NodePrivate::Path(&parent), (folder / "real").c_str());

	// The folder part is resolved when a path is asked for, for copies
	// made before that too.
	BEntry through((folder / "alias/leaf").c_str());
	BEntry copy(through);
	BPath path;
	ASSERT_EQ(through.GetPath(&path), B_OK);
	EXPECT_STREQ(path.Path(), (folder / "real/leaf").c_str());
	ASSERT_EQ(copy.GetPath(&path), B_OK);
	EXPECT_STREQ(path.Path(), (folder / "real/leaf").c_str());
	EXPECT_EQ(get_ref_for_path((folder / "none/leaf").c_str(), &ref),
		B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BEntry(&again).InitCheck(), B_OK);
	EXPECT_EQ(BEntry().InitCheck(), B_NO_INIT);
}

}
