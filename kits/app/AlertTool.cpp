#include <AlertTool.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <CompanionFinder.h>

#ifndef MOSSGATE_INSTALL_BINDIR
#define MOSSGATE_INSTALL_BINDIR "/usr/local/bin"
#endif

extern char** environ;

static const char kAlertName[] = "mossgate-alert";


bool
find_alert_tool(const char* programName, std::string& path)
{
	CompanionFinder finder;
	finder.AddOverride("MOSSGATE_ALERT");
	finder.AddBesideExecutable(kAlertName);
	finder.AddInstalled(std::string(MOSSGATE_INSTALL_BINDIR) + "/"
		+ kAlertName);
	if (finder.Find(X_OK, path) == B_OK)
		return true;
	std::string discounted = finder.Discounted(X_OK);
	if (!discounted.empty())
		fprintf(stderr, "%s: no dialog shown: %s\n", programName,
			discounted.c_str());
	return false;
}


// The text goes in a file of the run's own, in memory, that becomes the
// dialog's standard input: an argument has a length limit that a long
// list of refused URLs passes, and a pipe would hold the caller up until
// the dialog had read it.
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


void
show_alert(const std::string& tool, const std::string& title,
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
