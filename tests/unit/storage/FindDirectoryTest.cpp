#include <gtest/gtest.h>

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <FindDirectory.h>
#include <Path.h>

#include "TestFolder.h"
#include "TestShell.h"
#include "CaseName.h"

namespace {

const char* const kVariables[] = { "HOME", "XDG_CONFIG_HOME",
	"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "TMPDIR" };
const int kVariableCount = sizeof(kVariables) / sizeof(kVariables[0]);
const uid_t kOtherUser = 65534;


// Sets the variables of one case, and puts them all back afterwards.
class Environment {
public:
	Environment()
	{
		for (int i = 0; i < kVariableCount; i++) {
			const char* value = getenv(kVariables[i]);
			fSaved[i] = value != NULL;
			fValues[i] = value != NULL ? value : "";
		}
	}

	~Environment()
	{
		for (int i = 0; i < kVariableCount; i++) {
			if (fSaved[i])
				setenv(kVariables[i], fValues[i].c_str(), 1);
			else
				unsetenv(kVariables[i]);
		}
	}

private:
	bool fSaved[kVariableCount];
	std::string fValues[kVariableCount];
};


void
Set(const char* name, const std::string& value)
{
	setenv(name, value.c_str(), 1);
}


std::string
PasswordHome()
{
	// Looks the home folder up by user id, without regard to HOME, which the case using it has
	// unset.
	struct passwd* entry = getpwuid(geteuid());
	return entry != NULL ? entry->pw_dir : "";
}


// Each case prepares the folder and the variables; the expected path is
// the one found, or the one refused.
struct FolderCase {
	const char* name;
	directory_which which;
	bool createIt;
	std::function<void(const TestFolder&)> prepare;
	status_t status;
	// A function, since the test folder's path isn't known when the table is built.
	std::function<std::string(const TestFolder&)> expected;
	bool needsRoot;
};


std::string
InFolder(const TestFolder& folder, const char* leaf)
{
	return folder / leaf;
}


void
RuntimeFolder(const TestFolder& folder, mode_t mode)
{
	mkdir((folder / "run").c_str(), 0700);
	chmod((folder / "run").c_str(), mode);
	Set("XDG_RUNTIME_DIR", folder / "run");
	Set("XDG_CACHE_HOME", folder / "cache");
	// Where the folder was once kept, taken by somebody else: no longer
	// in the way.
	mkdir((folder / "tmp").c_str(), 0755);
	mkdir((folder / "tmp" + "/mossgate-" + std::to_string(geteuid())).c_str(),
		0755);
	Set("TMPDIR", folder / "tmp");
}


std::string
Fallback(const TestFolder& folder)
{
	return folder / "cache/mossgate/tmp";
}


// The fallback folder's parents, made as a start would make them.
void
FallbackParent(const TestFolder& folder)
{
	mkdir((folder / "cache").c_str(), 0700);
	mkdir((folder / "cache/mossgate").c_str(), 0700);
}


const FolderCase kCases[] = {
	{ "ConfigHomeWhenAbsolute", B_USER_SETTINGS_DIRECTORY, false,
		[](const TestFolder& f) { Set("XDG_CONFIG_HOME", f / "config");
			Set("HOME", f / "home"); },
		B_OK, [](const TestFolder& f) { return InFolder(f, "config"); }, false },
	{ "RelativeConfigHomeIgnored", B_USER_SETTINGS_DIRECTORY, false,
		[](const TestFolder& f) { Set("XDG_CONFIG_HOME", "config");
			Set("HOME", f / "home"); },
		B_OK, [](const TestFolder& f) { return f / "home/.config"; }, false },
	{ "HomeDotConfig", B_USER_SETTINGS_DIRECTORY, false,
		[](const TestFolder& f) { unsetenv("XDG_CONFIG_HOME");
			Set("HOME", f / "home"); },
		B_OK, [](const TestFolder& f) { return f / "home/.config"; }, false },
	{ "PasswordEntryWithoutHome", B_USER_SETTINGS_DIRECTORY, false,
		[](const TestFolder&) { unsetenv("XDG_CONFIG_HOME");
			unsetenv("HOME"); },
		B_OK, [](const TestFolder&) {
			return std::string(PasswordHome()) + "/.config"; }, false },
	{ "UserFolderIsHome", B_USER_DIRECTORY, false,
		[](const TestFolder& f) { Set("HOME", f / "home"); },
		B_OK, [](const TestFolder& f) { return InFolder(f, "home"); }, false },
	{ "PrivateRuntimeFolder", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0700); },
		B_OK, [](const TestFolder& f) { return InFolder(f, "run"); }, false },
	{ "SystemTempIsCommonTemp", B_SYSTEM_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0755); },
		B_OK, [](const TestFolder& f) { return InFolder(f, "run"); }, false },
	{ "GroupWritableRuntimeIgnored", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0770); },
		B_OK, Fallback, false },
	{ "WorldWritableRuntimeIgnored", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 01777); },
		B_OK, Fallback, false },
	{ "RuntimeLinkIgnored", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0700);
			// The link leads to a private folder of the same user, so being a link is the one
			// reason to pass it over.
			symlink((f / "run").c_str(), (f / "link").c_str());
			Set("XDG_RUNTIME_DIR", f / "link"); },
		B_OK, Fallback, false },
	{ "RuntimeOfAnotherUserIgnored", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0700);
			EXPECT_EQ(chown((f / "run").c_str(), kOtherUser, kOtherUser), 0); },
		B_OK, Fallback, true },
	{ "RelativeRuntimeIgnored", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0700);
			Set("XDG_RUNTIME_DIR", "run"); },
		B_OK, Fallback, false },
	{ "MissingRuntimeIgnored", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0700);
			Set("XDG_RUNTIME_DIR", f / "none"); },
		B_OK, Fallback, false },
	{ "NoRuntimeFolder", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0700);
			unsetenv("XDG_RUNTIME_DIR"); },
		B_OK, Fallback, false },
	{ "PerUserFolderFoundAgain", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0777); FallbackParent(f);
			mkdir(Fallback(f).c_str(), 0700); },
		B_OK, Fallback, false },
	{ "RelativeCacheHomeIgnored", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0777);
			Set("XDG_CACHE_HOME", "cache"); Set("HOME", f / "home"); },
		B_OK, [](const TestFolder& f) { return f / "home/.cache/mossgate/tmp"; },
		false },
	{ "PerUserFolderAsLink", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0777); FallbackParent(f);
			// The bait is private and has the right owner, which leaves the link itself as the
			// reason for the refusal.
			mkdir((f / "bait").c_str(), 0700);
			symlink((f / "bait").c_str(), Fallback(f).c_str()); },
		B_NOT_ALLOWED, Fallback, false },
	{ "PerUserFolderOpenToGroup", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0777); FallbackParent(f);
			mkdir(Fallback(f).c_str(), 0700);
			chmod(Fallback(f).c_str(), 0750); },
		B_NOT_ALLOWED, Fallback, false },
	{ "PerUserFolderOpenToOthers", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0777); FallbackParent(f);
			mkdir(Fallback(f).c_str(), 0700);
			// A single search bit for others is enough to be refused.
			chmod(Fallback(f).c_str(), 0701); },
		B_NOT_ALLOWED, Fallback, false },
	{ "PerUserFolderIsAFile", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0777); FallbackParent(f);
			WriteFile(Fallback(f), "x"); },
		B_NOT_ALLOWED, Fallback, false },
	{ "PerUserFolderOfAnotherUser", B_COMMON_TEMP_DIRECTORY, false,
		[](const TestFolder& f) { RuntimeFolder(f, 0777); FallbackParent(f);
			mkdir(Fallback(f).c_str(), 0700);
			EXPECT_EQ(chown(Fallback(f).c_str(), kOtherUser, kOtherUser), 0); },
		B_NOT_ALLOWED, Fallback, true },
};


