#include "DesktopNotification.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "SearchPath.h"

extern char** environ;

static const char kAppName[] = "mossgate-terminal";
// A notification service answers at once; one that does not is left to
// it, in the background.
static const int kAnswerTime = 5000;
static const int kLookEvery = 10;


// True when the program ran and ended with success, or is still on it
// when the time is up.
static bool
RunQuietly(const std::vector<std::string>& arguments)
{
	std::vector<char*> argv;
	for (const std::string& word : arguments)
		argv.push_back(const_cast<char*>(word.c_str()));
	argv.push_back(NULL);
	posix_spawn_file_actions_t files;
	posix_spawn_file_actions_init(&files);
	for (int descriptor = 0; descriptor <= STDERR_FILENO; descriptor++) {
		posix_spawn_file_actions_addopen(&files, descriptor, "/dev/null",
			descriptor == 0 ? O_RDONLY : O_WRONLY, 0);
	}
	pid_t child;
	int error = posix_spawn(&child, argv[0], &files, NULL, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&files);
	if (error != 0)
		return false;
	int status;
	for (int waited = 0; waited < kAnswerTime; waited += kLookEvery) {
		if (waitpid(child, &status, WNOHANG) == child)
			return WIFEXITED(status) && WEXITSTATUS(status) == 0;
		usleep(kLookEvery * 1000);
	}
	return true;
}


bool
DesktopNotification::Send(const std::string& summary,
	const std::string& body, const SearchPath& path)
{
	std::string program;
	if (path.Find("notify-send", program)
		&& RunQuietly({program, std::string("--app-name=") + kAppName,
			"--", summary, BodyMarkup(body)}))
		return true;
	return path.Find("gdbus", program)
		&& RunQuietly({program, "call", "--session",
			"--dest", "org.freedesktop.Notifications",
			"--object-path", "/org/freedesktop/Notifications",
			"--method", "org.freedesktop.Notifications.Notify",
			VariantString(kAppName), "uint32 0", VariantString(""),
			VariantString(summary), VariantString(BodyMarkup(body)),
			"@as []", "@a{sv} {}", "int32 -1"});
}


std::string
DesktopNotification::BodyMarkup(const std::string& text)
{
	std::string markup;
	for (char c : text) {
		switch (c) {
			case '&': markup += "&amp;"; break;
			case '<': markup += "&lt;"; break;
			case '>': markup += "&gt;"; break;
			default: markup += c; break;
		}
	}
	return markup;
}


std::string
DesktopNotification::VariantString(const std::string& text)
{
	std::string quoted = "'";
	for (char c : text) {
		if (c == '\'' || c == '\\')
			quoted += '\\';
		if (c == '\n')
			quoted += "\\n";
		else
			quoted += c;
	}
	return quoted + "'";
}
