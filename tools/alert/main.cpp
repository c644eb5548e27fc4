#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <String.h>

#include "NoticeApp.h"

static const char* kUsage =
	"usage: mossgate-alert TITLE TEXT\n"
	"       mossgate-alert TITLE - <FILE\n"
	"Shows TEXT, or with - what standard input holds, in a dialog titled\n"
	"TITLE and waits for its OK button. A text of many lines shows its\n"
	"first lines, as many as fit on the screen.\n";

// Beyond this only the lines are counted: no dialog shows more.
static const size_t kKeptBytes = 4 * 1024 * 1024;


// The text from standard input: what a caller hands over this way has no
// length limit, as an argument has. Past kKeptBytes the lines are only
// counted; the one cut there counts as shown.
static void
ReadInput(BString& text, int32& linesDropped)
{
	char buffer[65536];
	size_t kept = 0;
	size_t dropped = 0;
	int32 newlines = 0;
	char last = '\n';
	bool cutInLine = false;
	for (;;) {
		ssize_t length = read(STDIN_FILENO, buffer, sizeof(buffer));
		if (length < 0 && errno == EINTR)
			continue;
		if (length <= 0)
			break;
		size_t take = (size_t)length;
		if (take > kKeptBytes - kept)
			take = kKeptBytes - kept;
		text.Append(buffer, (int32)take);
		kept += take;
		if (take > 0 && take < (size_t)length)
			cutInLine = buffer[take - 1] != '\n';
		for (size_t index = take; index < (size_t)length; index++) {
			newlines += buffer[index] == '\n';
			last = buffer[index];
			dropped++;
		}
	}
	linesDropped = dropped == 0 ? 0
		: newlines - (cutInLine ? 1 : 0) + (last != '\n' ? 1 : 0);
}


int
main(int argc, char** argv)
{
	if (argc == 2
		&& (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
		fputs(kUsage, stdout);
		return 0;
	}
	if (argc != 3) {
		fputs(kUsage, stderr);
		return 2;
	}
	BString text;
	int32 linesDropped = 0;
	if (strcmp(argv[2], "-") == 0)
		ReadInput(text, linesDropped);
	else
		text = argv[2];
	NoticeApp app(argv[1], text.String(), linesDropped);
	app.Run();
	return app.Status();
}
