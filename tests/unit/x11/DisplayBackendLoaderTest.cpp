// Where the kit finds the display module, and that a process without a
// display never loads it. Each case runs this test binary again, from a
// folder laid out as a build tree or an installation, as a probe that
// reports what it loaded.
#include <gtest/gtest.h>

#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <Beep.h>
#include <DisplayBackend.h>
#include <FontEngine.h>
#include "TestShell.h"
#include "X11TestHarness.h"

namespace {

struct Loaded {
	std::string module;
	bool x11 = false;
	bool fontconfig = false;
};

int
CollectObject(struct dl_phdr_info* info, size_t, void* data)
{
	Loaded* loaded = (Loaded*)data;
	std::string name = info->dlpi_name != NULL ? info->dlpi_name : "";
	if (name.find(kDisplayModuleName) != std::string::npos)
		loaded->module = name;
	if (name.find("libX11.so") != std::string::npos)
		loaded->x11 = true;
	if (name.find("libfontconfig.so") != std::string::npos)
		loaded->fontconfig = true;
	return 0;
}

Loaded
LoadedNow()
{
	Loaded loaded;
	dl_iterate_phdr(CollectObject, &loaded);
	return loaded;
}

// The child's side: asks for the backend, once, and says what happened.
void
Probe()
{
	Loaded before = LoadedNow();
	DisplayBackend* backend = display_backend();
	Loaded after = LoadedNow();
	printf("probe x11-before=%d backend=%d module=%s x11=%d fontconfig=%d "
		"beep=%d font=%s\n", before.x11 ? 1 : 0,
		backend->InitCheck() == B_OK ? 1 : 0,
		after.module.empty() ? "-" : after.module.c_str(), after.x11 ? 1 : 0,
		after.fontconfig ? 1 : 0, (int)beep(),
		font_engine(BFont::kPlainFamily)->Path().c_str());
	fflush(stdout);
}

// A hard link where it can be, a copy else.
bool
Place(const std::string& source, const std::string& target)
{
	Shell("mkdir -p '" + Folder(target) + "'");
	if (link(source.c_str(), target.c_str()) == 0)
		return true;
	return system(("cp '" + source + "' '" + target + "'").c_str()) == 0;
}

enum Layout {
	kAsBuilt,
	kBuildTree,
	kInstalled,
};

// What another user could do to the module's place.
enum Exposure {
	kPrivate,
	kOpenFolder,
	kStickyFolder,
	kOpenFile,
};

struct LoaderCase {
	const char* name;
	Layout layout;
	// Null leaves the variable unset; "module" stands for the module.
	const char* display;
	const char* forced;
	bool loads;
	Exposure exposure = kPrivate;
};

const char* const kOwnDisplay = "own";
const uid_t kStranger = 54321;

const LoaderCase kLoaderCases[] = {
	{ "installed", kInstalled, kOwnDisplay, NULL, true },
	{ "build tree", kBuildTree, kOwnDisplay, NULL, true },
	{ "forced", kAsBuilt, kOwnDisplay, "module", true },
	{ "tests find none", kAsBuilt, kOwnDisplay, NULL, false },
	{ "forced file missing", kInstalled, kOwnDisplay, "/nonexistent/x.so",
		false },
	{ "no display", kInstalled, NULL, NULL, false },
	{ "empty display", kInstalled, "", "module", false },
	{ "display unreachable", kInstalled, ":4242", NULL, false },
	{ "folder others can write", kInstalled, kOwnDisplay, NULL, false,
		kOpenFolder },
	{ "another's module in a sticky folder like /tmp", kBuildTree,
		kOwnDisplay, NULL, false, kStickyFolder },
	{ "module others can write", kInstalled, kOwnDisplay, NULL, false,
		kOpenFile },
};

}


