// The module's entry: the loader in DisplayBackend.cpp finds it by name.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <string>

#include "X11Backend.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))


static double
Milliseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}


// The desktop's sans-serif font, as fontconfig matches it. The module
// asks once, so the configuration is its own and goes afterwards.
static std::string
SansSerifFile()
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


// A font named in the environment is the user's or a test's choice and
// stays.
static void
ChooseFont(const DisplayModuleHost* host)
{
	const char* forced = getenv("MOSSGATE_FONT");
	if (forced != NULL && forced[0] != '\0')
		return;
	double start = Milliseconds();
	std::string file = SansSerifFile();
	status_t status = file.empty() ? B_ENTRY_NOT_FOUND
		: host->setPlainFontFile(file.c_str());
	if (getenv("MOSSGATE_DISPLAY_TRACE") != NULL) {
		fprintf(stderr, "fontconfig chose \"%s\" in %.1f ms: %s\n",
			file.c_str(), Milliseconds() - start,
			status == B_OK ? "used" : "not used");
	}
}


static status_t
RingBell()
{
	X11Backend* backend = X11Backend::Current();
	if (backend == NULL)
		return B_NO_DISPLAY;
	backend->Beep();
	return B_OK;
}


MODULE_EXPORT DisplayBackend*
mossgate_display_module(int32 interfaceVersion, const DisplayModuleHost* host)
{
	static std::mutex sLock;
	static bool sHostServed = false;
	if (interfaceVersion != kDisplayBackendVersion)
		return NULL;
	std::lock_guard<std::mutex> guard(sLock);
	double start = Milliseconds();
	if (getenv("MOSSGATE_DISPLAY_TRACE") != NULL)
		fprintf(stderr, "module entry at %.2f\n", start);
	X11Backend* backend = X11Backend::Open();
	if (backend == NULL)
		return NULL;
	if (getenv("MOSSGATE_DISPLAY_TRACE") != NULL)
		fprintf(stderr, "display opened in %.1f ms\n", Milliseconds() - start);
	if (host != NULL && host->version >= 1 && !sHostServed) {
		sHostServed = true;
		ChooseFont(host);
		host->setBeepHook(RingBell);
	}
	return backend;
}


MODULE_EXPORT DisplayBackend*
mossgate_display_backend(int32 interfaceVersion)
{
	return mossgate_display_module(interfaceVersion, NULL);
}
