#ifndef DESKTOP_ENTRY_H
#define DESKTOP_ENTRY_H

#include <set>
#include <string>
#include <vector>

#include <SupportDefs.h>

// What a terminal's desktop entry says about starting it: its Exec line
// (or that of one of its actions) as words, and the options it declares
// for a title and for the command (X-TerminalArgTitle,
// X-TerminalArgExec).
class DesktopEntry {
public:
	DesktopEntry();

	// The file of an entry ID ("xterm.desktop", or "kde-konsole.desktop"
	// as kde/konsole.desktop) in the applications folders of the data
	// folders: the first that has it. B_ENTRY_NOT_FOUND when none has.
	static status_t Find(const std::string& id,
		const std::vector<std::string>& dataFolders, std::string& path);

	// Reads the text of an entry; with an action, the Exec line of its
	// [Desktop Action NAME] group. B_BAD_DATA and the reason in words
	// when the text is not a whole, valid entry.
	status_t Parse(const std::string& text, const std::string& action,
		std::string& reason);

	// The Exec line's words, with no field codes left.
	const std::vector<std::string>& Command() const { return fCommand; }
	const std::string& TryExec() const { return fTryExec; }
	// Hidden=true: the entry counts as deleted.
	bool IsHidden() const { return fHidden; }
	// X-TerminalArgTitle, empty when it declares none.
	const std::string& TitleOption() const { return fTitleOption; }
	// X-TerminalArgExec, "-e" when it declares none; may be empty.
	const std::string& CommandOption() const { return fCommandOption; }

	// An Exec value as words, quoting and field codes as desktop entries
	// write them; B_BAD_DATA and the reason when it breaks their rules.
	static status_t SplitExec(const std::string& value,
		std::vector<std::string>& words, std::string& reason);

private:
	static status_t _OpenGroup(const std::string& line,
		std::set<std::string>& groups, std::string& group,
		std::string& reason);
	status_t _Take(const std::string& group, const std::string& action,
		const std::string& key, const std::string& value,
		std::string& reason);

	std::vector<std::string> fCommand;
	std::string fTryExec;
	bool fHidden;
	std::string fTitleOption;
	std::string fCommandOption;
};

#endif
