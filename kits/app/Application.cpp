#include <Application.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

#include <AppFileInfo.h>
#include <AppFileInfoPrivate.h>
#include <ExecutablePath.h>
#include <File.h>
#include <HostPath.h>
#include <Window.h>

BApplication* be_app = NULL;

static const char kSignaturePrefix[] = "application/";
static const char kOwnExecutable[] = "/proc/self/exe";

struct BApplication::AppState {
	std::string signature;
	thread_id mainThread = -1;
	std::atomic<int32> exitStatus{0};
	std::once_flag signalsOnce;
	std::thread signalWatcher;

	bool commandLineSet = false;
	std::vector<std::string> commandLine;

	// Each window with its looper, taken while the window surely exists:
	// one may go away by its own thread while it is still listed here.
	struct Window {
		BWindow* window;
		BLooper* looper;
		uint64 id;
	};
	// The running executable does not change: its app_info is found once,
	// its flags read with its signature.
	std::mutex infoLock;
	bool hasInfo = false;
	app_info info;
	uint32 flags = B_MULTIPLE_LAUNCH;

	std::mutex windowLock;
	std::vector<Window> windows;
	// Windows that unregistered and may still be on their way out.
	std::vector<Window> departing;

	bool IsListed(const BLooper* looper)
	{
		for (const Window& entry : windows) {
			if (entry.looper == looper)
				return true;
		}
		return false;
	}
};


// The signals that end a session or a program run from a shell quit the
// application as its Quit item does. The handler only writes the signal's
// number; a thread of the application's own turns it into
// B_QUIT_REQUESTED and has the hook end what holds the application's
// thread up (an open alert). One that comes again before the application
// is gone ends the process as it would have without the handler.
static const int kQuitSignals[] = { SIGTERM, SIGHUP, SIGINT };
static const int kQuitSignalCount = sizeof(kQuitSignals) / sizeof(int);
static int sSignalPipe[2] = { -1, -1 };
static std::atomic<void (*)()> sQuitSignalHook(NULL);

static void HandleQuitSignals(bool handle);


static void
NoteQuitSignal(int signal)
{
	int saved = errno;
	char number = (char)signal;
	ssize_t written = write(sSignalPipe[1], &number, 1);
	(void)written;
	errno = saved;
}


static void
PostQuitOnSignal(BApplication* app, int readEnd)
{
	bool posted = false;
	char number;
	for (;;) {
		ssize_t length = read(readEnd, &number, 1);
		if (length < 0 && errno == EINTR)
			continue;
		if (length <= 0)
			break;
		if (posted) {
			HandleQuitSignals(false);
			raise(number);
		}
		app->PostMessage(B_QUIT_REQUESTED);
		posted = true;
		if (void (*hook)() = sQuitSignalHook.load())
			hook();
	}
	close(readEnd);
}


// A signal ignored at start, as nohup does with SIGHUP, stays ignored.
static void
HandleQuitSignals(bool handle)
{
	static bool sHandled[kQuitSignalCount] = {};
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_handler = handle ? NoteQuitSignal : SIG_DFL;
	action.sa_flags = SA_RESTART;
	sigemptyset(&action.sa_mask);
	for (int i = 0; i < kQuitSignalCount; i++) {
		struct sigaction previous;
		if (handle) {
			sigaction(kQuitSignals[i], NULL, &previous);
			sHandled[i] = previous.sa_handler != SIG_IGN;
		}
		if (sHandled[i])
			sigaction(kQuitSignals[i], &action, NULL);
		if (!handle)
			sHandled[i] = false;
	}
}


// Hands ArgvReceived a writable argv that lives as long as the call.
static void
CallArgvReceived(BApplication* app, const std::vector<std::string>& args)
{
	std::vector<std::string> copies(args);
	std::vector<char*> argv;
	for (std::string& arg : copies)
		argv.push_back(arg.data());
	argv.push_back(NULL);
	app->ArgvReceived((int32)copies.size(), argv.data());
}


