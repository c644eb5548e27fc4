// The plain font cache: what it accepts, where it lives, and how a start
// with a display refreshes it for the next one. The starts run this test
// binary again as a probe, so each has a kit of its own.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <DisplayBackend.h>
#include <FontCache.h>
#include <FontEngine.h>
#include "CaseName.h"
#include "TestFolder.h"
#include "TestShell.h"
#include "X11TestHarness.h"

namespace {

// The tests tell these two fonts apart by path: one is put in the cache where the other, or
// fontconfig's choice, would be used without it.
const char* const kSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kMonoFile
	= "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";


// A folder that can't be opened looks the same as an empty one. Names come in the order of
// readdir(), so callers compare lists of one name.
std::vector<std::string>
Entries(const std::string& folder)
{
	std::vector<std::string> names;
	DIR* dir = opendir(folder.c_str());
	if (dir == NULL)
		return names;
	while (struct dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			names.push_back(entry->d_name);
	}
	closedir(dir);
	return names;
}

// Gives the permission bits of the path itself, not of a link's target, or -1 where nothing
// stands, which matches no expected mode.
int
Mode(const std::string& path)
{
	struct stat info;
	if (lstat(path.c_str(), &info) != 0)
		return -1;
	return info.st_mode & 07777;
}

// A fresh folder for XDG_CACHE_HOME, restored and removed at the end.
class CacheHome {
public:
	CacheHome()
	{
		const char* cache = getenv("XDG_CACHE_HOME");
		fHadCache = cache != NULL;
		if (fHadCache)
			fOldCache = cache;
		// Members are built before this body runs, so fRoot already has its path. The variable
		// names a subfolder that has not been created yet.
		setenv("XDG_CACHE_HOME", Cache().c_str(), 1);
	}

	~CacheHome()
	{
		// An unset variable and an empty one are different states, hence the separate flag. The
		// variable is put back before fRoot, a member, is destroyed and its folder removed.
		if (fHadCache)
			setenv("XDG_CACHE_HOME", fOldCache.c_str(), 1);
		else
			unsetenv("XDG_CACHE_HOME");
	}

	const std::string& Root() const { return fRoot.Path(); }
	std::string Cache() const { return fRoot / "cache"; }
	std::string Folder() const { return Cache() + "/mossgate"; }
	std::string File() const { return Folder() + "/plain-font"; }

private:
	TestFolder fRoot;
	bool fHadCache;
	std::string fOldCache;
};


// What is put at the cache file's path. The row's content matters for kContent and for
// kCacheIsLink, where it goes into the link's target.
enum CacheSetup {
	kNoCache,
	kContent,
	kCacheIsFolder,
	kCacheIsFifo,
	kCacheIsLink,
};

struct ReadCase {
	const char* name;
	CacheSetup setup;
	// "@" stands for the good font's path, "%" for a folder that exists.
	std::string content;
	// When true, Read() must return the first line of the content; otherwise an empty string.
	bool accepted;
};

// The table is built before the test's folder exists, so the paths are filled in when a row runs.
std::string
Expand(const std::string& pattern, const std::string& folder)
{
	std::string text;
	for (char character : pattern) {
		if (character == '@')
			text += kSansFile;
		else if (character == '%')
			text += folder;
		else
			text += character;
	}
	return text;
}

// As long as a cache may be: the path padded with extra slashes, and its
// newline.
std::string
LongestGoodContent()
{
	std::string path = kSansFile;
	// Slashes, path and newline add up to exactly kMaxFileSize: the 47 characters of the path
	// leave room for kMaxFileSize - 48 slashes. Repeated slashes count as one when the path is
	// opened, so it still leads to the font.
	return std::string(FontCache::kMaxFileSize - 1 - path.size(), '/') + path
		+ "\n";
}

// The garbage row passes its length because a plain literal would end at the zero byte. In the
// huge row the first line is good, so the refusal has to come from what follows it.
const ReadCase kReadCases[] = {
	{ "no_cache", kNoCache, "", false },
	{ "good", kContent, "@\n", true },
	{ "good_without_newline", kContent, "@", true },
	{ "good_at_the_size_limit", kContent, LongestGoodContent(), true },
	{ "empty", kContent, "", false },
	{ "missing_file", kContent, "/nonexistent/mossgate/font.ttf\n", false },
	{ "folder", kContent, "%\n", false },
	{ "relative_path", kContent, "font.ttf\n", false },
	{ "garbage", kContent, std::string("\x01\xff\0@\n", 5), false },
	{ "two_lines", kContent, "@\n@\n", false },
	{ "huge_file_starting_well", kContent,
		"@\n" + std::string(1 << 20, 'x'), false },
	{ "cache_is_a_folder", kCacheIsFolder, "", false },
	{ "cache_is_a_fifo", kCacheIsFifo, "", false },
	{ "cache_is_a_link", kCacheIsLink, "@\n", false },
};

void
PrintTo(const ReadCase& test, std::ostream* stream)
{
	*stream << test.name;
}

class FontCacheReadTest : public testing::TestWithParam<ReadCase> {};

}


