#include <Beep.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>

static std::atomic<beep_hook> sBeepHook(NULL);


static status_t
LogBeep(const char* path)
{
	int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
	if (fd < 0)
		return b_from_errno(errno);
	// One write of the whole line, so that lines of processes that share
	// the log do not interleave.
	ssize_t written = write(fd, "beep\n", 5);
	status_t status = written == 5 ? B_OK
		: (written < 0 ? b_from_errno(errno) : B_IO_ERROR);
	close(fd);
	return status;
}


status_t
beep()
{
	status_t status = B_ERROR;
	beep_hook hook = sBeepHook.load();
	if (hook != NULL)
		status = hook();

	const char* log = getenv("MOSSGATE_BEEP_LOG");
	if (log != NULL && log[0] != '\0')
		status = LogBeep(log);
	return status;
}


void
set_beep_hook(beep_hook hook)
{
	sBeepHook.store(hook);
}
