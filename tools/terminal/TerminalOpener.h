#ifndef TERMINAL_OPENER_H
#define TERMINAL_OPENER_H

#include <set>
#include <string>
#include <vector>

#include "Candidate.h"
#include "WindowCommand.h"
#include "XdgFolders.h"

class Report;
class SearchPath;
class WindowStarter;

// Opens the window with the first of these that works: $TERMINAL,
// xdg-terminal-exec, the choice of its lists, KDE's setting on KDE,
// x-terminal-emulator, the desktop's own emulator, then the emulators
// the table knows, on PATH. Each candidate is called by the conventions
// it has, in turn; why each failed goes to the report.
class TerminalOpener {
public:
	TerminalOpener(const WindowRequest& request, const SearchPath& path,
		const XdgFolders& folders, bool wayland, WindowStarter& starter,
		Report& report);

	// True once a window opened. terminal: $TERMINAL's value.
	bool Open(const std::string& terminal);

private:
	bool _TryCommandLine(const std::string& line, const std::string& origin);
	bool _TryXdgTerminalExec();
	bool _TryTerminalLists();
	bool _TryKdeSetting();
	bool _TryAlternative();
	bool _TryDesktopEmulator();
	bool _TryKnownNames();

	bool _TryEntry(const std::string& id, const std::string& origin);
	bool _TryProgram(const std::string& path,
		const std::vector<std::string>& ownWords);
	bool _Try(const Candidate& candidate);

	const WindowRequest& fRequest;
	const SearchPath& fPath;
	const XdgFolders& fFolders;
	bool fWayland;
	WindowStarter& fStarter;
	Report& fReport;
	// The programs tried without words of their own, links resolved.
	std::set<std::string> fTried;
	bool fFoundAny;
};

#endif
