/*
 * Runs replace_file() against whatever may already stand at the path, one table row per situation,
 * then against files left by ended processes. Each row's prepare function builds the starting
 * state in a fresh TestFolder, and one shared test body makes the call and compares result, link,
 * mode, bytes and folder contents with the row. The fixture sets the umask before the body runs,
 * since the mode of a newly made file depends on it.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <ReplaceFile.h>

#include "TestFolder.h"
#include "TestShell.h"
#include "CaseName.h"

namespace {

const char kContent[] = "new content";

// What stands in the file's place before the call, and what is expected
// of it afterwards: the call's result, the bytes at the path, the mode of
// the file that holds them and whether the path is still a link.
struct ReplaceCase {
	const char* name;
	// Called when the path's parent folder exists but the path does not, so a row makes just what
	// stands at the path and whatever that leads to.
	std::function<void(TestFolder&, const std::string&)> prepare;
	status_t result;
	// Compared when the path leads to a regular file, so the folder row's empty string is not
	// looked at.
	std::string content;
	// Read with stat(), so for a link this is the mode of its target.
	mode_t mode;
	bool link;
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
			// A relative link is resolved from the folder that holds it, here place/, so this
			// reaches elsewhere/real beside it.
			ASSERT_EQ(symlink("../elsewhere/real", path.c_str()), 0);
		}, B_OK, kContent, 0640, true },
	{ "ReadOnlyFileStays", [](TestFolder&, const std::string& path) {
			// Renaming over a file needs write permission on the folder, which is 0700 here, so
			// the refusal has to come from the file's own mode.
			WriteWithMode(path, "old", 0400);
		}, B_PERMISSION_DENIED, "old", 0400, false },
	{ "PipeIsReplaced", [](TestFolder&, const std::string& path) {
			// The pipe's 0600 is not carried over: the row expects 0644, as for a path where
			// nothing stood.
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
	TestFolder folder;
	mkdir((folder / "place").c_str(), 0700);
	std::string path = folder / "place/settings";
	test.prepare(folder, path);

	EXPECT_EQ(replace_file(path.c_str(), kContent, strlen(kContent)),
		test.result);
	struct stat info;
	ASSERT_EQ(lstat(path.c_str(), &info), 0);
	EXPECT_EQ(S_ISLNK(info.st_mode), test.link);
	ASSERT_EQ(stat(path.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 07777, test.mode);
	if (S_ISREG(info.st_mode)) {
		EXPECT_EQ(ReadFile(path), test.content);
	}
	// Holds for refused calls too: no temporary file may stay beside the path.
	EXPECT_EQ(Names(folder / "place"), std::vector<std::string>{"settings"});
	if (test.link) {
		EXPECT_EQ(Names(folder / "elsewhere"),
			std::vector<std::string>{"real"});
	}
}


INSTANTIATE_TEST_SUITE_P(Places, ReplaceFileTest,
	testing::ValuesIn(kReplaceCases),
	CaseName<ReplaceCase>);


// A process killed between naming its new content and renaming it leaves
// ".settings.<its id>"; the next call removes it, and never the one of a
// process still running.
TEST(ReplaceFileCleanupTest, RemovesWhatEndedProcessesLeft)
{
	TestFolder folder;
	pid_t ended = fork();
	if (ended == 0)
		_exit(0);
	ASSERT_GT(ended, 0);
	int status;
	// Until it is waited for, an ended child still occupies its process id; afterwards the id
	// belongs to no process.
	ASSERT_EQ(waitpid(ended, &status, 0), ended);
	std::string stale = folder / (".settings." + std::to_string(ended));
	// The parent outlives this test, so its id is sure to be in use, and it differs from the id of
	// the process making the call.
	std::string running = folder / (".settings." + std::to_string(getppid()));
	std::string other = folder / ".other.1";
	for (const std::string& path : { stale, running, other })
		ASSERT_TRUE(WriteFile(path, "x"));

	std::string path = folder / "settings";
	ASSERT_EQ(replace_file(path.c_str(), "abc", 3), B_OK);
	EXPECT_EQ(ReadFile(path), "abc");
	EXPECT_FALSE(TestFolder::Exists(stale));
	EXPECT_TRUE(TestFolder::Exists(running));
	EXPECT_TRUE(TestFolder::Exists(other));
}
