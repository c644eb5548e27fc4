#include "DesktopEntry.h"

#include <set>
#include <string.h>
#include <sys/stat.h>

#include "KeyFileText.h"

static const char kMainGroup[] = "Desktop Entry";
static const char kActionGroup[] = "Desktop Action ";
// Outside double quotes these must not stand in an Exec value.
static const char kReserved[] = "'\\><~|&;$*?#()`\n\t";


DesktopEntry::DesktopEntry()
	:
	fHidden(false),
	fCommandOption("-e")
{
}


static bool
IsFile(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}


// An ID's dashes may stand for folders; one level is as deep as
// terminals' entries go ("kde-konsole.desktop" for kde/konsole.desktop).
status_t
DesktopEntry::Find(const std::string& id,
	const std::vector<std::string>& dataFolders, std::string& path)
{
	if (id.empty() || id.find('/') != std::string::npos || id[0] == '.')
		return B_BAD_VALUE;
	std::vector<std::string> relatives = {id};
	for (size_t dash = id.find('-'); dash != std::string::npos;
			dash = id.find('-', dash + 1)) {
		std::string relative = id;
		relative[dash] = '/';
		relatives.push_back(relative);
	}
	for (const std::string& folder : dataFolders) {
		for (const std::string& relative : relatives) {
			std::string candidate = folder + "/applications/" + relative;
			if (IsFile(candidate)) {
				path = candidate;
				return B_OK;
			}
		}
	}
	return B_ENTRY_NOT_FOUND;
}


static bool
IsKey(const std::string& key)
{
	size_t end = key.find('[');
	if (end == 0)
		return false;
	for (size_t i = 0; i < key.size() && i < end; i++) {
		char c = key[i];
		if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
				|| (c >= '0' && c <= '9') || c == '-'))
			return false;
	}
	return end == std::string::npos
		|| (key.back() == ']' && key.find('[', end + 1) == std::string::npos);
}


status_t
DesktopEntry::Parse(const std::string& text, const std::string& action,
	std::string& reason)
{
	*this = DesktopEntry();
	std::string group;
	std::set<std::string> groups;
	std::set<std::string> keys;
	bool application = false;
	bool actionFound = false;
	status_t status = B_OK;
	for_each_line(text, [&](int number, const std::string& line) {
		std::string where = "line " + std::to_string(number);
		if (line.empty() || line[0] == '#')
			return true;
		if (line[0] == '[') {
			reason = where + " is not a whole group name";
			status = _OpenGroup(line, groups, group, reason);
			keys.clear();
			if (status == B_OK && !action.empty()
				&& group == kActionGroup + action)
				actionFound = true;
			return status == B_OK;
		}
		size_t equals = line.find('=');
		std::string key = trimmed(line.substr(0, equals));
		if (group.empty() || equals == std::string::npos || !IsKey(key)) {
			reason = where + " is neither a group, a key nor a comment";
			status = B_BAD_DATA;
		} else if (!keys.insert(key).second) {
			reason = where + " sets " + key + " a second time";
			status = B_BAD_DATA;
		} else {
			std::string value = unescaped_value(
				trimmed(line.substr(equals + 1)));
			if (group == kMainGroup && key == "Type")
				application = value == "Application";
			status = _Take(group, action, key, value, reason);
			if (status != B_OK)
				reason = where + ": " + reason;
		}
		return status == B_OK;
	});
	if (status != B_OK)
		return status;
	if (groups.empty())
		reason = "it has no [Desktop Entry] group";
	else if (!application)
		reason = "it is not an application's entry (Type=Application)";
	else if (!action.empty() && !actionFound)
		reason = "it has no action " + action;
	else if (fCommand.empty())
		reason = "it has no Exec line";
	else
		return B_OK;
	return B_BAD_DATA;
}


