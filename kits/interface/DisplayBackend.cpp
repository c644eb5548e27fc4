#include <DisplayBackend.h>

#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <AlertPrivate.h>
#include <Application.h>
#include <ApplicationPrivate.h>
#include <Beep.h>
#include <CompanionFinder.h>
#include <FontEngine.h>
#include <ScaledDisplay.h>

#ifndef MOSSGATE_LIBDIR
#define MOSSGATE_LIBDIR "lib"
#endif
#ifndef MOSSGATE_INSTALL_LIBDIR
#define MOSSGATE_INSTALL_LIBDIR "/usr/local/lib"
#endif

namespace {

// Without a display the clipboard still works between the process's own
// windows.
class NullDisplayBackend : public DisplayBackend {
public:
	virtual status_t InitCheck() const
	{
		return B_NO_DISPLAY;
	}

	virtual BRect ScreenFrame() const
	{
		return BRect(0, 0, 1023, 767);
	}

	virtual void Beep()
	{
	}

	virtual BackendWindow* CreateWindow(const BackendWindowConfig&,
		BackendWindowListener*)
	{
		return NULL;
	}

	virtual status_t SetClipboardText(const char* text, int32 length)
	{
		if (text == NULL)
			return B_BAD_VALUE;
		std::lock_guard<std::mutex> guard(fLock);
		fClipboard.assign(text, length < 0 ? strlen(text) : (size_t)length);
		fHasClipboard = true;
		return B_OK;
	}

	virtual status_t GetClipboardText(char** text, int32* length)
	{
		if (text == NULL || length == NULL)
			return B_BAD_VALUE;
		std::lock_guard<std::mutex> guard(fLock);
		if (!fHasClipboard)
			return B_ENTRY_NOT_FOUND;
		*text = (char*)malloc(fClipboard.size() + 1);
		if (*text == NULL)
			return B_NO_MEMORY;
		memcpy(*text, fClipboard.data(), fClipboard.size());
		(*text)[fClipboard.size()] = '\0';
		*length = (int32)fClipboard.size();
		return B_OK;
	}

private:
	std::mutex fLock;
	std::string fClipboard;
	bool fHasClipboard = false;
};

}

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: fontconfig, which the display module uses, keeps
// blocks from reading its configuration files that it never frees.
extern "C" __attribute__((visibility("default"), used)) const char*
__lsan_default_suppressions()
{
	return "leak:libfontconfig.so\n";
}
#endif

static std::atomic<DisplayBackend*> sBackend(NULL);
static DisplayBackend* sLoadedBackend = NULL;
static std::atomic<void (*)()> sAbandonDisplay(NULL);
static const int kAbandonDelay = 300;
static std::once_flag sLoadOnce;
static std::string sFailure;


// The installed layout first, then the build tree's.
static CompanionFinder
ModuleFinder()
{
	CompanionFinder finder;
	finder.AddOverride("MOSSGATE_DISPLAY_MODULE");
	std::string name = "mossgate/" kDisplayModuleName;
	finder.AddBesideExecutable(("../lib/" + name).c_str());
	std::string libdir = MOSSGATE_LIBDIR;
	if (!libdir.empty() && libdir[0] != '/' && libdir != "lib")
		finder.AddBesideExecutable(("../" + libdir + "/" + name).c_str());
	finder.AddBesideExecutable(kDisplayModuleName);
	finder.AddInstalled(std::string(MOSSGATE_INSTALL_LIBDIR) + "/" + name);
	return finder;
}


// The windows save what a quit saves; the run then ends with status 1.
static void
DisplayLost()
{
	fprintf(stderr, "%s: the connection to the display was lost;"
		" quitting.\n", program_invocation_short_name);
	if (be_app == NULL)
		return;
	be_app->SetExitStatus(1);
	// An alert holds the application's thread until it is answered, which
	// no one can do now: it goes as if it had been closed. This runs in
	// the display's event thread, while windows may be going away in
	// theirs: the alerts are reached through their own list.
	AlertPrivate::PostToAll(B_QUIT_REQUESTED);
	be_app->PostMessage(B_QUIT_REQUESTED);
}


