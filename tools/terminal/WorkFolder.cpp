#include "WorkFolder.h"

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What a signal handler may use: fixed storage, set before the
// handlers are in place and while the signals are blocked.
static char sFolder[PATH_MAX];
static char sMarker[PATH_MAX];


WorkFolder::WorkFolder()
{
}


WorkFolder::~WorkFolder()
{
	Remove();
}


status_t
WorkFolder::Create(const char* temporaryFolder)
{
	std::string base = temporaryFolder != NULL && temporaryFolder[0] == '/'
		? temporaryFolder : "/tmp";
	std::string folder = base + "/mossgate-terminal.XXXXXX";
	if (folder.size() + strlen("/started") >= PATH_MAX)
		return B_NAME_TOO_LONG;

	sigset_t signals;
	sigset_t previous;
	sigemptyset(&signals);
	for (int signal : kCleanupSignals)
		sigaddset(&signals, signal);
	sigprocmask(SIG_BLOCK, &signals, &previous);
	status_t status = B_OK;
	if (mkdtemp(&folder[0]) == NULL)
		status = b_from_errno(errno);
	else {
		fPath = folder;
		fMarker = folder + "/started";
		strcpy(sFolder, fPath.c_str());
		strcpy(sMarker, fMarker.c_str());
		for (int signal : kCleanupSignals) {
			struct sigaction action;
			sigaction(signal, NULL, &action);
			if (action.sa_handler == SIG_IGN)
				continue;
			memset(&action, 0, sizeof(action));
			action.sa_handler = _RemoveOnSignal;
			action.sa_flags = SA_RESETHAND;
			sigaction(signal, &action, NULL);
		}
	}
	sigprocmask(SIG_SETMASK, &previous, NULL);
	return status;
}


void
WorkFolder::Remove()
{
	if (fPath.empty())
		return;
	unlink(fMarker.c_str());
	rmdir(fPath.c_str());
	fPath.clear();
}


// The signal is blocked while this runs and its handler is the default
// again: raised here, it ends the process once the handler returns.
void
WorkFolder::_RemoveOnSignal(int signal)
{
	int error = errno;
	unlink(sMarker);
	rmdir(sFolder);
	raise(signal);
	errno = error;
}
