/*
 * The floor for an argument run: the least a program can do for one URL,
 * written straight against the C library and linked dynamically, as the
 * programs are. It does
 * what Haulport does for "ftp://host:21/pub" with the same system calls
 * where it can:
 *   - the script folder under $XDG_RUNTIME_DIR made if missing and checked
 *     (a real folder, the user's, nobody else may write to it);
 *   - whether its own executable may be written (where it may not, the
 *     Local dir is the user's own file), then the local directory
 *     attribute read from it, and without one a look for the
 *     administrator's default in the first of $XDG_CONFIG_DIRS;
 *   - the terminal command checked to be executable;
 *   - one read of the folder to find the free numbers, then for each URL
 *     an O_EXCL create of the next one, moving on past an entry that
 *     appears meanwhile;
 *   - the same script bytes, the same terminal command through system().
 * (Like Haulport's, the run reads and writes no window settings.)
 *
 *   floor TERMINAL RUNTIME_DIR [URLS]
 * (RUNTIME_DIR: the folder that Haulport takes from $XDG_RUNTIME_DIR,
 * given here so that a benchmark needs no extra process to set it; URLS:
 * as many scripts and terminal commands as Haulport makes for that many
 * URLs in one run, 1 when not given).
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

static const char kFolderName[] = "Mossgate_Haulport";
static const char kAttribute[] = "user.haulport:dir";
static const char kDefaultFile[] = "Mossgate/Haulport/local-dir";
static const char kCommand[] = "ftp -- 'host' '21'\n";
/* The line after the cd that stops a script whose folder cannot be
 * entered, as Haulport writes it. */
static const char kHomeCheck[] = "[ $? -eq 0 ] || { printf '%s: cannot go "
	"to your home folder %s: it does not exist or cannot be entered.\\n' "
	"'Haulport' \"$HOME\"; read -p '(Press Enter to close) ' answer; exit 1; "
	"}\n";
static const char kFolderCheck[] = "[ $? -eq 0 ] || { printf '%%s: cannot go "
	"to the Local dir %%s: it does not exist or cannot be entered. Make the "
	"folder, or choose another Local dir in the settings window (start %%s "
	"without an URL).\\n' 'Haulport' %s 'Haulport'; read -p '(Press Enter to "
	"close) ' answer; exit 1; }\n";

static int
private_folder(int fd)
{
	struct stat info;
	return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)
		&& info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}


static int
open_script_folder(const char* runtime, char* path, size_t size)
{
	if (runtime[0] != '/')
		return -1;
	struct stat info;
	if (lstat(runtime, &info) != 0 || !S_ISDIR(info.st_mode)
		|| info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)))
		return -1;
	snprintf(path, size, "%s/%s", runtime, kFolderName);
	if (mkdir(path, 0700) != 0 && errno != EEXIST)
		return -1;
	int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0 || !private_folder(fd))
		return -1;
	return fd;
}


/* The number a name stands for, or 0 when it is not a plain number. */
static unsigned long
number_of(const char* name)
{
	if (name[0] < '1' || name[0] > '9')
		return 0;
	unsigned long number = 0;
	for (const char* c = name; *c != '\0'; c++) {
		if (*c < '0' || *c > '9' || number > 100000000)
			return 0;
		number = number * 10 + (unsigned long)(*c - '0');
	}
	return number;
}


/* Marks which of 1..limit are taken; the lowest free one is at most the
 * number of entries plus one. */
static unsigned char*
taken_numbers(int folder, unsigned long* limit)
{
	int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	DIR* dir = fd >= 0 ? fdopendir(fd) : NULL;
	if (dir == NULL)
		return NULL;
	size_t count = 0;
	size_t capacity = 1024;
	unsigned long* numbers = malloc(capacity * sizeof(*numbers));
	struct dirent* entry;
	while (numbers != NULL && (entry = readdir(dir)) != NULL) {
		unsigned long number = number_of(entry->d_name);
		if (number == 0)
			continue;
		if (count == capacity) {
			capacity *= 2;
			numbers = realloc(numbers, capacity * sizeof(*numbers));
			if (numbers == NULL)
				break;
		}
		numbers[count++] = number;
	}
	closedir(dir);
	if (numbers == NULL)
		return NULL;
	*limit = count + 1;
	unsigned char* taken = calloc(*limit + 1, 1);
	for (size_t i = 0; taken != NULL && i < count; i++) {
		if (numbers[i] <= *limit)
			taken[numbers[i]] = 1;
	}
	free(numbers);
	return taken;
}


/* The next free number from *next on, created with O_EXCL; *next moves
 * past it, so that the scripts of one run take the free numbers in order
 * from one read of the folder. */