static DisplayBackend*
StartModule(void* module)
{
	static const DisplayModuleHost kHost = {
		kDisplayModuleHostVersion,
		set_plain_font_file,
		set_beep_hook,
		DisplayLost,
	};
	display_module_entry entry
		= (display_module_entry)dlsym(module, kDisplayModuleEntry);
	return entry != NULL ? entry(kDisplayBackendVersion, &kHost) : NULL;
}


static void
SetFailure(std::string why)
{
	sFailure = why;
}


// The kit speaks units of 1/96 inch; a display with more pixels to the
// unit is seen through a ScaledDisplay. Each is kept as long as the
// process: a thread may still hold the backend it was handed.
static DisplayBackend*
InUnits(DisplayBackend* backend)
{
	if (backend == NULL || backend->Scale() == 1.0f)
		return backend;
	static std::mutex sLock;
	static std::vector<ScaledDisplay*>* sScaled
		= new std::vector<ScaledDisplay*>;
	std::lock_guard<std::mutex> guard(sLock);
	sScaled->push_back(new ScaledDisplay(backend));
	return sScaled->back();
}


// The first module that opens decides; once its entry ran, it stays
// loaded even when it found no display, since it may hold on to the
// libraries it brought in.
static DisplayBackend*
LoadBackend()
{
	const char* display = getenv("DISPLAY");
	if (display == NULL || display[0] == '\0') {
		SetFailure("DISPLAY is not set");
		return NULL;
	}
	// The display may be what keeps a quit waiting, from its first
	// request on.
	if (be_app != NULL) {
		ApplicationPrivate::SetQuitSignalHook(display_quit_signalled);
		ApplicationPrivate::WatchSignals(be_app);
	}
	CompanionFinder finder = ModuleFinder();
	std::string path;
	if (finder.Find(R_OK, path) != B_OK) {
		SetFailure("the display module " kDisplayModuleName
			" is not in any of " + finder.PlacesLooked(R_OK));
		return NULL;
	}
	void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
	if (module == NULL) {
		const char* error = dlerror();
		SetFailure("the display module cannot be loaded: "
			+ std::string(error != NULL ? error : path));
		return NULL;
	}
	if (dlsym(module, kDisplayModuleEntry) == NULL) {
		dlclose(module);
		SetFailure(path + " is not a display module");
		return NULL;
	}
	sAbandonDisplay.store((void (*)())dlsym(module, kDisplayModuleAbandon));
	DisplayBackend* backend = StartModule(module);
	if (backend != NULL && backend->InitCheck() == B_OK)
		return InUnits(backend);
	SetFailure("the X display \"" + std::string(display)
		+ "\" cannot be reached");
	return NULL;
}


// A quit saves what it saves without the display; what holds it up is a
// display that does not answer, or an alert that waits for a button.
void
display_quit_signalled()
{
	AlertPrivate::PostToAll(B_QUIT_REQUESTED);
	std::thread([]() {
		std::this_thread::sleep_for(std::chrono::milliseconds(kAbandonDelay));
		if (void (*abandon)() = sAbandonDisplay.load())
			abandon();
	}).detach();
}


const char*
display_failure_reason()
{
	display_backend();
	return sFailure.empty() ? "no display was asked for" : sFailure.c_str();
}


DisplayBackend*
null_display_backend()
{
	static NullDisplayBackend sNullBackend;
	return &sNullBackend;
}


// The module is looked for only now, the first time a window needs the
// display, so that a run without windows never touches one.
DisplayBackend*
display_backend()
{
	DisplayBackend* backend = sBackend.load();
	if (backend != NULL)
		return backend;
	std::call_once(sLoadOnce, []() { sLoadedBackend = LoadBackend(); });
	return sLoadedBackend != NULL ? sLoadedBackend : null_display_backend();
}


void
set_display_backend(DisplayBackend* backend)
{
	sBackend.store(InUnits(backend));
}
