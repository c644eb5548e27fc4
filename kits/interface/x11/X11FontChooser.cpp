#include "X11FontChooser.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

#include <FontCache.h>

#include "X11Backend.h"
#include "X11FontSetup.h"

// A window that never paints does not hold the refresh back for good.
static const int kRefreshDelayLimit = 3000;
static const int kRefreshNiceness = 10;
static const char* const kFontconfigLibrary = "libfontconfig.so.1";
// What fontconfig answers for sans-serif on a stock Debian desktop.
static const char* const kLikelyPlainFont
	= "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";


static bool
Tracing()
{
	return getenv("MOSSGATE_DISPLAY_TRACE") != NULL;
}


// A font named in the environment is the user's or a test's choice and
// stays; the cache is neither read nor written then.
void
X11FontChooser::Choose(const DisplayModuleHost* host, X11Backend* backend)
{
	const char* forced = getenv("MOSSGATE_FONT");
	if (forced != NULL && forced[0] != '\0')
		return;
	std::string cached = FontCache::Read();
	if (!cached.empty() && host->setPlainFontFile(cached.c_str()) == B_OK) {
		if (Tracing())
			fprintf(stderr, "cached font \"%s\" used\n", cached.c_str());
		std::thread(&X11FontChooser::_Refresh, backend, cached,
			std::string(), std::vector<std::string>()).detach();
		return;
	}

	// A first start: the likely file serves the first paint, and
	// fontconfig, which takes longer than the rest of the start when its
	// own cache is cold too, is asked after it.
	if (host->setPlainFontFile(kLikelyPlainFont) == B_OK) {
		if (Tracing())
			fprintf(stderr, "default font \"%s\" used\n", kLikelyPlainFont);
		std::thread(&X11FontChooser::_Refresh, backend, cached,
			std::string(), std::vector<std::string>()).detach();
		return;
	}

	double start = trace_milliseconds();
	std::vector<std::string> setup;
	std::string file = _AskFontconfig(setup);
	status_t status = file.empty() ? B_ENTRY_NOT_FOUND
		: host->setPlainFontFile(file.c_str());
	if (Tracing()) {
		fprintf(stderr, "fontconfig chose \"%s\" in %.1f ms: %s\n",
			file.c_str(), trace_milliseconds() - start,
			status == B_OK ? "used" : "not used");
	}
	if (status == B_OK && file != cached) {
		std::thread(&X11FontChooser::_Refresh, backend, cached, file, setup)
			.detach();
	}
}


namespace {

// fontconfig and the libraries it brings (FreeType, expat, libpng...)
// are loaded only when it is asked, which a start with the cache does
// after its first paint; once it has answered for the refresh, its state
// is freed and they are unloaded: the window keeps the font it has.
struct Fontconfig {
	void* library = NULL;
	decltype(&FcFini) fini = NULL;
	decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts;
	decltype(&FcNameParse) nameParse;
	decltype(&FcConfigSubstitute) configSubstitute;
	decltype(&FcDefaultSubstitute) defaultSubstitute;
	decltype(&FcFontMatch) fontMatch;
	decltype(&FcPatternGetString) patternGetString;
	decltype(&FcPatternDestroy) patternDestroy;
	decltype(&FcConfigDestroy) configDestroy;
	decltype(&FcConfigGetConfigFiles) getConfigFiles;
	decltype(&FcConfigGetFontDirs) getFontDirs;
	decltype(&FcConfigGetCacheDirs) getCacheDirs;
	decltype(&FcStrListNext) strListNext;
	decltype(&FcStrListDone) strListDone;

	bool Load()
	{
		library = dlopen(kFontconfigLibrary, RTLD_NOW | RTLD_LOCAL);
		if (library == NULL)
			return false;
		return Find(library, "FcFini", fini)
			&& Find(library, "FcInitLoadConfigAndFonts",
				initLoadConfigAndFonts)
			&& Find(library, "FcNameParse", nameParse)
			&& Find(library, "FcConfigSubstitute", configSubstitute)
			&& Find(library, "FcDefaultSubstitute", defaultSubstitute)
			&& Find(library, "FcFontMatch", fontMatch)
			&& Find(library, "FcPatternGetString", patternGetString)
			&& Find(library, "FcPatternDestroy", patternDestroy)
			&& Find(library, "FcConfigDestroy", configDestroy)
			&& Find(library, "FcConfigGetConfigFiles", getConfigFiles)
			&& Find(library, "FcConfigGetFontDirs", getFontDirs)
			&& Find(library, "FcConfigGetCacheDirs", getCacheDirs)
			&& Find(library, "FcStrListNext", strListNext)
			&& Find(library, "FcStrListDone", strListDone);
	}

