#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>

#include "EmulatorTable.h"
#include "FailureNotice.h"
#include "PlainText.h"
#include "Report.h"
#include "SearchPath.h"
#include "TerminalOpener.h"
#include "WindowStarter.h"
#include "WorkFolder.h"

// How long an emulator has to start the script, in ms: one still running
// then is taken as opened.
static const int kPatience = 10000;

static const char kUsage[] =
	"usage: mossgate-terminal -t TITLE SCRIPT\n"
	"\n"
	"Opens a terminal window titled TITLE that runs the shell script SCRIPT and\n"
	"closes when it ends. The emulator is the first of these that opens:\n"
	"\n"
	"  $TERMINAL            a command, with arguments of its own if you like\n"
	"                       (\"xterm -fa Monospace\"); split at blanks\n"
	"  xdg-terminal-exec    the desktop's choice of terminal\n"
	"  xdg-terminals.list   the same choice, read from its lists\n"
	"  TerminalApplication  or TerminalService in kdeglobals, on KDE\n"
	"  x-terminal-emulator  called as the program it points to\n"
	"  the emulators known by name, on PATH, the desktop's own first:\n";

static const char kUsageEnd[] =
	"\n"
	"An emulator that fails at once is followed by the next. When none opens,\n"
	"the reason goes to standard error and, on a display, to a dialog (a\n"
	"desktop notification where there is only Wayland).\n";


static void
PrintUsage(FILE* stream)
{
	fputs(kUsage, stream);
	size_t column = 0;
	for (const EmulatorKind& kind : emulator_kinds()) {
		bool last = &kind == &emulator_kinds().back();
		const char* note = kind.waylandOnly ? " (under Wayland)" : "";
		size_t width = 1 + strlen(kind.name) + strlen(note) + (last ? 0 : 1);
		if (column > 0 && column + width > 74) {
			fputc('\n', stream);
			column = 0;
		}
		if (column == 0) {
			fputc(' ', stream);
			column = 1;
		}
		fprintf(stream, " %s%s%s", kind.name, note, last ? "\n" : ",");
		column += width;
	}
	fputs(kUsageEnd, stream);
}


static bool
IsSet(const char* variable)
{
	const char* value = getenv(variable);
	return value != NULL && value[0] != '\0';
}


int
main(int argc, char** argv)
{
	if (argc > 1 && (strcmp(argv[1], "--help") == 0
			|| strcmp(argv[1], "-h") == 0)) {
		PrintUsage(stdout);
		return 0;
	}
	std::string title;
	int option;
	while ((option = getopt(argc, argv, "+t:")) != -1) {
		if (option != 't') {
			PrintUsage(stderr);
			return 2;
		}
		title = optarg;
	}
	if (argc - optind != 1) {
		PrintUsage(stderr);
		return 2;
	}

	bool x11 = IsSet("DISPLAY");
	bool wayland = IsSet("WAYLAND_DISPLAY");
	if (!x11 && !wayland) {
		Report::Say("no display to open a terminal window on (DISPLAY and"
			" WAYLAND_DISPLAY are unset); start it on a desktop");
		return 1;
	}
	SearchPath path(getenv("PATH"));
	Report report;
	WorkFolder work;
	WindowRequest request = make_window_request(plain_text(title),
		argv[optind], work.Marker());
	if (work.Create(getenv("TMPDIR")) != B_OK) {
		report.Note("no temporary folder for the emulator's output");
		FailureNotice::Show(request.title, report.Reasons(), x11, wayland,
			path);
		return 1;
	}
	request.marker = work.Marker();
	WindowStarter starter(work.Marker(), kPatience);
	XdgFolders folders = XdgFolders::FromEnvironment();
	TerminalOpener opener(request, path, folders, wayland, starter, report);
	const char* terminal = getenv("TERMINAL");
	if (opener.Open(terminal != NULL ? terminal : ""))
		return 0;
	FailureNotice::Show(request.title, report.Reasons(), x11, wayland, path);
	return 1;
}