// The first group must be the entry's own, and none comes twice;
// reason is left as it is for a line that is no group name at all.
status_t
DesktopEntry::_OpenGroup(const std::string& line,
	std::set<std::string>& groups, std::string& group, std::string& reason)
{
	if (line.back() != ']'
		|| line.find_first_of("[]", 1) != line.size() - 1)
		return B_BAD_DATA;
	group = line.substr(1, line.size() - 2);
	if (groups.empty() && group != kMainGroup) {
		reason = "it does not begin with the [Desktop Entry] group";
		return B_BAD_DATA;
	}
	if (!groups.insert(group).second) {
		reason = "it has the group [" + group + "] twice";
		return B_BAD_DATA;
	}
	return B_OK;
}


// The keys that say how to start the terminal; the others are left.
status_t
DesktopEntry::_Take(const std::string& group, const std::string& action,
	const std::string& key, const std::string& value, std::string& reason)
{
	bool main = group == kMainGroup;
	bool chosen = action.empty() ? main : group == kActionGroup + action;
	if (chosen && key == "Exec")
		return SplitExec(value, fCommand, reason);
	if (!main)
		return B_OK;
	if (key == "TryExec")
		fTryExec = value;
	else if (key == "Hidden")
		fHidden = value == "true";
	else if (key == "X-TerminalArgTitle" || key == "X-TerminalArgExec") {
		if (value.find_first_of(" \t\n") != std::string::npos) {
			reason = key + " holds more than one word";
			return B_BAD_DATA;
		}
		(key == "X-TerminalArgTitle" ? fTitleOption : fCommandOption) = value;
	}
	return B_OK;
}


// Field codes stand for files and URLs to open, of which there are none
// here: they go, and a word that was only a field code goes with them.
static status_t
TakeFieldCode(char code, std::string& word, bool& wasCode,
	std::string& reason)
{
	if (code == '%') {
		word += '%';
		return B_OK;
	}
	if (code == '\0' || strchr("fFuUdDnNickvm", code) == NULL) {
		reason = std::string("the Exec line holds an unknown field code %")
			+ (code == '\0' ? "" : std::string(1, code));
		return B_BAD_DATA;
	}
	wasCode = true;
	return B_OK;
}


status_t
DesktopEntry::SplitExec(const std::string& value,
	std::vector<std::string>& words, std::string& reason)
{
	words.clear();
	std::string word;
	bool inWord = false;
	bool quoted = false;
	bool onlyCodes = true;
	for (size_t i = 0; i < value.size(); i++) {
		char c = value[i];
		if (quoted) {
			if (c == '"') {
				quoted = false;
				continue;
			}
			if (c == '\\') {
				char next = i + 1 < value.size() ? value[i + 1] : '\0';
				if (next == '\0' || strchr("\"`$\\", next) == NULL) {
					reason = "the Exec line holds a backslash that escapes"
						" nothing inside quotes";
					return B_BAD_DATA;
				}
				c = value[++i];
			}
			word += c;
			continue;
		}
		if (c == ' ') {
			if (inWord && !(onlyCodes && word.empty()))
				words.push_back(word);
			word.clear();
			inWord = false;
			onlyCodes = true;
			continue;
		}
		inWord = true;
		if (c == '"') {
			quoted = true;
			onlyCodes = false;
		} else if (c == '%') {
			bool wasCode = false;
			char code = i + 1 < value.size() ? value[++i] : '\0';
			if (TakeFieldCode(code, word, wasCode, reason) != B_OK)
				return B_BAD_DATA;
			onlyCodes = onlyCodes && wasCode;
		} else if (strchr(kReserved, c) != NULL) {
			reason = std::string("the Exec line holds ") + (c == '\n'
				? "a line break" : c == '\t' ? "a tab" : std::string("'")
					+ c + "'") + " outside double quotes";
			return B_BAD_DATA;
		} else {
			word += c;
			onlyCodes = false;
		}
	}
	if (quoted) {
		reason = "the Exec line has a double quote that is not closed";
		return B_BAD_DATA;
	}
	if (inWord && !(onlyCodes && word.empty()))
		words.push_back(word);
	return B_OK;
}