TEST_P(FontCacheReadTest, OnlyAUsableFontPathIsTaken)
{
	const ReadCase& test = GetParam();
	ASSERT_EQ(access(kSansFile, R_OK), 0);
	CacheHome home;
	// With an empty root the paths below would begin at the file system's root, so the test stops
	// before creating anything.
	ASSERT_FALSE(home.Root().empty());
	// Were the cache looked for elsewhere, the rows that expect a refusal would pass without
	// testing anything.
	ASSERT_EQ(FontCache::FilePath(), home.File());
	ASSERT_EQ(Shell("mkdir -p '" + home.Folder() + "' && echo ok"), "ok\n");
	// A relative path would name this file.
	ASSERT_TRUE(WriteFile(home.Root() + "/font.ttf", ReadFile(kSansFile)));
	char oldFolder[4096];
	ASSERT_NE(getcwd(oldFolder, sizeof(oldFolder)), (char*)NULL);
	// Makes "font.ttf" in the relative_path row name a real font, so it can be refused just for
	// being relative.
	ASSERT_EQ(chdir(home.Root().c_str()), 0);

	std::string content = Expand(test.content, home.Root());
	switch (test.setup) {
		case kNoCache:
			break;
		case kContent:
			ASSERT_TRUE(WriteFile(home.File(), content));
			break;
		case kCacheIsFolder:
			ASSERT_EQ(mkdir(home.File().c_str(), 0700), 0);
			break;
		case kCacheIsFifo:
			// Nobody writes to this pipe, so an ordinary blocking open for reading would hang the
			// test here.
			ASSERT_EQ(mkfifo(home.File().c_str(), 0600), 0);
			break;
		case kCacheIsLink:
			// The target holds a good path, which leaves the link itself as the reason for
			// refusing.
			ASSERT_TRUE(WriteFile(home.Root() + "/elsewhere", content));
			ASSERT_EQ(symlink((home.Root() + "/elsewhere").c_str(),
				home.File().c_str()), 0);
			break;
	}
	std::string found = FontCache::Read();
	// Goes back before the checks below can return early and before the folder is removed with the
	// process still inside it.
	EXPECT_EQ(chdir(oldFolder), 0);
	if (test.accepted) {
		EXPECT_NE(found, "");
		struct stat foundInfo;
		struct stat fontInfo;
		ASSERT_EQ(stat(found.c_str(), &foundInfo), 0) << found;
		ASSERT_EQ(stat(kSansFile, &fontInfo), 0);
		// Compares inodes because the padded path is spelled differently from kSansFile yet names
		// the same file.
		EXPECT_EQ(foundInfo.st_ino, fontInfo.st_ino);
		// The path comes back exactly as written, without its newline. Where there is none, find()
		// gives npos and substr() keeps the whole text.
		EXPECT_EQ(found, content.substr(0, content.find('\n')));
	} else
		EXPECT_EQ(found, "");
}

INSTANTIATE_TEST_SUITE_P(Contents, FontCacheReadTest,
	testing::ValuesIn(kReadCases),
	CaseName<ReadCase>);


