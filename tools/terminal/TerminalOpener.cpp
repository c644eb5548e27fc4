#include "TerminalOpener.h"

#include <limits.h>
#include <stdlib.h>

#include "ConfigFile.h"
#include "DesktopEntry.h"
#include "KdeTerminalSetting.h"
#include "PlainText.h"
#include "Report.h"
#include "SearchPath.h"
#include "TerminalList.h"
#include "WindowStarter.h"

static const char kLauncherName[] = "xdg-terminal-exec";
static const char kAlternativeName[] = "x-terminal-emulator";
static const char kWrapperSuffix[] = ".wrapper";


TerminalOpener::TerminalOpener(const WindowRequest& request,
	const SearchPath& path, const XdgFolders& folders, bool wayland,
	WindowStarter& starter, Report& report)
	:
	fRequest(request),
	fPath(path),
	fFolders(folders),
	fWayland(wayland),
	fStarter(starter),
	fReport(report),
	fFoundAny(false)
{
}


bool
TerminalOpener::Open(const std::string& terminal)
{
	if ((!terminal.empty() && _TryCommandLine(terminal, "TERMINAL"))
		|| _TryXdgTerminalExec() || _TryTerminalLists() || _TryKdeSetting()
		|| _TryAlternative() || _TryDesktopEmulator() || _TryKnownNames())
		return true;
	if (!fReport.HasReasons() && !fFoundAny) {
		fReport.Note("no terminal emulator is installed (none of"
			" x-terminal-emulator, xterm and the others known here is on"
			" PATH)");
	}
	return false;
}


static std::vector<std::string>
BlankSeparatedWords(const std::string& line)
{
	std::vector<std::string> words;
	size_t start = line.find_first_not_of(" \t\n");
	while (start != std::string::npos) {
		size_t end = line.find_first_of(" \t\n", start);
		words.push_back(line.substr(start, end - start));
		start = line.find_first_not_of(" \t\n", end);
	}
	return words;
}


// A command the user chose, with words of its own: split at blanks and
// never handed to a shell.
bool
TerminalOpener::_TryCommandLine(const std::string& line,
	const std::string& origin)
{
	std::vector<std::string> words = BlankSeparatedWords(line);
	if (words.empty())
		return false;
	std::string program;
	if (!fPath.Find(words[0], program)) {
		fReport.Note(origin + " names " + words[0]
			+ ", which is not installed");
		return false;
	}
	words.erase(words.begin());
	return _TryProgram(program, words);
}


bool
TerminalOpener::_TryXdgTerminalExec()
{
	std::string program;
	return fPath.Find(kLauncherName, program)
		&& _Try(Candidate::ForLauncher(xdg_terminal_exec_conventions(),
			program, {}));
}


bool
TerminalOpener::_TryTerminalLists()
{
	for (const std::string& id : TerminalList::ChosenEntries(fFolders,
			fReport)) {
		if (_TryEntry(id, "xdg-terminals.list"))
			return true;
	}
	return false;
}


static bool
HasDesktop(const std::vector<std::string>& desktops, const char* name)
{
	for (const std::string& desktop : desktops) {
		if (desktop == name)
			return true;
	}
	return false;
}


bool
TerminalOpener::_TryKdeSetting()
{
	if (!HasDesktop(fFolders.desktops, "KDE"))
		return false;
	KdeTerminalSetting setting = KdeTerminalSetting::Read(fFolders.config,
		fReport);
	if (!setting.application.empty()
		&& _TryCommandLine(setting.application, "KDE's TerminalApplication"))
		return true;
	if (setting.service.empty())
		return false;
	if (!TerminalList::IsEntryId(setting.service)) {
		fReport.Note("KDE's TerminalService " + setting.service
			+ " is not a desktop entry ID");
		return false;
	}
	return _TryEntry(setting.service, "KDE's TerminalService");
}


bool
TerminalOpener::_TryAlternative()
{
	std::string program;
	return fPath.Find(kAlternativeName, program) && _TryProgram(program, {});
}


bool
TerminalOpener::_TryDesktopEmulator()
{
	std::string desktops;
	for (const std::string& desktop : fFolders.desktops)
		desktops += desktop + ":";
	const EmulatorKind* kind = emulator_kind_for_desktop(desktops);
	if (kind == NULL)
		return false;
	for (const char* name : kind->fileNames) {
		std::string program;
		if (name == NULL)
			break;
		if (fPath.Find(name, program)
			&& _Try(Candidate::ForKind(*kind, program, {})))
			return true;
	}
	return false;
}