// The C library hands the functions in .init_array the process's own
// arguments, as it hands them to main. The list is copied before main
// runs, as main may take options out of it (the strings stay in place).
static int sArgumentCount = 0;
static char** sArguments = NULL;


static void
KeepArguments(int argc, char** argv, char**)
{
	if (argc <= 0 || argv == NULL)
		return;
	sArguments = (char**)malloc(((size_t)argc + 1) * sizeof(char*));
	if (sArguments == NULL)
		return;
	memcpy(sArguments, argv, ((size_t)argc + 1) * sizeof(char*));
	sArgumentCount = argc;
}


__attribute__((section(".init_array"), used))
static void (*sKeepArguments)(int, char**, char**) = KeepArguments;


// The process's own arguments; where they were not handed over, each
// NUL-ended in /proc/self/cmdline, read to its end however long they are.
static std::vector<std::string>
ProcessCommandLine()
{
	std::vector<std::string> args;
	if (sArguments != NULL) {
		for (int i = 0; i < sArgumentCount && sArguments[i] != NULL; i++)
			args.emplace_back(sArguments[i]);
		return args;
	}
	int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return args;
	std::string bytes;
	char buffer[4096];
	ssize_t length;
	while ((length = read(fd, buffer, sizeof(buffer))) > 0
		|| (length < 0 && errno == EINTR)) {
		if (length > 0)
			bytes.append(buffer, length);
	}
	close(fd);

	size_t start = 0;
	while (start < bytes.size()) {
		size_t end = bytes.find('\0', start);
		if (end == std::string::npos)
			end = bytes.size();
		args.emplace_back(bytes, start, end - start);
		start = end + 1;
	}
	return args;
}


// Asks the executable's application info through read.
template<typename Read>
static status_t
ReadExecutableInfo(const char* path, Read read)
{
	BFile file(path, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;
	BAppFileInfo info(&file);
	return read(info);
}


BApplication::BApplication(const char* signature)
	:
	BLooper("app"),
	fAppState(new AppState),
	fInitStatus(B_NO_INIT)
{
	_InitData(signature, NULL);
}


BApplication::BApplication(const char* signature, status_t* error)
	:
	BLooper("app"),
	fAppState(new AppState),
	fInitStatus(B_NO_INIT)
{
	_InitData(signature, error);
}


// Windows still here were quit already or stayed hidden; they go with
// the application, while be_app still names it.
BApplication::~BApplication()
{
	for (;;) {
		BLooper* looper;
		{
			std::lock_guard<std::mutex> guard(fAppState->windowLock);
			if (fAppState->windows.empty())
				break;
			looper = fAppState->windows.back().looper;
			fAppState->windows.pop_back();
		}
		if (_LockLooper(looper, B_INFINITE_TIMEOUT) == B_OK)
			looper->Quit();
	}
	// Those that their own threads are deleting are waited for, so that
	// none is left half gone when the process ends.
	std::vector<AppState::Window> departing;
	{
		std::lock_guard<std::mutex> guard(fAppState->windowLock);
		departing.swap(fAppState->departing);
	}
	for (const AppState::Window& entry : departing)
		_WaitUntilGone(entry.looper, entry.id);
	_StopWatchingSignals();
	if (be_app == this)
		be_app = NULL;
	delete fAppState;
}


status_t
BApplication::InitCheck() const
{
	return fInitStatus;
}


// The loop runs here, in the calling thread, after the command line has
// reached ArgvReceived and ReadyToRun has been called.
thread_id
BApplication::Run()
{
	std::vector<std::string> args = fAppState->commandLineSet
		? fAppState->commandLine : ProcessCommandLine();
	fAppState->mainThread = find_thread(NULL);

	Lock();
	if (args.size() > 1)
		CallArgvReceived(this, args);
	ReadyToRun();
	Unlock();

	_RunLoopHere();
	return fAppState->mainThread;
}


void
BApplication::Quit()
{
	_EndLoop();
}


bool
BApplication::QuitRequested()
{
	return _QuitAllWindows();
}


void
BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler != this) {
		BLooper::DispatchMessage(message, handler);
		return;
	}
	switch (message->what) {
		case B_ARGV_RECEIVED:
		{
			std::vector<std::string> args;
			const char* arg;
			for (int32 i = 0; message->FindString("argv", i, &arg) == B_OK; i++)
				args.push_back(arg);
			int32 argc;
			if (message->FindInt32("argc", &argc) == B_OK && argc >= 0
				&& (size_t)argc < args.size())
				args.resize(argc);
			CallArgvReceived(this, args);
			break;
		}
		case B_REFS_RECEIVED:
			RefsReceived(message);
			break;
		case B_ABOUT_REQUESTED:
			AboutRequested();
			break;
		case B_READY_TO_RUN:
			ReadyToRun();
			break;
		case B_QUIT_REQUESTED:
			if (QuitRequested())
				Quit();
			break;
		default:
			MessageReceived(message);
			break;
	}
}