namespace {

struct FolderCase {
	const char* name;
	// Null leaves the variable unset.
	const char* cache;
	const char* home;
	// Empty when neither variable gives a usable place.
	const char* file;
};

// XDG_CACHE_HOME counts when it is set, not empty and absolute; otherwise .cache under HOME is
// used, and HOME has to be absolute too.
const FolderCase kFolderCases[] = {
	{ "cache_home", "/x/cache", "/h", "/x/cache/mossgate/plain-font" },
	{ "home_only", NULL, "/h", "/h/.cache/mossgate/plain-font" },
	{ "empty_cache_home", "", "/h", "/h/.cache/mossgate/plain-font" },
	{ "relative_cache_home", "rel/cache", "/h",
		"/h/.cache/mossgate/plain-font" },
	{ "nowhere", NULL, NULL, "" },
	{ "relative_home", NULL, "h", "" },
};

void
PrintTo(const FolderCase& test, std::ostream* stream)
{
	*stream << test.name;
}

class FontCacheFolderTest : public testing::TestWithParam<FolderCase> {};

// setenv() must not be given a null value, so null is turned into removing the variable.
void
SetOrUnset(const char* name, const char* value)
{
	if (value != NULL)
		setenv(name, value, 1);
	else
		unsetenv(name);
}

}


TEST_P(FontCacheFolderTest, FileFollowsTheEnvironment)
{
	const FolderCase& test = GetParam();
	// Copied into strings, as a later setenv() may invalidate what getenv() returned. The flags
	// keep an unset variable apart from an empty one.
	std::string oldCache = getenv("XDG_CACHE_HOME") != NULL
		? getenv("XDG_CACHE_HOME") : "";
	bool hadCache = getenv("XDG_CACHE_HOME") != NULL;
	std::string oldHome = getenv("HOME") != NULL ? getenv("HOME") : "";
	bool hadHome = getenv("HOME") != NULL;
	SetOrUnset("XDG_CACHE_HOME", test.cache);
	SetOrUnset("HOME", test.home);
	std::string file = FontCache::FilePath();
	// Only where there is nowhere to write: the others would write.
	status_t written = file.empty() ? FontCache::Write(kSansFile) : B_OK;
	// The results are already in locals, so the environment can be put back before they are
	// checked.
	SetOrUnset("XDG_CACHE_HOME", hadCache ? oldCache.c_str() : NULL);
	SetOrUnset("HOME", hadHome ? oldHome.c_str() : NULL);
	EXPECT_EQ(file, test.file);
	if (file.empty()) {
		EXPECT_EQ(written, B_ENTRY_NOT_FOUND);
	}
}

INSTANTIATE_TEST_SUITE_P(Variables, FontCacheFolderTest,
	testing::ValuesIn(kFolderCases),
	CaseName<FolderCase>);


