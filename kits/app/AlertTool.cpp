#include <AlertTool.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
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


void
show_alert(const std::string& tool, const std::string& title,
	const std::string& text)
{
	posix_spawn_file_actions_t files;
	posix_spawnattr_t attributes;
	posix_spawn_file_actions_init(&files);
	posix_spawnattr_init(&attributes);
	for (int descriptor = 0; descriptor <= STDERR_FILENO; descriptor++) {
		posix_spawn_file_actions_addopen(&files, descriptor, "/dev/null",
			descriptor == 0 ? O_RDONLY : O_WRONLY, 0);
	}
	sigset_t none;
	sigset_t all;
	sigemptyset(&none);
	sigfillset(&all);
	posix_spawnattr_setsigmask(&attributes, &none);
	posix_spawnattr_setsigdefault(&attributes, &all);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID
		| POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

	char* argv[] = {const_cast<char*>(tool.c_str()),
		const_cast<char*>(title.c_str()), const_cast<char*>(text.c_str()),
		NULL};
	pid_t child;
	posix_spawn(&child, tool.c_str(), &files, &attributes, argv, environ);
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&files);
}
