// Which places the companion search trusts, and the order it tries them.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <CompanionFinder.h>
#include "TestShell.h"

namespace {

// The owner given to files that should belong to someone else. Handing files over takes root, so
// the cases that use it set needsRoot.
const uid_t kStranger = 54321;

// A fresh folder in the build tree, which no one else may write to:
// the folders of /tmp never count as private.
class PrivateRoot {
public:
	PrivateRoot()
	{
		fPath = Folder(Executable()) + "/companions-XXXXXX";
		// mkdtemp() replaces the X's in the string itself and makes the folder 0700. On failure
		// the path is emptied, which Usable() reports and the destructor heeds.
		if (mkdtemp(&fPath[0]) == NULL)
			fPath.clear();
		else
			chmod(fPath.c_str(), 0755);
	}

	~PrivateRoot()
	{
		// Access for the owner is restored first, so that rm can enter and empty every folder
		// whatever modes a case has left.
		if (!fPath.empty())
			Shell("chmod -R u+rwx " + Quoted(fPath) + "; rm -rf "
				+ Quoted(fPath));
	}

	// Checks the test program in the same folder that holds the root. Folders further up count
	// too, so in a build tree open to others even the cases that should pass would be refused; the
	// tests skip then.
	bool Usable() const
	{
		return !fPath.empty()
			&& CompanionFinder::IsTrusted(Folder(Executable())
				+ "/unit_tests", NULL);
	}

	std::string operator/(const std::string& relative) const
		{ return fPath + "/" + relative; }

	// An executable script at relative, its folders made 0755.
	std::string File(const std::string& relative, mode_t mode = 0755) const
	{
		std::string path = *this / relative;
		Shell("mkdir -p " + Quoted(Folder(path)));
		WriteFile(path, "#!/bin/sh\n");
		// Set explicitly, because the umask would take bits such as group write away from a newly
		// made file.
		chmod(path.c_str(), mode);
		return path;
	}

private:
	std::string fPath;
};

struct TrustCase {
	const char* name;
	// Lays the case out under root; returns the path to check and sets
	// the path the check must resolve it to.
	std::function<std::string(const PrivateRoot&, std::string&)> setUp;
	// When false, the check must also leave the caller's resolved path alone.
	bool trusted;
	bool needsRoot = false;
};

const TrustCase kTrustCases[] = {
	{ "private file", [](const PrivateRoot& root, std::string& real) {
		return real = root.File("a/tool"); }, true },
	{ "file others can write", [](const PrivateRoot& root, std::string&) {
		return root.File("a/tool", 0757); }, false },
	{ "file the group can write", [](const PrivateRoot& root, std::string&) {
		return root.File("a/tool", 0775); }, false },
	{ "folder others can write", [](const PrivateRoot& root, std::string&) {
		std::string path = root.File("a/tool");
		chmod((root / "a").c_str(), 0777);
		return path; }, false },
	{ "sticky folder like /tmp", [](const PrivateRoot& root, std::string&) {
		std::string path = root.File("a/tool");
		// The sticky bit stops others from removing the file, but they can still add their own to
		// the folder, so the case expects a refusal.
		chmod((root / "a").c_str(), 01777);
		return path; }, false },
	{ "folder further up others can write",
		[](const PrivateRoot& root, std::string&) {
		// Only "a", two levels above the tool's own folder, is open; whoever can write there can
		// swap the whole branch below it.
		std::string path = root.File("a/b/c/tool");
		chmod((root / "a").c_str(), 0777);
		return path; }, false },
	{ "path through .. resolved", [](const PrivateRoot& root,
			std::string& real) {
		real = root.File("lib/tool");
		// Makes the folder bin, without which "bin/.." could not be resolved.
		root.File("bin/x");
		return root / "bin/../lib/tool"; }, true },
	{ "private link to a private file", [](const PrivateRoot& root,
			std::string& real) {
		// The resolved path has to be the link's target, b/tool, and not the link. The target
		// "../b/tool" counts from the folder a, where the link lies.
		real = root.File("b/tool");
		Shell("mkdir -p " + Quoted(root / "a") + " && ln -s ../b/tool "
			+ Quoted(root / "a/tool"));
		return root / "a/tool"; }, true },
	{ "private link into an open folder", [](const PrivateRoot& root,
			std::string&) {
		root.File("b/tool");
		chmod((root / "b").c_str(), 0777);
		Shell("mkdir -p " + Quoted(root / "a") + " && ln -s ../b/tool "
			+ Quoted(root / "a/tool"));
		return root / "a/tool"; }, false },
	{ "link in an open folder to a private file",
		[](const PrivateRoot& root, std::string&) {
		root.File("b/tool");
		Shell("mkdir -p " + Quoted(root / "a") + " && ln -s ../b/tool "
			+ Quoted(root / "a/tool"));
		// The target is private, but anyone who can write to "a" could point the link elsewhere.
		// So the folders of the link count as well as those of its target.
		chmod((root / "a").c_str(), 0777);
		return root / "a/tool"; }, false },
	{ "missing", [](const PrivateRoot& root, std::string&) {
		return root / "a/tool"; }, false },
	{ "a folder", [](const PrivateRoot& root, std::string&) {
		root.File("tool/x");
		return root / "tool"; }, false },
	{ "file of another user", [](const PrivateRoot& root, std::string&) {
		std::string path = root.File("a/tool");
		EXPECT_EQ(chown(path.c_str(), kStranger, kStranger), 0);
		return path; }, false, true },
	{ "folder of another user", [](const PrivateRoot& root, std::string&) {
		// The file still belongs to the running user, but the owner of its folder could replace
		// it.
		std::string path = root.File("a/tool");
		EXPECT_EQ(chown((root / "a").c_str(), kStranger, kStranger), 0);
		return path; }, false, true },
};

}


