#ifndef TERMINAL_LIST_H
#define TERMINAL_LIST_H

#include <string>
#include <vector>

#include <SupportDefs.h>

#include "XdgFolders.h"

class Report;

// The user's choice of terminal as xdg-terminal-exec keeps it, in the
// xdg-terminals.list files: one desktop entry ID a line ("foot.desktop",
// or "foot.desktop:server" for one of its actions), "-ID" leaves that
// entry out, "+ID" keeps it in, "#" starts a comment. The lists are read
// most important first: for each config folder, then each data folder's
// xdg-terminal-exec/, the desktop's own "NAME-xdg-terminals.list" for
// each of its names, then "xdg-terminals.list". The first list that
// names an entry decides about it.
class TerminalList {
public:
	// The entries chosen, most wanted first. A list that cannot be read,
	// or holds a line that is not one of the above, counts not at all
	// and is named on standard error.
	static std::vector<std::string> ChosenEntries(const XdgFolders& folders,
		Report& report);

	struct Line {
		std::string id;
		bool excluded;
	};

	// B_OK and the list's entries in order, or B_BAD_DATA and which line
	// is wrong.
	static status_t Parse(const std::string& text, std::vector<Line>& lines,
		std::string& reason);

	static bool IsEntryId(const std::string& id);

	// The list files, most important first.
	static std::vector<std::string> Files(const XdgFolders& folders);
};

#endif