TEST(DisplayBackendLoaderTest, ModuleIsFoundOnlyWhereItBelongs)
{
	if (getenv("MOSSGATE_LOADER_PROBE") != NULL) {
		Probe();
		return;
	}
	const char* display = getenv("DISPLAY");
	bool haveDisplay = display != NULL && display[0] != '\0';
	std::string executable = Executable();
	std::string module = Folder(Folder(executable)) + "/" kDisplayModuleName;
	ASSERT_EQ(access(module.c_str(), R_OK), 0) << module << " was not built";
	std::string fontFile = Shell("fc-match -f '%{file}' sans-serif 2>/dev/null");

	std::string root = Folder(executable) + "/loader-XXXXXX";
	ASSERT_NE(mkdtemp(&root[0]), (char*)NULL);
	int index = 0;
	for (const LoaderCase& test : kLoaderCases) {
		SCOPED_TRACE(test.name);
		std::string folder = root + "/" + std::to_string(index++);
		if (test.display == kOwnDisplay && !haveDisplay)
			continue;
		std::string program = executable;
		std::string expected = module;
		if (test.layout == kBuildTree) {
			program = folder + "/x11_tests";
			expected = folder + "/" kDisplayModuleName;
		} else if (test.layout == kInstalled) {
			program = folder + "/bin/x11_tests";
			expected = folder + "/lib/mossgate/" kDisplayModuleName;
		}
		if (test.layout != kAsBuilt) {
			ASSERT_TRUE(Place(executable, program));
			// A link would share its mode and owner with the built
			// module.
			if (test.exposure == kOpenFile
				|| test.exposure == kStickyFolder) {
				Shell("mkdir -p '" + Folder(expected) + "' && cp '" + module
					+ "' '" + expected + "'");
			} else {
				ASSERT_TRUE(Place(module, expected));
			}
		}
		mode_t folderMode = test.exposure == kOpenFolder ? 0777
			: test.exposure == kStickyFolder ? 01777 : 0;
		if (folderMode != 0) {
			ASSERT_EQ(chmod(Folder(expected).c_str(), folderMode), 0);
		}
		// Anyone may add to a sticky folder of root's: what counts there
		// is only what is the user's or root's. The user's own sticky
		// folder does not count at all.
		if (test.exposure == kStickyFolder && geteuid() == 0) {
			ASSERT_EQ(chown(expected.c_str(), kStranger, kStranger), 0);
		}
		if (test.exposure == kOpenFile) {
			ASSERT_EQ(chmod(expected.c_str(), 0666), 0);
		}

		std::string command = "env -u MOSSGATE_FONT -u MOSSGATE_BEEP_LOG"
			" -u MOSSGATE_DISPLAY_MODULE";
		if (test.display == NULL)
			command += " -u DISPLAY";
		// A cache of its own: the user's is neither read nor written, and
		// fontconfig chooses the font.
		command += " MOSSGATE_LOADER_PROBE=1 XDG_CACHE_HOME='" + folder
			+ "/cache'";
		if (test.display != NULL && test.display != kOwnDisplay)
			command += " DISPLAY='" + std::string(test.display) + "'";
		if (test.forced != NULL) {
			command += " MOSSGATE_DISPLAY_MODULE='" + (strcmp(test.forced,
				"module") == 0 ? module : std::string(test.forced)) + "'";
		}
		command += " '" + program + "'"
			" --gtest_filter=DisplayBackendLoaderTest.* 2>&1";
		std::string output = Shell(command);
		size_t line = output.find("probe ");
		ASSERT_NE(line, std::string::npos) << output;
		std::string report = output.substr(line,
			output.find('\n', line) - line);

		EXPECT_EQ(ReportValue(report, "x11-before"), "0") << report;
		EXPECT_EQ(ReportValue(report, "backend"), test.loads ? "1" : "0") << report;
		if (test.loads) {
			EXPECT_EQ(ReportValue(report, "module"), expected);
			EXPECT_EQ(ReportValue(report, "x11"), "1");
			// The kit's own state took the module's calls: one copy.
			EXPECT_EQ(ReportValue(report, "beep"), "0");
			if (!fontFile.empty()) {
				EXPECT_EQ(ReportValue(report, "font"), fontFile);
			}
		} else {
			EXPECT_NE(ReportValue(report, "beep"), "0");
		}
		if (test.display == NULL || test.display[0] == '\0'
			|| (!test.loads && test.layout == kAsBuilt)
			|| test.exposure != kPrivate) {
			// Without a display, or in a place others could have
			// planted it, the module was never loaded.
			EXPECT_EQ(ReportValue(report, "module"), "-");
			EXPECT_EQ(ReportValue(report, "x11"), "0");
			EXPECT_EQ(ReportValue(report, "fontconfig"), "0");
		}
	}
	Shell("rm -rf '" + root + "'");
}