void
BApplication::ReadyToRun()
{
}


void
BApplication::ArgvReceived(int32, char**)
{
}


void
BApplication::RefsReceived(BMessage*)
{
}


void
BApplication::AboutRequested()
{
}


void
BApplication::SetExitStatus(int32 status)
{
	fAppState->exitStatus = status;
}


int32
BApplication::ExitStatus() const
{
	return fAppState->exitStatus;
}


status_t
BApplication::GetAppInfo(app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(fAppState->infoLock);
	if (!fAppState->hasInfo) {
		status_t status = _FindAppInfo(&fAppState->info);
		if (status != B_OK)
			return status;
		fAppState->hasInfo = true;
	}
	*info = fAppState->info;
	return B_OK;
}


status_t
BApplication::_FindAppInfo(app_info* info) const
{
	std::string path;
	status_t status = executable_path(&path);
	if (status != B_OK)
		return status;
	// The kernel names the executable with every link resolved.
	status = HostPath::RefFor(path, &info->ref);
	if (status != B_OK)
		return status;

	const std::string& signature = fAppState->signature;
	size_t length = std::min(signature.size(), sizeof(info->signature) - 1);
	memcpy(info->signature, signature.data(), length);
	info->signature[length] = '\0';
	info->team = current_team();
	info->thread = fAppState->mainThread;
	info->port = -1;
	info->flags = fAppState->flags;
	return B_OK;
}


const char*
BApplication::Signature() const
{
	return fAppState->signature.c_str();
}


int32
BApplication::CountWindows() const
{
	std::lock_guard<std::mutex> guard(fAppState->windowLock);
	return (int32)fAppState->windows.size();
}


BWindow*
BApplication::WindowAt(int32 index) const
{
	std::lock_guard<std::mutex> guard(fAppState->windowLock);
	if (index < 0 || (size_t)index >= fAppState->windows.size())
		return NULL;
	return fAppState->windows[index].window;
}


void
BApplication::_RegisterWindow(BWindow* window)
{
	if (window == NULL)
		return;
	BLooper* looper = window;
	uint64 id = _LooperId(looper);
	std::lock_guard<std::mutex> guard(fAppState->windowLock);
	if (!fAppState->IsListed(looper))
		fAppState->windows.push_back({window, looper, id});
}


void
BApplication::_UnregisterWindow(BWindow* window)
{
	std::lock_guard<std::mutex> guard(fAppState->windowLock);
	std::vector<AppState::Window>& departing = fAppState->departing;
	departing.erase(std::remove_if(departing.begin(), departing.end(),
		[](const AppState::Window& entry) {
			return _LooperId(entry.looper) != entry.id;
		}), departing.end());
	auto found = std::find_if(fAppState->windows.begin(),
		fAppState->windows.end(),
		[window](const AppState::Window& entry) {
			return entry.window == window;
		});
	if (found == fAppState->windows.end())
		return;
	departing.push_back(*found);
	fAppState->windows.erase(found);
}


