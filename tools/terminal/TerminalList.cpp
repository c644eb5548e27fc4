#include "TerminalList.h"

#include <algorithm>
#include <set>

#include "ConfigFile.h"
#include "KeyFileText.h"
#include "Report.h"

static const char kListName[] = "xdg-terminals.list";
static const char kDesktopSuffix[] = ".desktop";


std::vector<std::string>
TerminalList::ChosenEntries(const XdgFolders& folders, Report& report)
{
	std::vector<std::string> chosen;
	std::set<std::string> decided;
	for (const std::string& path : Files(folders)) {
		std::string text;
		std::string reason;
		status_t status = ConfigFile::Read(path, text, reason);
		if (status == B_ENTRY_NOT_FOUND)
			continue;
		std::vector<Line> lines;
		if (status == B_OK)
			status = Parse(text, lines, reason);
		if (status != B_OK) {
			report.Skipped(path, reason);
			continue;
		}
		for (const Line& line : lines) {
			if (!decided.insert(line.id).second)
				continue;
			if (!line.excluded)
				chosen.push_back(line.id);
		}
	}
	return chosen;
}


status_t
TerminalList::Parse(const std::string& text, std::vector<Line>& lines,
	std::string& reason)
{
	lines.clear();
	status_t status = B_OK;
	for_each_line(text, [&](int number, const std::string& line) {
		if (line.empty() || line[0] == '#')
			return true;
		bool excluded = line[0] == '-';
		std::string id = line[0] == '-' || line[0] == '+'
			? line.substr(1) : line;
		if (!IsEntryId(id)) {
			reason = "line " + std::to_string(number) + " is not a desktop"
				" entry ID (one a line, such as xterm.desktop; - before one"
				" leaves it out, + keeps it, # starts a comment)";
			status = B_BAD_DATA;
			return false;
		}
		lines.push_back({id, excluded});
		return true;
	});
	if (status != B_OK)
		lines.clear();
	return status;
}


static bool
IsIdCharacter(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
		|| (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}


bool
TerminalList::IsEntryId(const std::string& id)
{
	size_t colon = id.find(':');
	std::string entry = id.substr(0, colon);
	size_t suffix = sizeof(kDesktopSuffix) - 1;
	if (entry.size() <= suffix
		|| entry.compare(entry.size() - suffix, suffix, kDesktopSuffix) != 0
		|| !std::all_of(entry.begin(), entry.end(), IsIdCharacter))
		return false;
	if (colon == std::string::npos)
		return true;
	std::string action = id.substr(colon + 1);
	return !action.empty() && std::all_of(action.begin(), action.end(),
		[](char c) { return IsIdCharacter(c) && c != '.' && c != '_'; });
}


static void
AddFolderLists(std::vector<std::string>& files, const std::string& folder,
	const std::vector<std::string>& desktops)
{
	for (std::string desktop : desktops) {
		if (desktop.find('/') != std::string::npos)
			continue;
		std::transform(desktop.begin(), desktop.end(), desktop.begin(),
			[](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
		files.push_back(folder + "/" + desktop + "-" + kListName);
	}
	files.push_back(folder + "/" + kListName);
}


std::vector<std::string>
TerminalList::Files(const XdgFolders& folders)
{
	std::vector<std::string> files;
	for (const std::string& folder : folders.config)
		AddFolderLists(files, folder, folders.desktops);
	for (const std::string& folder : folders.data)
		AddFolderLists(files, folder + "/xdg-terminal-exec", folders.desktops);
	return files;
}
