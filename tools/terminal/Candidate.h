#ifndef CANDIDATE_H
#define CANDIDATE_H

#include <string>
#include <vector>

#include "EmulatorTable.h"

class DesktopEntry;

// One way of calling a program, with text the program's settings may
// hold (a desktop entry's options) as well as the table's.
struct Convention {
	Convention(const CallingConvention& row);
	Convention(const std::string& titleOption,
		const std::string& commandOption);

	std::string titleOption;
	std::string commandOption;
	bool commandAsOneLine;
	bool titleByEscape;
	std::string appIdOption;
};

// A program that may open the window, and how to call it.
struct Candidate {
	// An emulator of the table, found at program.
	static Candidate ForKind(const EmulatorKind& kind,
		const std::string& program, const std::vector<std::string>& ownWords);
	// A launcher, or a program the table does not know.
	static Candidate ForLauncher(LauncherConventions conventions,
		const std::string& program, const std::vector<std::string>& ownWords);
	// A terminal's desktop entry, its Exec program found at program.
	// Its title option, if any, may read more than text in a title.
	static Candidate ForEntry(const DesktopEntry& entry,
		const std::string& program);

	// An absolute path.
	std::string program;
	// Words of the user's or the entry's own that come first.
	std::vector<std::string> ownWords;
	// Tried in order until one opens the window.
	std::vector<Convention> conventions;
	// Its title option hands the title on to an emulator it chooses,
	// which may read more than text in it.
	bool passesTitleOn;
	bool waylandOnly;
};

#endif