TEST(FontCacheTest, WrittenPrivatelyAndReplacedWhole)
{
	ASSERT_EQ(access(kMonoFile, R_OK), 0);
	// Saves the original variable now, so its destructor restores that one despite the changes
	// made directly below.
	CacheHome home;
	// The cache home itself does not exist yet.
	setenv("XDG_CACHE_HOME", (home.Root() + "/deep/cache").c_str(), 1);
	std::string folder = home.Root() + "/deep/cache/mossgate";
	// With no mask the modes seen below are the ones the writer asked for; under a strict mask,
	// folders requested with 0777 could pass as private.
	mode_t oldMask = umask(0);
	status_t status = FontCache::Write(kSansFile);
	umask(oldMask);
	ASSERT_EQ(status, B_OK);
	EXPECT_EQ(Mode(home.Root() + "/deep"), 0700);
	EXPECT_EQ(Mode(home.Root() + "/deep/cache"), 0700);
	EXPECT_EQ(Mode(folder), 0700);
	EXPECT_EQ(Mode(folder + "/plain-font"), 0600);
	EXPECT_EQ(ReadFile(folder + "/plain-font"), std::string(kSansFile) + "\n");
	EXPECT_EQ(FontCache::Read(), kSansFile);

	struct stat before;
	ASSERT_EQ(stat((folder + "/plain-font").c_str(), &before), 0);
	ASSERT_EQ(FontCache::Write(kMonoFile), B_OK);
	struct stat after;
	ASSERT_EQ(stat((folder + "/plain-font").c_str(), &after), 0);
	// A new file took the old one's name: a reader sees one or the other.
	EXPECT_NE(before.st_ino, after.st_ino);
	EXPECT_EQ(FontCache::Read(), kMonoFile);
	// No temporary file may remain beside the cache after the two writes.
	EXPECT_EQ(Entries(folder), std::vector<std::string>{ "plain-font" });

	// What a later start could not use is not written at all.
	EXPECT_EQ(FontCache::Write(NULL), B_BAD_VALUE);
	EXPECT_EQ(FontCache::Write("fonts/DejaVuSans.ttf"), B_BAD_VALUE);
	EXPECT_EQ(FontCache::Write("/nonexistent/font.ttf"), B_BAD_VALUE);
	// An absolute path that exists is not enough: this one names a folder.
	EXPECT_EQ(FontCache::Write(folder.c_str()), B_BAD_VALUE);
	// The refused writes must leave the earlier cache as it was.
	EXPECT_EQ(FontCache::Read(), kMonoFile);

	// A file where the folder belongs stops the writer.
	setenv("XDG_CACHE_HOME", (home.Root() + "/blocked").c_str(), 1);
	ASSERT_EQ(mkdir((home.Root() + "/blocked").c_str(), 0700), 0);
	ASSERT_TRUE(WriteFile(home.Root() + "/blocked/mossgate", ""));
	EXPECT_EQ(FontCache::Write(kSansFile), B_NOT_A_DIRECTORY);
}


namespace {

struct Loaded {
	bool fontconfig = false;
};

int
CollectObject(struct dl_phdr_info* info, size_t, void* data)
{
	if (info->dlpi_name != NULL
		&& strstr(info->dlpi_name, "libfontconfig.so") != NULL)
		((Loaded*)data)->fontconfig = true;
	// dl_iterate_phdr() stops at the first value other than zero, so zero lets it go on to the
	// next object.
	return 0;
}

// Tells whether the library is mapped at this moment, so the answer depends on when it is asked.
bool
FontconfigLoaded()
{
	Loaded loaded;
	dl_iterate_phdr(CollectObject, &loaded);
	return loaded.fontconfig;
}

// Waits for a window's first exposure.
class ExposeWaiter : public BackendWindowListener {
public:
	virtual void WindowMoved(BPoint) {}
	virtual void WindowResized(float, float) {}
	virtual void CloseRequested() {}
	virtual void Activated(bool) {}
	virtual void MouseDown(BPoint, uint32, uint32, int32) {}
	virtual void MouseUp(BPoint, uint32, uint32) {}
	virtual void MouseMoved(BPoint, uint32, uint32) {}
	virtual void KeyDown(const char*, int32, int32, int32, uint32) {}
	virtual void KeyUp(const char*, int32, int32, int32, uint32) {}

	// The flag changes under the lock, so a waiter can't check it, miss the change and then sleep
	// through the notification.
	virtual void ExposeRequested(BRect)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fExposed = true;
		fChanged.notify_all();
	}

