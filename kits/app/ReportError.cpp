#include <ReportError.h>

#include <errno.h>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include <CompanionFinder.h>

#ifndef MOSSGATE_INSTALL_BINDIR
#define MOSSGATE_INSTALL_BINDIR "/usr/local/bin"
#endif

extern char** environ;

static const char kAlertName[] = "mossgate-alert";

// Never freed: the messages are read by the exit handler, after which
// nothing is left to free them for.
static std::mutex sLock;
static std::string* sTitle = NULL;
static std::string* sMessages = NULL;


static bool
StartedFromDesktop()
{
	if (isatty(STDERR_FILENO))
		return false;
	const char* x11 = getenv("DISPLAY");
	const char* wayland = getenv("WAYLAND_DISPLAY");
	return (x11 != NULL && x11[0] != '\0')
		|| (wayland != NULL && wayland[0] != '\0');
}


// Without the tool the messages are on standard error only, which a
// desktop may keep in a log. A tool that is there but does not count is
// named there with the reason; one that is simply missing adds nothing.
static bool
FindAlertTool(const std::string& programName, std::string& path)
{
	CompanionFinder finder;
	finder.AddOverride("MOSSGATE_ALERT");
	finder.AddBesideExecutable(kAlertName);
	finder.AddInstalled(std::string(MOSSGATE_INSTALL_BINDIR) + "/"
		+ kAlertName);
	if (finder.Find(X_OK, path) == B_OK)
		return true;
	std::string discounted = finder.Discounted(X_OK);
	if (!discounted.empty()) {
		fprintf(stderr, "%s: no dialog shown: %s\n", programName.c_str(),
			discounted.c_str());
	}
	return false;
}


// The text goes in a file of the run's own, in memory, that becomes the
// dialog's standard input: an argument has a length limit that a long
// list of refused URLs passes, and a pipe would hold the run up until the
// dialog had read it.
static int
TextFile(const std::string& text)
{
	int fd = memfd_create("mossgate-alert-text", MFD_CLOEXEC);
	if (fd < 0)
		return -1;
	size_t done = 0;
	while (done < text.size()) {
		ssize_t written = write(fd, text.data() + done, text.size() - done);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0) {
			close(fd);
			return -1;
		}
		done += written;
	}
	lseek(fd, 0, SEEK_SET);
	return fd;
}


// A session of its own, default signals and nothing of the run's files:
// the dialog outlives the run and holds none of its pipes open.
static void
SpawnDetached(const std::string& tool, const std::string& title,
	const std::string& text)
{
	int input = TextFile(text);
	if (input < 0)
		return;
	posix_spawn_file_actions_t files;
	posix_spawnattr_t attributes;
	posix_spawn_file_actions_init(&files);
	posix_spawnattr_init(&attributes);
	posix_spawn_file_actions_adddup2(&files, input, STDIN_FILENO);
	for (int descriptor = STDOUT_FILENO; descriptor <= STDERR_FILENO;
			descriptor++) {
		posix_spawn_file_actions_addopen(&files, descriptor, "/dev/null",
			O_WRONLY, 0);
	}
	sigset_t none;
	sigset_t all;
	sigemptyset(&none);
	sigfillset(&all);
	posix_spawnattr_setsigmask(&attributes, &none);
	posix_spawnattr_setsigdefault(&attributes, &all);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID
		| POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

	char fromInput[] = "-";
	char* argv[] = {const_cast<char*>(tool.c_str()),
		const_cast<char*>(title.c_str()), fromInput, NULL};
	pid_t child;
	posix_spawn(&child, tool.c_str(), &files, &attributes, argv, environ);
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&files);
	close(input);
}


static void
ShowCollected()
{
	std::lock_guard<std::mutex> hold(sLock);
	if (sMessages == NULL || sMessages->empty())
		return;
	std::string tool;
	if (StartedFromDesktop() && FindAlertTool(*sTitle, tool))
		SpawnDetached(tool, *sTitle, *sMessages);
	sMessages->clear();
}


void
report_error(const char* programName, const char* message)
{
	std::string line = std::string(programName) + ": " + message + "\n";
	fputs(line.c_str(), stderr);

	std::lock_guard<std::mutex> hold(sLock);
	if (sMessages == NULL) {
		sTitle = new std::string(programName);
		sMessages = new std::string;
		atexit(ShowCollected);
	}
	if (!sMessages->empty())
		*sMessages += "\n";
	*sMessages += message;
}