void
BApplication::_SetCommandLine(int argc, const char* const* argv)
{
	fAppState->commandLineSet = true;
	fAppState->commandLine.clear();
	for (int i = 0; i < argc && argv != NULL; i++)
		fAppState->commandLine.push_back(argv[i] != NULL ? argv[i] : "");
}


void
BApplication::_InitData(const char* signature, status_t* error)
{
	be_app = this;
	fAppState->mainThread = find_thread(NULL);

	if (signature == NULL || strlen(signature) >= B_MIME_TYPE_LENGTH
		|| strncasecmp(signature, kSignaturePrefix,
			sizeof(kSignaturePrefix) - 1) != 0)
		fInitStatus = B_BAD_VALUE;
	else {
		fAppState->signature = signature;
		char own[B_MIME_TYPE_LENGTH];
		// An executable without a signature of its own takes any.
		fInitStatus = B_OK;
		status_t status = B_ERROR;
		auto read = [&](BAppFileInfo& file) {
			uint32 flags;
			if (file.GetAppFlags(&flags) == B_OK)
				fAppState->flags = flags;
			return status = file.GetSignature(own);
		};
		BAppFileInfo image;
		if (AppFileInfoPrivate::SetToRunningImage(&image) == B_OK)
			read(image);
		else
			ReadExecutableInfo(kOwnExecutable, read);
		if (status == B_OK && strcasecmp(own, signature) != 0)
			fInitStatus = B_MISMATCHED_VALUES;
	}
	if (error != NULL)
		*error = fInitStatus;
}


// Asks every window in turn; the first that refuses keeps the
// application running, and the windows asked before it are gone.
bool
BApplication::_QuitAllWindows()
{
	std::vector<BLooper*> loopers;
	{
		std::lock_guard<std::mutex> guard(fAppState->windowLock);
		for (const AppState::Window& entry : fAppState->windows)
			loopers.push_back(entry.looper);
	}
	for (BLooper* looper : loopers) {
		// One that went away meanwhile, quit by its own thread, is skipped,
		// and so is one that its own thread is quitting now.
		if (_LockLooper(looper, B_INFINITE_TIMEOUT) != B_OK)
			continue;
		if (looper->_QuitRequestedFlag()) {
			looper->Unlock();
			continue;
		}
		if (!looper->QuitRequested()) {
			looper->Unlock();
			return false;
		}
		_Unlist(looper);
		looper->Quit();
	}
	return true;
}


void
BApplication::_WatchSignals()
{
	std::call_once(fAppState->signalsOnce, [this]() {
		if (pipe2(sSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
			return;
		// The thread waits; only the handler's end must never block.
		fcntl(sSignalPipe[0], F_SETFL, 0);
		fAppState->signalWatcher = std::thread(PostQuitOnSignal, this,
			sSignalPipe[0]);
		HandleQuitSignals(true);
	});
}


void
BApplication::_SetQuitSignalHook(void (*hook)())
{
	sQuitSignalHook.store(hook);
}


void
BApplication::_StopWatchingSignals()
{
	if (!fAppState->signalWatcher.joinable())
		return;
	HandleQuitSignals(false);
	close(sSignalPipe[1]);
	sSignalPipe[1] = -1;
	fAppState->signalWatcher.join();
}


void
BApplication::_Unlist(BLooper* looper)
{
	std::lock_guard<std::mutex> guard(fAppState->windowLock);
	auto found = std::find_if(fAppState->windows.begin(),
		fAppState->windows.end(),
		[looper](const AppState::Window& entry) {
			return entry.looper == looper;
		});
	if (found != fAppState->windows.end())
		fAppState->windows.erase(found);
}
