#include "WindowStarter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "PlainText.h"

extern char** environ;

static const size_t kOutputRead = 64 * 1024;
static const size_t kTroubleLength = 160;
// Words that mark the line saying what went wrong.
static const char* const kTroubleWords[] = {"error", "unknown", "invalid",
	"unrecogni", "fail", "cannot", "no "};


WindowStarter::WindowStarter(const std::string& marker, int patience)
	:
	fMarker(marker),
	fPatience(patience)
{
	std::string folder = marker.substr(0, marker.rfind('/'));
	fEvents = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	if (fEvents >= 0
		&& inotify_add_watch(fEvents, folder.c_str(), IN_CREATE) < 0) {
		close(fEvents);
		fEvents = -1;
	}
}


WindowStarter::~WindowStarter()
{
	if (fEvents >= 0)
		close(fEvents);
}


static status_t
Spawn(const std::vector<std::string>& arguments, int output, pid_t& child)
{
	std::vector<char*> argv;
	for (const std::string& word : arguments)
		argv.push_back(const_cast<char*>(word.c_str()));
	argv.push_back(NULL);

	posix_spawn_file_actions_t files;
	posix_spawnattr_t attributes;
	posix_spawn_file_actions_init(&files);
	posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null",
		O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&files, output, STDOUT_FILENO);
	posix_spawn_file_actions_adddup2(&files, output, STDERR_FILENO);
	posix_spawnattr_init(&attributes);
	sigset_t none;
	sigemptyset(&none);
	posix_spawnattr_setsigmask(&attributes, &none);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
	int error = posix_spawn(&child, argv[0], &files, &attributes,
		argv.data(), environ);
	posix_spawn_file_actions_destroy(&files);
	posix_spawnattr_destroy(&attributes);
	return error == 0 ? B_OK : b_from_errno(error);
}


bool
WindowStarter::Start(const std::vector<std::string>& arguments,
	std::string& failure)
{
	unlink(fMarker.c_str());
	_DrainEvents();
	int output = memfd_create("emulator-output", MFD_CLOEXEC);
	if (output < 0) {
		failure = std::string("no file for its output: ") + strerror(errno);
		return false;
	}
	pid_t child;
	status_t spawned = Spawn(arguments, output, child);
	if (spawned != B_OK) {
		close(output);
		failure = std::string("cannot be started: ") + strerror(-spawned);
		return false;
	}
	int status = 0;
	Outcome outcome = _Wait(child, status);
	if (outcome == kOpened) {
		close(output);
		return true;
	}
	std::string said = TroubleLine(_ReadOutput(output));
	close(output);
	if (outcome == kEndedWithoutScript)
		failure = "ended without running the script"
			+ (said.empty() ? "" : ": " + said);
	else if (!said.empty())
		failure = said;
	else if (WIFSIGNALED(status))
		failure = std::string("ended by signal ") + strsignal(WTERMSIG(status));
	else
		failure = "exit status " + std::to_string(WEXITSTATUS(status));
	return false;
}


static int
MillisecondsSince(const struct timespec& start)
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (now.tv_sec - start.tv_sec) * 1000
		+ (now.tv_nsec - start.tv_nsec) / 1000000;
}


// Woken by the marker's creation and by the emulator's end; where the
// system offers neither, it looks every few milliseconds.
WindowStarter::Outcome
WindowStarter::_Wait(pid_t child, int& status)
{
	struct timespec start;
	clock_gettime(CLOCK_MONOTONIC, &start);
	int ended = syscall(SYS_pidfd_open, child, 0);
	bool exited = false;
	while (true) {
		if (_MarkerExists())
			break;
		if (!exited && waitpid(child, &status, WNOHANG) == child) {
			exited = true;
			if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
				break;
		}
		int left = fPatience - MillisecondsSince(start);
		if (left <= 0)
			break;
		struct pollfd events[2] = {{fEvents, POLLIN, 0},
			{exited ? -1 : ended, POLLIN, 0}};
		bool woken = fEvents >= 0 && (exited || ended >= 0);
		poll(events, 2, woken ? left : min_c(left, 5));
		_DrainEvents();
	}
	if (ended >= 0)
		close(ended);
	if (_MarkerExists() || !exited)
		return kOpened;
	return WIFEXITED(status) && WEXITSTATUS(status) == 0
		? kEndedWithoutScript : kFailed;
}


bool
WindowStarter::_MarkerExists() const
{
	struct stat info;
	return lstat(fMarker.c_str(), &info) == 0;
}


void
WindowStarter::_DrainEvents()
{
	char buffer[4096];
	while (fEvents >= 0 && read(fEvents, buffer, sizeof(buffer)) > 0)
		;
}


std::string
WindowStarter::_ReadOutput(int output)
{
	std::string text(kOutputRead, '\0');
	ssize_t length = pread(output, &text[0], text.size(), 0);
	text.resize(length > 0 ? length : 0);
	return text;
}


static bool
NamesTrouble(const std::string& line)
{
	std::string lower = line;
	for (char& c : lower)
		c = c >= 'A' && c <= 'Z' ? c + 32 : c;
	for (const char* word : kTroubleWords) {
		if (lower.find(word) != std::string::npos)
			return true;
	}
	return false;
}


std::string
WindowStarter::TroubleLine(const std::string& output)
{
	std::string chosen;
	size_t start = 0;
	while (start < output.size()) {
		size_t end = output.find('\n', start);
		if (end == std::string::npos)
			end = output.size();
		std::string line = output.substr(start, end - start);
		start = end + 1;
		if (line.find_first_not_of(" \t\r") == std::string::npos)
			continue;
		chosen = line;
		if (NamesTrouble(line))
			break;
	}
	chosen = plain_text(chosen);
	if (chosen.size() > kTroubleLength) {
		size_t cut = kTroubleLength;
		while (cut > 0 && ((unsigned char)chosen[cut] & 0xc0) == 0x80)
			cut--;
		chosen.resize(cut);
	}
	return chosen;
}
