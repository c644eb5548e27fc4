#include "WindowCommand.h"

#include <limits.h>
#include <unistd.h>

#include "Candidate.h"

static const char kScriptFolderPrefix[] = "Mossgate_";

// $1 is the marker, $2 the title to set from inside (or nothing), as
// the window's title and as konsole's session title, which is what its
// window shows (other emulators pass over that sequence); the
// rest is the shell and the script. The marker is made only where there
// is nothing yet (noclobber): once the stand-in has gone, taking its
// folder along, someone else may have made one of that name, holding a
// link to a file of the user's that a plain ">" would empty.
static const char kRunScript[] =
	"set -C\n"
	"true 2>/dev/null >\"$1\"\n"
	"[ -z \"$2\" ] || printf \"\\033]0;%s\\007\\033]30;%s\\007\" \"$2\" \"$2\"\n"
	"shift 2\n"
	"exec \"$@\"";


static std::string
AppIdFor(const std::string& script)
{
	size_t slash = script.rfind('/');
	if (slash == std::string::npos || slash == 0)
		return "";
	std::string folder = script.substr(0, slash);
	folder = folder.substr(folder.rfind('/') + 1);
	size_t prefix = sizeof(kScriptFolderPrefix) - 1;
	if (folder.size() <= prefix
		|| folder.compare(0, prefix, kScriptFolderPrefix) != 0)
		return "";
	std::string id;
	for (char c : folder.substr(prefix)) {
		if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
				|| (c >= '0' && c <= '9') || c == '-' || c == '_'))
			return "";
		id += c >= 'A' && c <= 'Z' ? c + 32 : c;
	}
	return id;
}


WindowRequest
make_window_request(const std::string& title, const std::string& script,
	const std::string& marker)
{
	WindowRequest request = {title, "", "/bin/sh", script, marker};
	char folder[PATH_MAX];
	if (!script.empty() && script[0] != '/'
		&& getcwd(folder, sizeof(folder)) != NULL)
		request.script = std::string(folder) + "/" + script;
	request.appId = AppIdFor(request.script);
	if (access("/bin/bash", X_OK) == 0)
		request.shell = "/bin/bash";
	return request;
}


static void
AddOption(std::vector<std::string>& words, const std::string& option,
	const std::string& value)
{
	if (option.back() == '=')
		words.push_back(option + value);
	else {
		words.push_back(option);
		words.push_back(value);
	}
}


// A launcher may hand its title option to an emulator that reads
// profile settings out of ';'-separated text (konsole's -p tabtitle=):
// such a title only goes in from inside.
std::vector<std::string>
WindowCommand::Arguments(const Candidate& candidate,
	const Convention& convention, const WindowRequest& request)
{
	std::vector<std::string> words = {candidate.program};
	words.insert(words.end(), candidate.ownWords.begin(),
		candidate.ownWords.end());
	bool titleOption = !convention.titleOption.empty()
		&& !(candidate.passesTitleOn
			&& request.title.find(';') != std::string::npos);
	if (titleOption)
		AddOption(words, convention.titleOption, request.title);
	if (!convention.appIdOption.empty() && !request.appId.empty())
		AddOption(words, convention.appIdOption, request.appId);
	if (!convention.commandOption.empty())
		words.push_back(convention.commandOption);
	std::vector<std::string> inner = InnerCommand(
		convention.titleByEscape || !titleOption, request);
	if (convention.commandAsOneLine) {
		std::string line;
		for (const std::string& word : inner) {
			if (!line.empty())
				line += ' ';
			line += Quoted(word);
		}
		words.push_back(line);
	} else
		words.insert(words.end(), inner.begin(), inner.end());
	return words;
}


std::vector<std::string>
WindowCommand::InnerCommand(bool titleByEscape, const WindowRequest& request)
{
	return {"/bin/sh", "-c", kRunScript, "mossgate-terminal", request.marker,
		titleByEscape ? request.title : "", request.shell, request.script};
}


std::string
WindowCommand::Quoted(const std::string& word)
{
	std::string quoted = "'";
	for (char c : word) {
		if (c == '\'')
			quoted += "'\\''";
		else
			quoted += c;
	}
	return quoted + "'";
}
