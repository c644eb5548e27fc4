// Reads and writes window frame files for the integration tests:
//   frametool read FILE            prints "left top right bottom"
//   frametool write FILE L T R B   writes a frame file (any float text)
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <File.h>
#include <Message.h>

static int
ReadFrame(const char* path)
{
	BFile file(path, B_READ_ONLY);
	BMessage settings;
	if (file.InitCheck() != B_OK || settings.Unflatten(&file) != B_OK)
		return 1;
	BRect frame;
	if (settings.what != 0 || settings.FindRect("winframe", &frame) != B_OK)
		return 2;
	printf("%g %g %g %g\n", frame.left, frame.top, frame.right, frame.bottom);
	return 0;
}


static int
WriteFrame(const char* path, char** values)
{
	BMessage settings;
	settings.AddRect("winframe", BRect(strtof(values[0], NULL),
		strtof(values[1], NULL), strtof(values[2], NULL),
		strtof(values[3], NULL)));
	BFile file(path, B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
	return file.InitCheck() == B_OK && settings.Flatten(&file) == B_OK ? 0 : 1;
}


int
main(int argc, char** argv)
{
	if (argc == 3 && strcmp(argv[1], "read") == 0)
		return ReadFrame(argv[2]);
	if (argc == 7 && strcmp(argv[1], "write") == 0)
		return WriteFrame(argv[2], argv + 3);
	fprintf(stderr, "usage: frametool read FILE | write FILE L T R B\n");
	return 64;
}
