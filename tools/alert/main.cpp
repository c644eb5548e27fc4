/*
 * Checks the arguments and shows one alert; wrong usage exits with 2, apart from the application's
 * own 0 or 1.
 */
#include <stdio.h>
#include <string.h>

#include "NoticeApp.h"

static const char* kUsage =
	"usage: mossgate-alert TITLE TEXT\n"
	"Shows TEXT in a dialog titled TITLE and waits for its OK button.\n";


int
main(int argc, char** argv)
{
	// Given a text as well, -h is an ordinary title.
	if (argc == 2
		&& (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
		fputs(kUsage, stdout);
		return 0;
	}
	if (argc != 3) {
		fputs(kUsage, stderr);
		return 2;
	}
	NoticeApp app(argv[1], argv[2]);
	app.Run();
	return app.Status();
}
