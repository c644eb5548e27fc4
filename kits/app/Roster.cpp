#include <Roster.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/wait.h>

#include <string>
#include <thread>
#include <vector>

#include <Application.h>
#include <Message.h>
#include <OS.h>

extern char** environ;

static const char kUrlTypePrefix[] = "application/x-vnd.Be.URL.";
static const char kDefaultOpener[] = "xdg-open";

static BRoster sRoster;
const BRoster* be_roster = &sRoster;


app_info::app_info()
	:
	thread(-1),
	team(-1),
	port(-1),
	flags(0)
{
	signature[0] = '\0';
}


app_info::~app_info()
{
}


static bool
IsUrlType(const char* mimeType)
{
	// The length leaves out the closing NUL, which makes it 25. In "application/x-vnd.Be.URL.http"
	// the character at 25 is 'h' and the type passes; the bare prefix has its NUL there and is
	// refused.
	size_t prefixLength = sizeof(kUrlTypePrefix) - 1;
	return mimeType != NULL
		&& strncasecmp(mimeType, kUrlTypePrefix, prefixLength) == 0
		&& mimeType[prefixLength] != '\0';
}


static const char*
UrlOpener()
{
	const char* opener = getenv("MOSSGATE_URL_OPENER");
	return opener != NULL && opener[0] != '\0' ? opener : kDefaultOpener;
}


// What an opener that gave up at once, having found nothing to open the
// URL with, leaves to the application to say.
static void
TellNotOpened(const std::string& url, const std::string& opener, int status,
	bigtime_t after)
{
	if (be_app == NULL || after > kOpenerVerdictTime
		|| (WIFEXITED(status) && WEXITSTATUS(status) == 0))
		return;
	BMessage message(B_URL_NOT_OPENED);
	message.AddString("url", url.c_str());
	message.AddString("opener", opener.c_str());
	message.AddInt32("status", WIFEXITED(status) ? WEXITSTATUS(status)
		: 128 + WTERMSIG(status));
	be_app->PostMessage(&message);
}


// Starts the opener with the arguments, without a shell and without
// waiting for it; a thread of its own reaps it when it ends.
static status_t
StartOpener(const std::vector<std::string>& args, team_id* team)
{
	const char* opener = UrlOpener();
	std::vector<std::string> copies(args);
	std::vector<char*> argv;
	argv.push_back(const_cast<char*>(opener));
	for (std::string& arg : copies)
		argv.push_back(arg.data());
	argv.push_back(NULL);

	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	sigset_t signals;
	sigemptyset(&signals);
	posix_spawnattr_setsigmask(&attributes, &signals);
	sigfillset(&signals);
	posix_spawnattr_setsigdefault(&attributes, &signals);
	posix_spawnattr_setflags(&attributes,
		POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

	pid_t child;
	int error = posix_spawnp(&child, opener, NULL, &attributes, argv.data(),
		environ);
	posix_spawnattr_destroy(&attributes);
	if (error != 0)
		return B_LAUNCH_FAILED;

	std::string url = args.empty() ? std::string() : args[0];
	std::string name = opener;
	bigtime_t started = system_time();
	std::thread([child, url, name, started] {
		int status = 0;
		while (waitpid(child, &status, 0) < 0 && errno == EINTR)
			;
		TellNotOpened(url, name, status, system_time() - started);
	}).detach();
	if (team != NULL)
		*team = (team_id)child;
	return B_OK;
}


BRoster::BRoster()
{
}


BRoster::~BRoster()
{
}


// The message's "argv" strings from the second on: the first names the
// program, as in a B_ARGV_RECEIVED message.
status_t
BRoster::Launch(const char* mimeType, BMessage* initialMessage,
	team_id* appTeam) const
{
	if (!IsUrlType(mimeType))
		return B_LAUNCH_FAILED_NO_PREFERRED_APP;
	std::vector<std::string> args;
	const char* arg;
	// The loop ends at the first index without a string; a null message gives no arguments at all.
	for (int32 i = 1; initialMessage != NULL
			&& initialMessage->FindString("argv", i, &arg) == B_OK; i++)
		args.push_back(arg);
	return StartOpener(args, appTeam);
}


// Every one of args is an argument; none names the program.
status_t
BRoster::Launch(const char* mimeType, int argc, const char* const* args,
	team_id* appTeam) const
{
	if (!IsUrlType(mimeType))
		return B_LAUNCH_FAILED_NO_PREFERRED_APP;
	if (argc < 0 || (argc > 0 && args == NULL))
		return B_BAD_VALUE;
	std::vector<std::string> arguments;
	// A null entry becomes an empty argument, so the positions of the others are kept.
	for (int i = 0; i < argc; i++)
		arguments.push_back(args[i] != NULL ? args[i] : "");
	return StartOpener(arguments, appTeam);
}


status_t
BRoster::GetRunningAppInfo(team_id team, app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	// Only the calling team can be asked about, and only once it has an application object.
	if (be_app == NULL || team != current_team())
		return B_BAD_VALUE;
	return be_app->GetAppInfo(info);
}
