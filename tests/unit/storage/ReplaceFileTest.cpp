#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <ReplaceFile.h>
#include <String.h>

#include "TestFolder.h"
#include "TestShell.h"
#include "CaseName.h"

namespace {

const char kContent[] = "new content";

const uid_t kAnotherUser = 65534;

// What stands in the file's place before the call, and what is expected
// of it afterwards: the call's result, the bytes at the path, the mode of
// the file that holds them, whether the path is still a link, and the one
// name in the folder "elsewhere" that holds the same bytes, if any.
struct ReplaceCase {
	const char* name;
	std::function<void(TestFolder&, const std::string&)> prepare;
	status_t result;
	std::string content;
	mode_t mode;
	bool link;
	const char* elsewhere = NULL;
	// Giving a file away to another user takes root.
	bool needsRoot = false;
};

// GoogleTest finds this by argument type, which is why it shares the type's namespace; without it
// a failing row would be printed as raw bytes.
void
PrintTo(const ReplaceCase& test, std::ostream* stream)
{
	*stream << test.name;
}

void
WriteWithMode(const std::string& path, const char* text, mode_t mode)
{
	ASSERT_TRUE(WriteFile(path, text));
	// chmod() sets the mode exactly, while a mode given at creation would be cut by the umask.
	ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

const ReplaceCase kReplaceCases[] = {
	{ "NoFile", [](TestFolder&, const std::string&) {}, B_OK, kContent,
		0644, false },
	{ "PrivateFileKeepsItsMode", [](TestFolder&, const std::string& path) {
			WriteWithMode(path, "old", 0600);
		}, B_OK, kContent, 0600, false },
	{ "LinkKeepsTheLinkAndTheTargetsMode",
		[](TestFolder& folder, const std::string& path) {
			mkdir((folder / "elsewhere").c_str(), 0700);
			WriteWithMode(folder / "elsewhere/real", "old", 0640);
			ASSERT_EQ(symlink("../elsewhere/real", path.c_str()), 0);
		}, B_OK, kContent, 0640, true, "real" },
	// Written in place: a new file would leave the other name behind.
	{ "HardLinkedFileIsWrittenInPlace",
		[](TestFolder& folder, const std::string& path) {
			mkdir((folder / "elsewhere").c_str(), 0700);
			WriteWithMode(path, "older and longer", 0604);
			ASSERT_EQ(link(path.c_str(), (folder / "elsewhere/other").c_str()),
				0);
		}, B_OK, kContent, 0604, false, "other" },
	// The folder may let anyone in the group write; the file stays its
	// owner's whatever its mode says.
	{ "AnotherUsersFileBehindALinkStays",
		[](TestFolder& folder, const std::string& path) {
			mkdir((folder / "elsewhere").c_str(), 0777);
			WriteWithMode(folder / "elsewhere/real", "old", 0666);
			ASSERT_EQ(chown((folder / "elsewhere/real").c_str(), kAnotherUser,
				kAnotherUser), 0);
			ASSERT_EQ(symlink("../elsewhere/real", path.c_str()), 0);
		}, B_NOT_ALLOWED, "old", 0666, true, "real", true },
	{ "AnotherUsersFileStays", [](TestFolder&, const std::string& path) {
			WriteWithMode(path, "old", 0666);
			ASSERT_EQ(chown(path.c_str(), kAnotherUser, kAnotherUser), 0);
		}, B_NOT_ALLOWED, "old", 0666, false, NULL, true },
	{ "AnotherUsersPipeStays", [](TestFolder&, const std::string& path) {
			ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
			ASSERT_EQ(chmod(path.c_str(), 0666), 0);
			ASSERT_EQ(chown(path.c_str(), kAnotherUser, kAnotherUser), 0);
		}, B_NOT_ALLOWED, "", 0666, false, NULL, true },
	{ "ReadOnlyFileStays", [](TestFolder&, const std::string& path) {
			WriteWithMode(path, "old", 0400);
		}, B_PERMISSION_DENIED, "old", 0400, false },
	{ "PipeIsReplaced", [](TestFolder&, const std::string& path) {
			ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
		}, B_OK, kContent, 0644, false },
	{ "DanglingLinkIsReplaced", [](TestFolder&, const std::string& path) {
			ASSERT_EQ(symlink("nowhere", path.c_str()), 0);
		}, B_OK, kContent, 0644, false },
	{ "FolderStays", [](TestFolder&, const std::string& path) {
			ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
		}, B_IS_A_DIRECTORY, "", 0700, false },
};

class ReplaceFileTest : public testing::TestWithParam<ReplaceCase> {
protected:
	// Under 022 a file created with 0666 ends up as 0644, the mode expected where no old regular
	// file supplies one.
	void SetUp() override { fUmask = umask(022); }
	void TearDown() override { umask(fUmask); }

	mode_t fUmask;
};


std::vector<std::string>
Names(const std::string& folder)
{
	std::vector<std::string> names;
	DIR* directory = opendir(folder.c_str());
	// A folder that can't be opened gives an empty list. The order is that of readdir(), which is
	// unspecified, so callers compare lists of one name.
	while (struct dirent* entry = directory ? readdir(directory) : NULL) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			names.push_back(entry->d_name);
	}
	if (directory != NULL)
		closedir(directory);
	return names;
}

}