static int
create_script(int folder, const unsigned char* taken, unsigned long limit,
	unsigned long* next, char* name, size_t size)
{
	for (;; (*next)++) {
		if (*next <= limit && taken[*next])
			continue;
		snprintf(name, size, "%lu", *next);
		int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW
			| O_CLOEXEC, 0600);
		if (fd >= 0 || errno != EEXIST) {
			(*next)++;
			return fd;
		}
	}
}


/* The administrator's default: the first folder of $XDG_CONFIG_DIRS
 * (/etc/xdg without it) that holds the file. The benchmark's machine has
 * none, so only the look is timed. */
static void
read_default_local_dir(char* text, size_t size)
{
	const char* folders = getenv("XDG_CONFIG_DIRS");
	if (folders == NULL || folders[0] == '\0')
		folders = "/etc/xdg";
	for (const char* folder = folders; *folder != '\0';) {
		size_t length = strcspn(folder, ":");
		char path[4200];
		snprintf(path, sizeof(path), "%.*s/%s", (int)length, folder,
			kDefaultFile);
		struct stat info;
		if (folder[0] == '/' && lstat(path, &info) == 0) {
			int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
			ssize_t bytes = fd >= 0 ? read(fd, text, size - 1) : -1;
			if (fd >= 0)
				close(fd);
			text[bytes > 0 ? bytes : 0] = '\0';
			return;
		}
		folder += length + (folder[length] == ':');
	}
}


static void
read_local_dir(char* text, size_t size)
{
	text[0] = '\0';
	int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return;
	/* Writable, as the benchmark's copy is: the attribute holds it. */
	faccessat(AT_FDCWD, "/proc/self/exe", W_OK, AT_EACCESS);
	ssize_t length = fgetxattr(fd, kAttribute, text, size - 1);
	close(fd);
	if (length <= 0) {
		text[0] = '\0';
		read_default_local_dir(text, size);
		return;
	}
	text[length] = '\0';
}


static void
append_quoted(char* out, size_t size, const char* word)
{
	size_t length = strlen(out);
	out[length++] = '\'';
	for (const char* c = word; *c != '\0' && length + 5 < size; c++) {
		if (*c == '\'') {
			memcpy(out + length, "'\\''", 4);
			length += 4;
		} else
			out[length++] = *c;
	}
	out[length++] = '\'';
	out[length] = '\0';
}


/* One script, whole, and the terminal command for it. */
static int
write_script(int folder, const char* folderPath, const unsigned char* taken,
	unsigned long limit, unsigned long* next, const char* localDir,
	const char* terminal)
{
	char name[32];
	int fd = create_script(folder, taken, limit, next, name, sizeof(name));
	if (fd < 0)
		return -1;
	char text[8400];
	int length = snprintf(text, sizeof(text), "#!/bin/sh\ncd %s\n", localDir);
	if (localDir[0] == '\0')
		length += snprintf(text + length, sizeof(text) - length, "%s",
			kHomeCheck);
	else
		length += snprintf(text + length, sizeof(text) - length, kFolderCheck,
			localDir);
	length += snprintf(text + length, sizeof(text) - length, "%s", kCommand);
	if (write(fd, text, (size_t)length) != length) {
		close(fd);
		return -1;
	}
	close(fd);

	char scriptPath[4200];
	snprintf(scriptPath, sizeof(scriptPath), "%s/%s", folderPath, name);
	char command[8600] = "";
	append_quoted(command, sizeof(command), terminal);
	strcat(command, " -t ");
	append_quoted(command, sizeof(command), "Haulport");
	strcat(command, " ");
	append_quoted(command, sizeof(command), scriptPath);
	strcat(command, " &");
	system(command);
	return 0;
}


int
main(int argc, char** argv)
{
	if (argc != 3 && argc != 4) {
		fprintf(stderr, "usage: floor TERMINAL RUNTIME_DIR [URLS]\n");
		return 64;
	}
	const char* terminal = argv[1];
	if (access(terminal, X_OK) != 0)
		exit(-1);
	long count = argc == 4 ? atol(argv[3]) : 1;
	char folderPath[4096];
	int folder = open_script_folder(argv[2], folderPath, sizeof(folderPath));
	if (folder < 0)
		exit(-1);

	char localDir[4096];
	read_local_dir(localDir, sizeof(localDir));

	unsigned long limit = 0;
	unsigned char* taken = taken_numbers(folder, &limit);
	if (taken == NULL)
		exit(-1);
	unsigned long next = 1;
	for (long url = 0; url < count; url++) {
		if (write_script(folder, folderPath, taken, limit, &next, localDir,
				terminal) != 0)
			exit(-1);
	}
	free(taken);

	close(folder);
	return 0;
}
