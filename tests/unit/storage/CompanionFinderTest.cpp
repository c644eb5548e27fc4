// Which places the companion search trusts, the order it tries them, and
// what it says about those it skipped.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <CompanionFinder.h>
#include "TestFolder.h"
#include "TestShell.h"

namespace {

// A fresh folder below /tmp, which counts as any private folder does.
class PrivateRoot {
public:
	PrivateRoot() { chmod(fFolder.Path().c_str(), 0755); }

	const std::string& Path() const { return fFolder.Path(); }
	std::string operator/(const std::string& relative) const
		{ return fFolder / relative; }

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
	TestFolder fFolder;
};

// One line of tests/support/trust-cases, the table every implementation
// of the trust rule answers.
struct TrustCase {
	std::string name;
	std::string who;
	std::string layout;
	std::string checked;
	std::string answer;
};

std::vector<std::string>
SplitFields(const std::string& line)
{
	std::vector<std::string> fields;
	size_t start = 0;
	for (size_t bar; (bar = line.find(" | ", start)) != std::string::npos;
			start = bar + 3)
		fields.push_back(line.substr(start, bar - start));
	fields.push_back(line.substr(start));
	return fields;
}

std::vector<TrustCase>
TrustCases()
{
	std::vector<TrustCase> cases;
	std::string text = ReadFile(MOSSGATE_TEST_SUPPORT_DIR "/trust-cases");
	size_t start = 0;
	while (start < text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(start, end - start);
		start = end + 1;
		if (line.empty() || line[0] == '#')
			continue;
		std::vector<std::string> fields = SplitFields(line);
		if (fields.size() == 5)
			cases.push_back({fields[0], fields[1], fields[2], fields[3],
				fields[4]});
		else
			ADD_FAILURE() << "not a case: " << line;
	}
	return cases;
}

std::string
WithRoot(std::string text, const std::string& root)
{
	for (size_t at; (at = text.find("$R")) != std::string::npos;)
		text.replace(at, 2, root);
	return text;
}

}


TEST(CompanionFinderTest, AnswersTheTrustTable)
{
	std::vector<TrustCase> cases = TrustCases();
	ASSERT_GE(cases.size(), 10u);
	bool root = geteuid() == 0;
	for (const TrustCase& test : cases) {
		SCOPED_TRACE(test.name);
		if ((test.who == "root" && !root) || (test.who == "user" && root))
			continue;
		TestFolder folder;
		int status = -1;
		Shell(MOSSGATE_TEST_SUPPORT_DIR "/trust-layout " + Quoted(folder.Path())
			+ " " + Quoted(test.layout), &status);
		ASSERT_EQ(status, 0) << test.layout;

		std::string path = folder / test.checked;
		std::string resolved = "unchanged";
		CompanionFinder::Refusal refusal;
		bool trusted = CompanionFinder::IsTrusted(path, &resolved, &refusal);
		if (test.answer == "trusted") {
			EXPECT_TRUE(trusted) << refusal.Text();
			char* real = realpath(path.c_str(), NULL);
			ASSERT_NE(real, (char*)NULL);
			EXPECT_EQ(resolved, real);
			free(real);
			continue;
		}
		EXPECT_FALSE(trusted);
		EXPECT_EQ(resolved, "unchanged");
		EXPECT_EQ(refusal.Text(), test.answer == "missing" ? ""
			: WithRoot(test.answer, folder.Path()));
	}
}


namespace {

struct OrderCase {
	const char* name;
	// Lays out the places; the finder searches for "tool" with X_OK.
	std::function<void(const PrivateRoot&)> setUp;
	// Relative to the root; empty: none found.
	const char* found;
	const char* override = NULL;
	// What a message lists, $R for the root; NULL: the four places as
	// they are.
	const char* looked = NULL;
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
		root.File("inst/tool"); }, "inst/tool", NULL,
		"$R/bin/tool (skipped: $R/bin/tool is writable by others; "
		"chmod go-w $R/bin/tool), $R/inst/tool, /nonexistent/tool, "
		"$R/path/tool" },
	{ "untrusted installed is skipped", [](const PrivateRoot& root) {
		root.File("inst/tool");
		chmod((root / "inst").c_str(), 0777);
		root.File("path/tool"); }, "path/tool", NULL,
		"$R/bin/tool, $R/inst/tool (skipped: $R/inst is writable by "
		"others; chmod go-w $R/inst), /nonexistent/tool, $R/path/tool" },
	{ "not executable is skipped", [](const PrivateRoot& root) {
		root.File("bin/tool", 0644);
		root.File("inst/tool"); }, "inst/tool", NULL,
		"$R/bin/tool (not executable), $R/inst/tool, /nonexistent/tool, "
		"$R/path/tool" },
	{ "PATH is the user's choice", [](const PrivateRoot& root) {
		root.File("path/tool");
		chmod((root / "path").c_str(), 0777); }, "path/tool" },
	{ "none", [](const PrivateRoot& root) {
		root.File("bin/other"); }, "" },
	{ "override alone is tried", [](const PrivateRoot& root) {
		root.File("bin/tool");
		root.File("mine/tool", 0644); }, "", "mine/tool",
		"$R/mine/tool (not executable)" },
	{ "override need not be private", [](const PrivateRoot& root) {
		root.File("bin/tool");
		root.File("mine/tool", 0777); }, "mine/tool", "mine/tool",
		"$R/mine/tool" },
};

}


TEST(CompanionFinderTest, TriesThePlacesInOrder)
{
	const char* savedPath = getenv("PATH");
	std::string path = savedPath != NULL ? savedPath : "";
	for (const OrderCase& test : kOrderCases) {
		SCOPED_TRACE(test.name);
		PrivateRoot root;
		test.setUp(root);
		if (test.override != NULL)
			setenv("MOSSGATE_TEST_COMPANION", (root / test.override).c_str(), 1);
		else
			unsetenv("MOSSGATE_TEST_COMPANION");

		CompanionFinder finder((root / "bin/program").c_str());
		finder.AddOverride("MOSSGATE_TEST_COMPANION");
		finder.AddBesideExecutable("tool");
		finder.AddInstalled(root / "inst/tool");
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
		EXPECT_EQ(finder.PlacesLooked(X_OK), WithRoot(test.looked != NULL
			? test.looked : "$R/bin/tool, $R/inst/tool, /nonexistent/tool, "
				"$R/path/tool", root.Path()));
	}
	unsetenv("MOSSGATE_TEST_COMPANION");
}
