#include "Candidate.h"

#include "DesktopEntry.h"


Convention::Convention(const CallingConvention& row)
	:
	titleOption(row.titleOption != NULL ? row.titleOption : ""),
	commandOption(row.commandOption != NULL ? row.commandOption : ""),
	commandAsOneLine(row.commandAsOneLine),
	titleByEscape(row.titleByEscape),
	appIdOption(row.appIdOption != NULL ? row.appIdOption : "")
{
}


// Without a title option of its own the window learns its title from
// inside.
Convention::Convention(const std::string& titleOption,
	const std::string& commandOption)
	:
	titleOption(titleOption),
	commandOption(commandOption),
	commandAsOneLine(false),
	titleByEscape(titleOption.empty())
{
}


Candidate
Candidate::ForKind(const EmulatorKind& kind, const std::string& program,
	const std::vector<std::string>& ownWords)
{
	Candidate candidate = {program, ownWords, {}, false, kind.waylandOnly};
	for (int i = 0; i < kind.conventionCount; i++)
		candidate.conventions.push_back(Convention(kind.conventions[i]));
	return candidate;
}


Candidate
Candidate::ForLauncher(LauncherConventions conventions,
	const std::string& program, const std::vector<std::string>& ownWords)
{
	Candidate candidate = {program, ownWords, {}, true, false};
	for (int i = 0; i < conventions.count; i++)
		candidate.conventions.push_back(Convention(conventions.conventions[i]));
	return candidate;
}


// An emulator the table knows is called by its row, with the entry's
// own words: the row knows what the entry's keys cannot say (sakura's -e
// joins the words it is given, konsole's title option reads settings out
// of the title). Another gets the options its entry declares, and the
// title from inside where it declares none.
Candidate
Candidate::ForEntry(const DesktopEntry& entry, const std::string& program)
{
	std::vector<std::string> ownWords(entry.Command().begin() + 1,
		entry.Command().end());
	const EmulatorKind* kind = emulator_kind_for_file(program);
	if (kind != NULL)
		return ForKind(*kind, program, ownWords);
	Candidate candidate = {program, ownWords, {}, true, false};
	candidate.conventions.push_back(Convention(entry.TitleOption(),
		entry.CommandOption()));
	return candidate;
}
