#include <DisplayBackend.h>

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <Beep.h>
#include <ExecutablePath.h>
#include <FontEngine.h>

#ifndef MOSSGATE_LIBDIR
#define MOSSGATE_LIBDIR "lib"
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
static std::once_flag sLoadOnce;


static std::string
ExecutableFolder()
{
	std::string path;
	if (executable_path(&path) != B_OK)
		return std::string();
	return path.substr(0, path.rfind('/'));
}


static std::vector<std::string>
ModuleCandidates()
{
	std::vector<std::string> candidates;
	const char* forced = getenv("MOSSGATE_DISPLAY_MODULE");
	if (forced != NULL && forced[0] != '\0') {
		candidates.push_back(forced);
		return candidates;
	}
	std::string folder = ExecutableFolder();
	if (folder.empty())
		return candidates;
	std::string name = "/mossgate/" kDisplayModuleName;
	candidates.push_back(folder + "/../lib" + name);
	std::string libdir = MOSSGATE_LIBDIR;
	if (!libdir.empty() && libdir[0] == '/')
		candidates.push_back(libdir + name);
	else if (libdir != "lib")
		candidates.push_back(folder + "/../" + libdir + name);
	candidates.push_back(folder + "/" kDisplayModuleName);
	return candidates;
}


static DisplayBackend*
StartModule(void* module)
{
	static const DisplayModuleHost kHost = {
		kDisplayModuleHostVersion,
		set_plain_font_file,
		set_beep_hook,
	};
	display_module_entry entry
		= (display_module_entry)dlsym(module, kDisplayModuleEntry);
	return entry != NULL ? entry(kDisplayBackendVersion, &kHost) : NULL;
}


// The first module that opens decides; once its entry ran, it stays
// loaded even when it found no display, since it may hold on to the
// libraries it brought in.
static DisplayBackend*
LoadBackend()
{
	const char* display = getenv("DISPLAY");
	if (display == NULL || display[0] == '\0')
		return NULL;
	for (const std::string& path : ModuleCandidates()) {
		if (access(path.c_str(), R_OK) != 0)
			continue;
		void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
		if (module == NULL)
			continue;
		if (dlsym(module, kDisplayModuleEntry) == NULL) {
			dlclose(module);
			continue;
		}
		DisplayBackend* backend = StartModule(module);
		if (backend != NULL && backend->InitCheck() == B_OK)
			return backend;
		return NULL;
	}
	return NULL;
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
	sBackend.store(backend);
}
