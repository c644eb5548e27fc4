#include "KdeTerminalSetting.h"

#include "ConfigFile.h"
#include "KeyFileText.h"
#include "Report.h"

static const char kGeneralGroup[] = "[General]";


KdeTerminalSetting
KdeTerminalSetting::Read(const std::vector<std::string>& configFolders,
	Report& report)
{
	KdeTerminalSetting setting;
	for (const std::string& folder : configFolders) {
		std::string path = folder + "/kdeglobals";
		std::string text;
		std::string reason;
		status_t status = ConfigFile::Read(path, text, reason);
		if (status == B_OK)
			setting.Take(text);
		else if (status != B_ENTRY_NOT_FOUND)
			report.Skipped(path, reason);
	}
	return setting;
}


// "Key[$i]" is a value the administrator locked, and still the value;
// localised and other marked keys are not what is looked for.
void
KdeTerminalSetting::Take(const std::string& text)
{
	bool general = false;
	for_each_line(text, [&](int, const std::string& line) {
		if (line.empty() || line[0] == '#')
			return true;
		if (line[0] == '[') {
			general = line == kGeneralGroup;
			return true;
		}
		size_t equals = line.find('=');
		if (!general || equals == std::string::npos)
			return true;
		std::string key = trimmed(line.substr(0, equals));
		if (key.size() > 4 && key.compare(key.size() - 4, 4, "[$i]") == 0)
			key.resize(key.size() - 4);
		std::string value = unescaped_value(trimmed(line.substr(equals + 1)));
		if (key == "TerminalApplication" && application.empty())
			application = value;
		else if (key == "TerminalService" && service.empty())
			service = value;
		return true;
	});
}