	bool Wait()
	{
		std::unique_lock<std::mutex> lock(fLock);
		// The predicate returns at once if the exposure came before the wait, and it filters out
		// spurious wakeups. After 5 seconds without one the result is false.
		return fChanged.wait_for(lock, std::chrono::seconds(5),
			[this]() { return fExposed; });
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	bool fExposed = false;
};

// The child's side. Without a display it only tells which font the kit
// measures with; with one it also shows and paints a window, and waits
// until the cache holds what MOSSGATE_PROBE_EXPECT names.
void
Probe(bool withWindow)
{
	printf("probe before=%s", font_engine(BFont::kPlainFamily)->Path().c_str());
	if (withWindow) {
		DisplayBackend* backend = display_backend();
		bool fontconfig = FontconfigLoaded();
		BackendWindowConfig config = { "font cache probe",
			BRect(20, 20, 119, 69), B_TITLED_WINDOW, 0, 0, 32768, 0, 32768 };
		ExposeWaiter waiter;
		BackendWindow* window = backend->CreateWindow(config, &waiter);
		bool painted = false;
		if (window != NULL) {
			window->Show();
			if (waiter.Wait()) {
				std::vector<uint32> pixels(100 * 50, 0xff336699);
				window->Present(pixels.data(), 100, 50, 100, 0, 0, 99, 49);
				painted = true;
			}
		}
		// Long enough for the refresh that follows the paint to decide.
		const char* linger = getenv("MOSSGATE_PROBE_LINGER_MS");
		if (linger != NULL)
			usleep((useconds_t)atoi(linger) * 1000);
		const char* expected = getenv("MOSSGATE_PROBE_EXPECT");
		auto deadline = std::chrono::steady_clock::now()
			+ std::chrono::seconds(8);
		while (expected != NULL && FontCache::Read() != expected
			&& std::chrono::steady_clock::now() < deadline)
			usleep(20000);
		printf(" display=%d fontconfig-before-paint=%d painted=%d",
			backend->InitCheck() == B_OK ? 1 : 0, fontconfig ? 1 : 0,
			painted ? 1 : 0);
		delete window;
	}
	printf(" font=%s cache=%s\n",
		font_engine(BFont::kPlainFamily)->Path().c_str(),
		FontCache::Read().c_str());
	fflush(stdout);
}

// Runs one start of the probe, with the cache in home; assignments are
// added to its environment.
std::string
RunProbe(const char* kind, const std::string& home, bool withDisplay,
	const std::string& assignments)
{
	// Takes out settings inherited from the caller's environment that could decide the font or the
	// module; assignments come later in the command and can set them again.
	std::string command = "env -u MOSSGATE_FONT -u MOSSGATE_DISPLAY_MODULE";
	if (!withDisplay)
		command += " -u DISPLAY";
	// The filter has to name the test that turns into the probe when MOSSGATE_FONT_PROBE is set.
	// Both kinds of start go through it, the kind being the variable's value.
	command += " MOSSGATE_FONT_PROBE=" + std::string(kind)
		+ " XDG_CACHE_HOME='" + home + "' " + assignments + " '"
		+ Executable() + "' --gtest_filter=FontCacheTest.KitMeasuresWithTheCachedFont 2>&1";
	std::string output = Shell(command);
	size_t line = output.find("probe ");
	// Without a probe line the whole output is returned, so the failure message shows what the
	// child said instead.
	if (line == std::string::npos)
		return output;
	return output.substr(line, output.find('\n', line) - line);
}

std::string
GoodCache(const char* path)
{
	return std::string(path) + "\n";
}

enum KitCache {
	kKitNoCache,
	kKitMono,
	kKitSans,
	kKitDamaged,
	kKitTextFile,
};

struct KitCase {
	const char* name;
	KitCache cache;
	// Put into MOSSGATE_FONT; null leaves that variable unset.
	const char* forced;
	// When false, the font must be the one used without a cache.
	bool mono;
};

// The row without a cache has to stay first, because the font it reports is what the later rows
// are compared with. In the last row cache and environment disagree, and the environment is
// expected to win.
const KitCase kKitCases[] = {
	{ "no_cache", kKitNoCache, NULL, false },
	{ "cached_font", kKitMono, NULL, true },
	{ "damaged_cache", kKitDamaged, NULL, false },
	{ "cache_naming_a_text_file", kKitTextFile, NULL, false },
	{ "font_named_in_the_environment", kKitSans, kMonoFile, true },
};

}