TEST(CompanionFinderTest, TrustsOnlyWhatNoOneElseCanChange)
{
	for (const TrustCase& test : kTrustCases) {
		SCOPED_TRACE(test.name);
		PrivateRoot root;
		if (!root.Usable())
			GTEST_SKIP() << "the build tree lies where others can write";
		// Goes on to the next case, since GTEST_SKIP would end the whole test along with the cases
		// that don't need root.
		if (test.needsRoot && geteuid() != 0)
			continue;
		std::string expected;
		std::string path = test.setUp(root, expected);
		// A marker that shows whether a refused check wrote to the output.
		std::string resolved = "unchanged";
		EXPECT_EQ(CompanionFinder::IsTrusted(path, &resolved), test.trusted);
		EXPECT_EQ(resolved, test.trusted ? expected : "unchanged");
	}
}


namespace {

struct OrderCase {
	const char* name;
	// Lays out the places; the finder searches for "tool" with X_OK.
	std::function<void(const PrivateRoot&)> setUp;
	// Relative to the root; empty: none found.
	const char* found;
	// NULL leaves the variable unset, so the finder goes through the ordinary places.
	const char* override = NULL;
};

// Beside the executable bin/program, then the installed folder inst/,
// then PATH, which holds path/.
const OrderCase kOrderCases[] = {
	{ "beside comes first", [](const PrivateRoot& root) {
		root.File("bin/tool");
		root.File("inst/tool");
		root.File("path/tool"); }, "bin/tool" },
	{ "installed when none is beside", [](const PrivateRoot& root) {
		root.File("inst/tool");
		root.File("path/tool"); }, "inst/tool" },
	{ "untrusted beside is skipped", [](const PrivateRoot& root) {
		root.File("bin/tool", 0777);
		root.File("inst/tool"); }, "inst/tool" },
	{ "untrusted installed is skipped", [](const PrivateRoot& root) {
		root.File("inst/tool");
		chmod((root / "inst").c_str(), 01777);
		root.File("path/tool"); }, "path/tool" },
	{ "not executable is skipped", [](const PrivateRoot& root) {
		root.File("bin/tool", 0644);
		root.File("inst/tool"); }, "inst/tool" },
	{ "PATH is the user's choice", [](const PrivateRoot& root) {
		root.File("path/tool");
		// The same open folder mode that rules out a place beside the executable is accepted for
		// one from PATH.
		chmod((root / "path").c_str(), 0777); }, "path/tool" },
	{ "none", [](const PrivateRoot& root) {
		root.File("bin/other"); }, "" },
	{ "override alone is tried", [](const PrivateRoot& root) {
		// A usable tool lies beside the executable, yet nothing is found: an override that fails
		// has no fallback.
		root.File("bin/tool");
		root.File("mine/tool", 0644); }, "", "mine/tool" },
	{ "override need not be private", [](const PrivateRoot& root) {
		root.File("bin/tool");
		root.File("mine/tool", 0777); }, "mine/tool", "mine/tool" },
};

}


TEST(CompanionFinderTest, TriesThePlacesInOrder)
{
	const char* savedPath = getenv("PATH");
	// Copied, since the setenv() calls below may invalidate the pointer from getenv().
	std::string path = savedPath != NULL ? savedPath : "";
	for (const OrderCase& test : kOrderCases) {
		SCOPED_TRACE(test.name);
		PrivateRoot root;
		if (!root.Usable())
			GTEST_SKIP() << "the build tree lies where others can write";
		test.setUp(root);
		if (test.override != NULL)
			setenv("MOSSGATE_TEST_COMPANION", (root / test.override).c_str(), 1);
		else
			unsetenv("MOSSGATE_TEST_COMPANION");

		CompanionFinder finder((root / "bin/program").c_str());
		finder.AddOverride("MOSSGATE_TEST_COMPANION");
		finder.AddBesideExecutable("tool");
		finder.AddInstalled(root / "inst/tool");
		// PATH is changed just around AddSearchPath() and put back before Find(), so the finder
		// has to take the folders when they are added. The shell commands of the root and of the
		// next case need the real PATH.
		setenv("PATH", ("/nonexistent:" + (root / "path")).c_str(), 1);
		finder.AddSearchPath("tool");
		setenv("PATH", path.c_str(), 1);
		std::string found = "-";
		status_t status = finder.Find(X_OK, found);
		if (test.found[0] == '\0') {
			EXPECT_EQ(status, B_ENTRY_NOT_FOUND);
			EXPECT_EQ(found, "-");
		} else {
			EXPECT_EQ(status, B_OK);
			EXPECT_EQ(found, root / test.found);
		}
		// With an override the list holds that one place. Otherwise it names all four in the order
		// they were added, including those skipped and the one in a folder that doesn't exist,
		// even when an earlier place was found.
		std::string looked = test.override != NULL ? root / test.override
			: root / "bin/tool" + ", " + root / "inst/tool" + ", "
				+ "/nonexistent/tool, " + root / "path/tool";
		EXPECT_EQ(finder.PlacesLooked(), looked);
	}
	unsetenv("MOSSGATE_TEST_COMPANION");
}
