#include <OS.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// The kernel keeps only this many bytes of a thread's name.
static const size_t kThreadNameLength = 15;

// Loopers ask for their own thread on every lock, and each ask would be a
// system call. A forked child is a new thread with the same memory, so it
// forgets the parent's answer.
static thread_local thread_id sOwnThread = -1;
static pthread_once_t sForgetOnFork = PTHREAD_ONCE_INIT;


static void
ForgetOwnThread()
{
	sOwnThread = -1;
}


static void
WatchForks()
{
	pthread_atfork(NULL, NULL, ForgetOwnThread);
}


static bool
ThreadHasName(const char* task, const char* name)
{
	char path[300];
	snprintf(path, sizeof(path), "/proc/self/task/%s/comm", task);
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	char comm[32];
	ssize_t length = read(fd, comm, sizeof(comm) - 1);
	close(fd);
	if (length <= 0)
		return false;
	if (comm[length - 1] == '\n')
		length--;
	comm[length] = '\0';
	return strncmp(comm, name, kThreadNameLength) == 0
		&& (size_t)length == strnlen(name, kThreadNameLength);
}


thread_id
find_thread(const char* name)
{
	if (name == NULL) {
		if (sOwnThread < 0) {
			pthread_once(&sForgetOnFork, WatchForks);
			sOwnThread = (thread_id)syscall(SYS_gettid);
		}
		return sOwnThread;
	}

	DIR* tasks = opendir("/proc/self/task");
	if (tasks == NULL)
		return B_NAME_NOT_FOUND;
	thread_id found = B_NAME_NOT_FOUND;
	while (struct dirent* entry = readdir(tasks)) {
		if (entry->d_name[0] == '.')
			continue;
		if (ThreadHasName(entry->d_name, name)) {
			found = (thread_id)atoi(entry->d_name);
			break;
		}
	}
	closedir(tasks);
	return found;
}


team_id
current_team()
{
	return (team_id)getpid();
}


bigtime_t
system_time()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}


status_t
snooze(bigtime_t microseconds)
{
	if (microseconds <= 0)
		return B_OK;
	struct timespec delay;
	delay.tv_sec = microseconds / 1000000;
	delay.tv_nsec = (microseconds % 1000000) * 1000;
	while (nanosleep(&delay, &delay) != 0) {
		if (errno != EINTR)
			return b_from_errno(errno);
	}
	return B_OK;
}