	void Unload()
	{
		if (library == NULL)
			return;
		if (fini != NULL)
			fini();
		dlclose(library);
		library = NULL;
	}

	// Takes every string of list, and the list.
	void Collect(FcStrList* list, std::vector<std::string>& paths) const
	{
		if (list == NULL)
			return;
		while (FcChar8* path = strListNext(list))
			paths.push_back((const char*)path);
		strListDone(list);
	}

	template<typename Function>
	static bool Find(void* library, const char* name, Function& function)
	{
		function = (Function)dlsym(library, name);
		return function != NULL;
	}
};

}


static std::mutex sFontconfigLock;
static Fontconfig sFontconfig;
static bool sLoaded = false;
static bool sTried = false;


// The configuration is the module's own and goes afterwards; setup gets
// the files and folders the answer depended on.
std::string
X11FontChooser::_AskFontconfig(std::vector<std::string>& setup)
{
	std::lock_guard<std::mutex> guard(sFontconfigLock);
	if (!sTried) {
		sTried = true;
		sLoaded = sFontconfig.Load();
	}
	std::string file;
	if (!sLoaded)
		return file;
	const Fontconfig& fc = sFontconfig;
	FcConfig* config = fc.initLoadConfigAndFonts();
	if (config == NULL)
		return file;
	FcPattern* pattern = fc.nameParse((const FcChar8*)"sans-serif");
	if (pattern == NULL) {
		fc.configDestroy(config);
		return file;
	}
	fc.configSubstitute(config, pattern, FcMatchPattern);
	fc.defaultSubstitute(pattern);
	FcResult result = FcResultNoMatch;
	FcPattern* match = fc.fontMatch(config, pattern, &result);
	FcChar8* path = NULL;
	if (match != NULL && fc.patternGetString(match, FC_FILE, 0, &path)
			== FcResultMatch && path != NULL)
		file = (const char*)path;
	if (match != NULL)
		fc.patternDestroy(match);
	fc.patternDestroy(pattern);
	fc.Collect(fc.getConfigFiles(config), setup);
	fc.Collect(fc.getFontDirs(config), setup);
	fc.Collect(fc.getCacheDirs(config), setup);
	fc.configDestroy(config);
	return file;
}


// After the first paint, and behind the window's own threads: known is
// fontconfig's answer when it was asked already, else it is asked now,
// unless nothing its last answer depended on has changed since.
void
X11FontChooser::_Refresh(X11Backend* backend, std::string cached,
	std::string known, std::vector<std::string> setup)
{
	backend->WaitUntilPainted(kRefreshDelayLimit);
	setpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid), kRefreshNiceness);
	double start = trace_milliseconds();
	if (known.empty() && X11FontSetup::Unchanged(cached)) {
		if (Tracing()) {
			fprintf(stderr, "font cache: \"%s\" kept, fontconfig not asked: "
				"its setup is unchanged (%.1f ms)\n", cached.c_str(),
				trace_milliseconds() - start);
		}
		return;
	}
	std::string file = known.empty() ? _AskFontconfig(setup) : known;
	status_t status = B_OK;
	if (!file.empty() && file != cached)
		status = FontCache::Write(file.c_str());
	if (!file.empty() && status == B_OK)
		X11FontSetup::Write(file, setup);
	{
		std::lock_guard<std::mutex> guard(sFontconfigLock);
		sFontconfig.Unload();
		sLoaded = false;
	}
	backend->TrimHeapWhenIdle();
	if (Tracing()) {
		fprintf(stderr, "font cache: \"%s\" %s in %.1f ms\n", file.c_str(),
			file.empty() ? "not found" : file == cached ? "kept"
				: status == B_OK ? "written" : "not written",
			trace_milliseconds() - start);
	}
}