TEST_P(ReplaceFileTest, Replaces)
{
	const ReplaceCase& test = GetParam();
	if (test.needsRoot && geteuid() != 0)
		GTEST_SKIP() << "giving a file to another user takes root";
	TestFolder folder;
	mkdir((folder / "place").c_str(), 0700);
	std::string path = folder / "place/settings";
	test.prepare(folder, path);

	BString reason;
	EXPECT_EQ(replace_file(path.c_str(), kContent, strlen(kContent),
		&reason), test.result);
	// A refusal names what it left.
	EXPECT_EQ(reason.Length() > 0, test.result != B_OK) << reason.String();
	struct stat info;
	ASSERT_EQ(lstat(path.c_str(), &info), 0);
	EXPECT_EQ(S_ISLNK(info.st_mode), test.link);
	ASSERT_EQ(stat(path.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 07777, test.mode);
	if (S_ISREG(info.st_mode)) {
		EXPECT_EQ(ReadFile(path), test.content);
	}
	EXPECT_EQ(Names(folder / "place"), std::vector<std::string>{"settings"});
	if (test.elsewhere != NULL) {
		EXPECT_EQ(Names(folder / "elsewhere"),
			std::vector<std::string>{test.elsewhere});
		EXPECT_EQ(ReadFile(folder / (std::string("elsewhere/") + test.elsewhere)),
			test.content);
	}
}


INSTANTIATE_TEST_SUITE_P(Places, ReplaceFileTest,
	testing::ValuesIn(kReplaceCases),
	CaseName<ReplaceCase>);


pid_t
EndedProcess()
{
	pid_t ended = fork();
	if (ended == 0)
		_exit(0);
	int status;
	waitpid(ended, &status, 0);
	return ended;
}


// A process killed between naming its new content and renaming it leaves
// ".settings.<its id>"; the next call removes it. Nothing else goes: not
// the temporary of a process still running, not a name of another form,
// not another user's file nor anything but a file.
TEST(ReplaceFileCleanupTest, RemovesOnlyOwnTemporariesOfEndedProcesses)
{
	TestFolder folder;
	std::string ended = std::to_string(EndedProcess());
	std::string gone = std::to_string(EndedProcess());
	std::string foreign = std::to_string(EndedProcess());
	struct Entry {
		std::string name;
		bool removed;
		std::function<void(const std::string&)> make;
	};
	auto file = [](const std::string& path) {
		ASSERT_TRUE(WriteFile(path, "x"));
	};
	std::vector<Entry> entries = {
		{ ".settings." + ended, true, file },
		{ ".settings." + std::to_string(getppid()), false, file },
		{ ".other." + gone, false, file },
		{ ".settings.0" + gone, false, file },
		{ ".settings." + gone + "x", false, file },
		{ ".settings." + gone, false, [](const std::string& path) {
			ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
		} },
	};
	if (geteuid() == 0) {
		entries.push_back({ ".settings." + foreign, false,
			[](const std::string& path) {
				ASSERT_TRUE(WriteFile(path, "x"));
				ASSERT_EQ(chown(path.c_str(), kAnotherUser, kAnotherUser), 0);
			} });
	}
	for (const Entry& entry : entries)
		entry.make(folder / entry.name);

	std::string path = folder / "settings";
	ASSERT_EQ(replace_file(path.c_str(), "abc", 3), B_OK);
	EXPECT_EQ(ReadFile(path), "abc");
	for (const Entry& entry : entries) {
		EXPECT_EQ(TestFolder::Exists(folder / entry.name), !entry.removed)
			<< entry.name;
	}
}