bool
TerminalOpener::_TryKnownNames()
{
	for (const EmulatorKind& kind : emulator_kinds()) {
		for (const char* name : kind.fileNames) {
			std::string program;
			if (name == NULL)
				break;
			if (fPath.Find(name, program)
				&& _Try(Candidate::ForKind(kind, program, {})))
				return true;
		}
	}
	return false;
}


// The entry decides what runs, so it counts only as a settings file the
// user or root alone may change.
bool
TerminalOpener::_TryEntry(const std::string& id, const std::string& origin)
{
	size_t colon = id.find(':');
	std::string entryId = id.substr(0, colon);
	std::string action = colon == std::string::npos ? "" : id.substr(colon + 1);
	std::string path;
	if (DesktopEntry::Find(entryId, fFolders.data, path) != B_OK) {
		fReport.Note(entryId + " (from " + origin + "): no such desktop entry"
			" in the applications folders");
		return false;
	}
	std::string text;
	std::string reason;
	DesktopEntry entry;
	if (ConfigFile::Read(path, text, reason) != B_OK
		|| entry.Parse(text, action, reason) != B_OK) {
		fReport.Skipped(path, reason);
		return false;
	}
	std::string program;
	if (entry.IsHidden())
		fReport.Note(path + ": the entry is hidden (Hidden=true)");
	else if (!entry.TryExec().empty()
		&& !fPath.Find(entry.TryExec(), program))
		fReport.Note(path + ": its TryExec program " + entry.TryExec()
			+ " is not installed");
	else if (!fPath.Find(entry.Command()[0], program))
		fReport.Note(path + ": its program " + entry.Command()[0]
			+ " is not installed");
	else
		return _Try(Candidate::ForEntry(entry, program));
	return false;
}


static std::string
Resolved(const std::string& path)
{
	char resolved[PATH_MAX];
	return realpath(path.c_str(), resolved) != NULL ? resolved : path;
}


static std::string
Leaf(const std::string& path)
{
	return path.substr(path.rfind('/') + 1);
}


// A program is known by its own name, else by that of the program a
// link leads to (x-terminal-emulator, an alternative). Debian's wrapper
// scripts only know -T and -e: the emulator beside one is called
// instead.
bool
TerminalOpener::_TryProgram(const std::string& path,
	const std::vector<std::string>& ownWords)
{
	std::string program = path;
	const EmulatorKind* kind = emulator_kind_for_file(program);
	if (kind == NULL) {
		std::string target = Resolved(path);
		kind = emulator_kind_for_file(target);
		if (kind != NULL)
			program = target;
	}
	size_t suffix = sizeof(kWrapperSuffix) - 1;
	if (kind != NULL && program.size() > suffix
		&& program.compare(program.size() - suffix, suffix, kWrapperSuffix)
			== 0
		&& SearchPath::IsExecutableFile(program.substr(0,
			program.size() - suffix)))
		program.resize(program.size() - suffix);
	if (kind != NULL)
		return _Try(Candidate::ForKind(*kind, program, ownWords));
	bool launcher = Leaf(path) == kLauncherName
		|| Leaf(Resolved(path)) == kLauncherName;
	return _Try(Candidate::ForLauncher(launcher
		? xdg_terminal_exec_conventions() : unknown_emulator_conventions(),
		program, ownWords));
}


bool
TerminalOpener::_Try(const Candidate& candidate)
{
	std::string resolved = Resolved(candidate.program);
	if (fTried.count(resolved) != 0)
		return false;
	// With words of its own it may still work without them.
	if (candidate.ownWords.empty())
		fTried.insert(resolved);
	fFoundAny = true;
	std::string name = Leaf(candidate.program);
	if (candidate.waylandOnly && !fWayland) {
		fReport.Note(candidate.program + ": " + name
			+ " runs only under Wayland");
		return false;
	}
	for (const Convention& convention : candidate.conventions) {
		std::vector<std::string> words = WindowCommand::Arguments(candidate,
			convention, fRequest);
		std::string failure;
		if (fStarter.Start(words, failure)) {
			if (fReport.HasReasons()) {
				Report::Say("opened " + name + " for \"" + fRequest.title
					+ "\" after these failed:" + fReport.Reasons());
			}
			return true;
		}
		size_t first = 1 + candidate.ownWords.size();
		fReport.Note(name + " " + plain_text(words[first]) + " ...: "
			+ failure);
	}
	return false;
}