// A window measured while the program is still without a display uses
// the cached font, as the display module will hand the same one.
TEST(FontCacheTest, KitMeasuresWithTheCachedFont)
{
	// Every start below runs this test again as the probe.
	const char* probe = getenv("MOSSGATE_FONT_PROBE");
	if (probe != NULL) {
		Probe(strcmp(probe, "window") == 0);
		return;
	}
	ASSERT_EQ(access(kMonoFile, R_OK), 0);
	CacheHome home;
	std::string plain;
	for (const KitCase& test : kKitCases) {
		SCOPED_TRACE(test.name);
		Shell("rm -rf '" + home.Folder() + "' && mkdir -p '" + home.Folder()
			+ "'");
		std::string text = home.Root() + "/notes.txt";
		ASSERT_TRUE(WriteFile(text, "not a font\n"));
		std::string content;
		switch (test.cache) {
			case kKitNoCache:
				break;
			case kKitMono:
				content = GoodCache(kMonoFile);
				break;
			case kKitSans:
				content = GoodCache(kSansFile);
				break;
			case kKitDamaged:
				content = "\x01\x02 not a path";
				break;
			case kKitTextFile:
				content = GoodCache(text.c_str());
				break;
		}
		if (test.cache != kKitNoCache) {
			ASSERT_TRUE(WriteFile(home.File(), content));
		}
		std::string assignments;
		if (test.forced != NULL)
			assignments = "MOSSGATE_FONT='" + std::string(test.forced) + "'";
		std::string report = RunProbe("kit", home.Cache(), false,
			assignments);
		std::string font = ReportValue(report, "font");
		ASSERT_NE(font, "?") << report;
		if (test.cache == kKitNoCache)
			plain = font;
		if (test.mono)
			EXPECT_EQ(font, kMonoFile) << report;
		else {
			EXPECT_NE(font, kMonoFile) << report;
			EXPECT_EQ(font, plain) << report;
		}
	}
	EXPECT_FALSE(plain.empty());
}


// Three starts on one cache: without it the likely default file serves
// the first paint (fontconfig chooses before it only when that file is
// missing) and fontconfig fills the cache after it; with a cache the
// window keeps the cached font while fontconfig runs after the paint and
// corrects the cache; the next start uses that.
TEST(FontCacheTest, RefreshAfterThePaintServesTheNextStart)
{
	const char* display = getenv("DISPLAY");
	if (display == NULL || display[0] == '\0')
		GTEST_SKIP() << "no display";
	std::string module = Folder(Folder(Executable())) + "/" kDisplayModuleName;
	ASSERT_EQ(access(module.c_str(), R_OK), 0) << module << " was not built";
	std::string chosen = Shell("fc-match -f '%{file}' sans-serif 2>/dev/null");
	if (chosen.empty() || chosen == kMonoFile)
		GTEST_SKIP() << "fontconfig gives no other font than the mono one";
	CacheHome home;
	std::string assignments = "MOSSGATE_DISPLAY_MODULE='" + module
		+ "' MOSSGATE_PROBE_EXPECT='" + chosen + "'";

	std::string first = RunProbe("window", home.Cache(), true, assignments);
	EXPECT_EQ(ReportValue(first, "display"), "1") << first;
	EXPECT_EQ(ReportValue(first, "painted"), "1") << first;
	const char* likely = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
	bool haveLikely = access(likely, R_OK) == 0;
	EXPECT_EQ(ReportValue(first, "fontconfig-before-paint"), haveLikely ? "0" : "1")
		<< first;
	EXPECT_EQ(ReportValue(first, "font"), haveLikely ? likely : chosen) << first;
	EXPECT_EQ(ReportValue(first, "cache"), chosen) << first;
	EXPECT_EQ(Mode(home.Folder()), 0700);
	EXPECT_EQ(Mode(home.File()), 0600);

	ASSERT_TRUE(WriteFile(home.File(), GoodCache(kMonoFile)));
	std::string second = RunProbe("window", home.Cache(), true, assignments);
	EXPECT_EQ(ReportValue(second, "before"), kMonoFile) << second;
	EXPECT_EQ(ReportValue(second, "fontconfig-before-paint"), "0") << second;
	EXPECT_EQ(ReportValue(second, "painted"), "1") << second;
	EXPECT_EQ(ReportValue(second, "font"), kMonoFile) << second;
	EXPECT_EQ(ReportValue(second, "cache"), chosen) << second;

	std::string third = RunProbe("window", home.Cache(), true, assignments);
	EXPECT_EQ(ReportValue(third, "before"), chosen) << third;
	EXPECT_EQ(ReportValue(third, "fontconfig-before-paint"), "0") << third;
	EXPECT_EQ(ReportValue(third, "font"), chosen) << third;
	EXPECT_EQ(ReportValue(third, "cache"), chosen) << third;
	EXPECT_EQ(Entries(home.Folder()),
		(std::vector<std::string>{ "plain-font", "plain-font.setup" }));
}


