#include "X11FontChooser.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include <thread>

#include <FontCache.h>

#include "X11Backend.h"

// A window that never paints does not hold the refresh back for good.
static const int kRefreshDelayLimit = 3000;
static const int kRefreshNiceness = 10;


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
			std::string()).detach();
		return;
	}

	double start = trace_milliseconds();
	std::string file = _AskFontconfig();
	status_t status = file.empty() ? B_ENTRY_NOT_FOUND
		: host->setPlainFontFile(file.c_str());
	if (Tracing()) {
		fprintf(stderr, "fontconfig chose \"%s\" in %.1f ms: %s\n",
			file.c_str(), trace_milliseconds() - start,
			status == B_OK ? "used" : "not used");
	}
	if (status == B_OK && file != cached) {
		std::thread(&X11FontChooser::_Refresh, backend, cached, file)
			.detach();
	}
}


// The configuration is the module's own and goes afterwards.
std::string
X11FontChooser::_AskFontconfig()
{
	std::string file;
	FcConfig* config = FcInitLoadConfigAndFonts();
	if (config == NULL)
		return file;
	FcPattern* pattern = FcNameParse((const FcChar8*)"sans-serif");
	if (pattern == NULL) {
		FcConfigDestroy(config);
		return file;
	}
	FcConfigSubstitute(config, pattern, FcMatchPattern);
	FcDefaultSubstitute(pattern);
	FcResult result = FcResultNoMatch;
	FcPattern* match = FcFontMatch(config, pattern, &result);
	FcChar8* path = NULL;
	if (match != NULL && FcPatternGetString(match, FC_FILE, 0, &path)
			== FcResultMatch && path != NULL)
		file = (const char*)path;
	if (match != NULL)
		FcPatternDestroy(match);
	FcPatternDestroy(pattern);
	FcConfigDestroy(config);
	return file;
}


// After the first paint, and behind the window's own threads: known is
// fontconfig's answer when it was asked already, else it is asked now.
void
X11FontChooser::_Refresh(X11Backend* backend, std::string cached,
	std::string known)
{
	backend->WaitUntilPainted(kRefreshDelayLimit);
	setpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid), kRefreshNiceness);
	double start = trace_milliseconds();
	std::string file = known.empty() ? _AskFontconfig() : known;
	status_t status = B_OK;
	if (!file.empty() && file != cached)
		status = FontCache::Write(file.c_str());
	if (Tracing()) {
		fprintf(stderr, "font cache: \"%s\" %s in %.1f ms\n", file.c_str(),
			file.empty() ? "not found" : file == cached ? "kept"
				: status == B_OK ? "written" : "not written",
			trace_milliseconds() - start);
	}
}
