/*
 * Runs a command and prints its peak resident set size in KiB. It waits
 * for the command itself, so the figure is the largest of the command and
 * of the children it waited for; being small and static, this program's
 * own pages do not count.   maxrss COMMAND [ARGUMENT...]
 */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int
main(int argc, char** argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: maxrss COMMAND [ARGUMENT...]\n");
		return 64;
	}
	pid_t child = fork();
	if (child < 0)
		return 1;
	if (child == 0) {
		execv(argv[1], argv + 1);
		_exit(127);
	}
	int status;
	struct rusage usage;
	if (wait4(child, &status, 0, &usage) != child)
		return 1;
	printf("%ld\n", usage.ru_maxrss);
	return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