// A user configuration that makes whatever font is put in the user's own
// font folder the desktop's sans-serif, as installing a preferred font
// does.
const char* const kPreferInstalled =
	"<?xml version=\"1.0\"?>\n"
	"<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
	"<fontconfig>\n"
	" <match target=\"scan\">\n"
	"  <test name=\"file\" compare=\"contains\"><string>%s</string></test>\n"
	"  <edit name=\"family\" mode=\"assign\" binding=\"same\">"
	"<string>Mossgate Test Sans</string></edit>\n"
	" </match>\n"
	" <alias binding=\"strong\"><family>sans-serif</family>"
	"<prefer><family>Mossgate Test Sans</family></prefer></alias>\n"
	"</fontconfig>\n";


// A start whose font setup is as it was when the font was chosen asks
// fontconfig nothing (it is not even loaded); a font installed since is
// chosen by the next start's refresh and used by the start after it.
TEST(FontCacheTest, RefreshAsksFontconfigOnlyWhenTheSetupChanged)
{
	const char* display = getenv("DISPLAY");
	if (display == NULL || display[0] == '\0')
		GTEST_SKIP() << "no display";
	if (!HaveTool("strace"))
		GTEST_SKIP() << "strace is not installed";
	std::string module = Folder(Folder(Executable())) + "/" kDisplayModuleName;
	ASSERT_EQ(access(module.c_str(), R_OK), 0) << module << " was not built";
	CacheHome home;
	std::string fonts = home.Root() + "/data/fonts";
	std::string config = home.Root() + "/config/fontconfig";
	Shell("mkdir -p '" + config + "'");
	char text[2048];
	snprintf(text, sizeof(text), kPreferInstalled, (fonts + "/").c_str());
	ASSERT_TRUE(WriteFile(config + "/fonts.conf", text));
	std::string environment = "XDG_CONFIG_HOME='" + home.Root() + "/config'"
		" XDG_DATA_HOME='" + home.Root() + "/data' XDG_CACHE_HOME='"
		+ home.Cache() + "'";
	std::string before = Shell("env " + environment
		+ " fc-match -f '%{file}' sans-serif 2>/dev/null");
	ASSERT_FALSE(before.empty());
	std::string assignments = environment + " MOSSGATE_DISPLAY_MODULE='"
		+ module + "' MOSSGATE_DISPLAY_TRACE=1 MOSSGATE_PROBE_LINGER_MS=1500";

	std::string first = RunProbe("window", home.Cache(), true,
		assignments + " MOSSGATE_PROBE_EXPECT='" + before + "'");
	EXPECT_EQ(ReportValue(first, "cache"), before) << first;

	std::string trace = home.Root() + "/trace";
	std::string output = Shell("env -u MOSSGATE_FONT MOSSGATE_FONT_PROBE=window "
		+ assignments + " strace -f -qq -e trace=openat -o '" + trace + "' '"
		+ Executable() + "' --gtest_filter=FontCacheTest.KitMeasuresWithTheCachedFont"
		" 2>&1");
	EXPECT_NE(output.find("fontconfig not asked: its setup is unchanged"),
		std::string::npos) << output;
	std::string calls = ReadFile(trace);
	EXPECT_NE(calls.find("plain-font.setup"), std::string::npos);
	EXPECT_EQ(calls.find("libfontconfig.so"), std::string::npos);
	EXPECT_EQ(calls.find("/etc/fonts/"), std::string::npos);

	std::string installed = fonts + "/installed.ttf";
	Shell("mkdir -p '" + fonts + "' && cp '" + kMonoFile + "' '" + installed
		+ "'");
	std::string third = RunProbe("window", home.Cache(), true,
		assignments + " MOSSGATE_PROBE_EXPECT='" + installed + "'");
	EXPECT_EQ(ReportValue(third, "before"), before) << third;
	EXPECT_EQ(ReportValue(third, "cache"), installed) << third;
	std::string fourth = RunProbe("window", home.Cache(), true, assignments);
	EXPECT_EQ(ReportValue(fourth, "before"), installed) << fourth;
}