// Named, not dumped byte by byte, in the test list.
void
PrintTo(const FolderCase& test, std::ostream* out)
{
	*out << test.name;
}


class FindDirectoryTest : public testing::TestWithParam<FolderCase> {
protected:
	// Declared before the folder, so it is built first and destroyed last: the variables are saved
	// before the case changes them and restored after the folder object is gone.
	Environment fEnvironment;
	TestFolder fFolder;
};


TEST_P(FindDirectoryTest, FindsTheFolder)
{
	const FolderCase& test = GetParam();
	// Comes before prepare(), whose chown() would fail without root.
	if (test.needsRoot && geteuid() != 0)
		GTEST_SKIP() << "needs root to give a folder to another user";
	test.prepare(fFolder);

	BPath path;
	ASSERT_EQ(find_directory(test.which, &path, test.createIt), test.status);
	// A refused folder is named too, for the caller's message.
	ASSERT_EQ(path.InitCheck(), B_OK);
	EXPECT_EQ(std::string(path.Path()), test.expected(fFolder));
}


INSTANTIATE_TEST_SUITE_P(Cases, FindDirectoryTest, testing::ValuesIn(kCases),
	CaseName<FolderCase>);


// The per-user folder is made only when asked for, private whatever the
// umask, and what an attacker's link points at is never touched.
TEST(FindDirectoryTempTest, MakesPrivateFolderAndLeavesLinkTargets)
{
	Environment environment;
	TestFolder folder;
	unsetenv("XDG_RUNTIME_DIR");
	Set("XDG_CACHE_HOME", folder / "cache");
	mode_t mask = umask(0);
	BPath path;
	status_t looked = find_directory(B_COMMON_TEMP_DIRECTORY, &path, false);
	bool madeUnasked = TestFolder::Exists(folder / "cache");
	status_t status = find_directory(B_COMMON_TEMP_DIRECTORY, &path, true);
	umask(mask);
	EXPECT_EQ(looked, B_OK);
	EXPECT_FALSE(madeUnasked);
	ASSERT_EQ(status, B_OK);
	EXPECT_EQ(std::string(path.Path()), folder / "cache/mossgate/tmp");
	struct stat info;
	ASSERT_EQ(lstat(path.Path(), &info), 0);
	EXPECT_TRUE(S_ISDIR(info.st_mode));
	EXPECT_EQ(info.st_mode & 07777, 0700u);
	EXPECT_EQ(info.st_uid, geteuid());

	TestFolder other;
	Set("XDG_CACHE_HOME", other.Path());
	mkdir((other / "bait").c_str(), 0755);
	mkdir((other / "mossgate").c_str(), 0700);
	symlink((other / "bait").c_str(), (other / "mossgate/tmp").c_str());
	EXPECT_EQ(find_directory(B_COMMON_TEMP_DIRECTORY, &path, true),
		B_NOT_ALLOWED);
	ASSERT_EQ(stat((other / "bait").c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 07777, 0755u);
}


TEST(FindDirectorySettingsTest, CreatesOnlyWhenAsked)
{
	Environment environment;
	TestFolder folder;
	// Neither level exists yet. Without createIt not even "a" may appear; with it both have to be
	// made.
	Set("XDG_CONFIG_HOME", folder / "a/b");
	BPath path;
	ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, false), B_OK);
	EXPECT_FALSE(TestFolder::Exists(folder / "a"));
	ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_OK);
	struct stat info;
	ASSERT_EQ(stat((folder / "a/b").c_str(), &info), 0);
	EXPECT_TRUE(S_ISDIR(info.st_mode));
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, NULL), B_BAD_VALUE);
	// A value that names no known folder is refused like the missing path above.
	EXPECT_EQ(find_directory((directory_which)12345, &path), B_BAD_VALUE);
}

}
