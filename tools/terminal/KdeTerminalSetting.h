#ifndef KDE_TERMINAL_SETTING_H
#define KDE_TERMINAL_SETTING_H

#include <string>
#include <vector>

class Report;

// KDE's choice of terminal: TerminalApplication (a command) or
// TerminalService (a desktop entry ID) in the [General] group of
// kdeglobals, in the config folders; the first file that sets a key
// decides it, as KDE's own settings cascade.
struct KdeTerminalSetting {
	static KdeTerminalSetting Read(const std::vector<std::string>& configFolders,
		Report& report);

	// The values of one kdeglobals text; keys already set stay.
	void Take(const std::string& text);

	std::string application;
	std::string service;
};

#endif
