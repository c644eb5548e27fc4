#ifndef EMULATOR_TABLE_H
#define EMULATOR_TABLE_H

#include <string>
#include <vector>

// How each terminal emulator the stand-in knows is called: one row an
// emulator, so that knowing one more is one more row.

// One way of calling an emulator.
struct CallingConvention {
	// The option that carries the title: "-T" takes it as the next word,
	// one that ends with '=' ("--title=") takes it joined. NULL: the
	// emulator has none that takes a title as plain text.
	const char* titleOption;
	// What stands before the command ("-e", "-x", "--"); NULL: the
	// command follows at once.
	const char* commandOption;
	// The command goes in as one line of shell words, for an option
	// that takes a line rather than the words.
	bool commandAsOneLine;
	// The title is also set from inside the window, by the escape
	// sequence any program may print.
	bool titleByEscape;
	// The option, ending with '=', that names the desktop entry of the
	// program the window is for; NULL: none.
	const char* appIdOption = NULL;
};

struct EmulatorKind {
	const char* name;
	// The file names it is installed as, looked for on PATH in this
	// order; more names it is known by follow after a NULL.
	const char* fileNames[4];
	// The desktops (XDG_CURRENT_DESKTOP) whose own emulator it is.
	const char* desktops[3];
	// The release's convention first; the second, when there is one, is
	// that of other releases, tried when the first fails.
	CallingConvention conventions[2];
	int conventionCount;
	bool waylandOnly;
};

// Every known emulator, in the order they are looked for on PATH.
const std::vector<EmulatorKind>& emulator_kinds();

// The emulator a file of this name is (a leaf name, or a path whose leaf
// is taken); Debian's ".wrapper" scripts count as their emulator. NULL
// for a name it does not know.
const EmulatorKind* emulator_kind_for_file(const std::string& path);

// The emulator of the first of the desktops (XDG_CURRENT_DESKTOP's
// colon-separated names) that has one; NULL when none has.
const EmulatorKind* emulator_kind_for_desktop(const std::string& desktops);

// Launchers that hand the window to an emulator of their own choice,
// and programs the table does not know: a title option may reach an
// emulator that drops it or parses it.
struct LauncherConventions {
	const CallingConvention* conventions;
	int count;
};

// xdg-terminal-exec, as its README gives its options.
LauncherConventions xdg_terminal_exec_conventions();
// Debian's x-terminal-emulator convention (-T TITLE -e COMMAND...).
LauncherConventions unknown_emulator_conventions();

#endif
