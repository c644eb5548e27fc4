#include "EmulatorTable.h"

#include <string.h>

#include <HostPath.h>

// konsole's title option (-p tabtitle=) reads ';'-separated profile
// settings out of the title, tilix's --title expands ${...} variables and
// gnome-terminal's shows the title only up to a ';': these take the title
// only from inside the window. qterminal has no title option at all.
static const std::vector<EmulatorKind> kEmulators = {
	// name, file names, desktops,
	// conventions: title option, command option, one line, by escape
	{"gnome-terminal", {"gnome-terminal"}, {"GNOME", "Unity"},
		{{NULL, "--", false, true}, {NULL, "-x", false, true}}, 2, false},
	{"konsole", {"konsole"}, {"KDE"},
		{{NULL, "-e", false, true}}, 1, false},
	{"xfce4-terminal", {"xfce4-terminal"}, {"XFCE"},
		{{"--title=", "-x", false, false}, {"-T", "-x", false, false}},
		2, false},
	{"mate-terminal", {"mate-terminal"}, {"MATE"},
		{{"--title=", "-x", false, false}, {"-T", "-x", false, false}},
		2, false},
	{"lxterminal", {"lxterminal"}, {"LXDE"},
		{{"--title=", "-e", false, false}, {"-t", "-e", false, false}},
		2, false},
	{"qterminal", {"qterminal"}, {"LXQt"},
		{{NULL, "-e", false, true}}, 1, false},
	{"tilix", {"tilix"}, {},
		{{NULL, "-x", false, true}, {NULL, "-e", true, true}}, 2, false},
	{"terminator", {"terminator"}, {},
		{{"--title=", "-x", false, false}, {"-T", "-x", false, false}},
		2, false},
	// Its -e joins the words it is given; older releases' -x took one
	// line, newer ones take it with -e.
	{"sakura", {"sakura"}, {},
		{{"--title=", "-e", true, false}, {"-t", "-x", true, false}},
		2, false},
	{"alacritty", {"alacritty"}, {},
		{{"--title", "-e", false, false}, {"-t", "-e", false, false}},
		2, false},
	{"kitty", {"kitty"}, {},
		{{"--title", NULL, false, false}, {"-T", NULL, false, false}},
		2, false},
	{"foot", {"foot", NULL, "footclient"}, {},
		{{"--title=", NULL, false, false}, {"-T", NULL, false, false}},
		2, true},
	{"urxvt", {"urxvt", "rxvt-unicode"}, {},
		{{"-T", "-e", false, false}, {"-title", "-e", false, false}},
		2, false},
	{"st", {"st", "stterm"}, {},
		{{"-t", "-e", false, false}, {"-T", "-e", false, false}},
		2, false},
	{"xterm", {"xterm"}, {},
		{{"-T", "-e", false, false}, {"-title", "-e", false, false}},
		2, false},
};

static const CallingConvention kXdgTerminalExec[] = {
	{"--title=", "--", false, true, "--app-id="},
	// Releases before the options: the command alone.
	{NULL, NULL, false, true},
};

static const CallingConvention kUnknownEmulator[] = {
	{"-T", "-e", false, true},
	{NULL, "-e", false, true},
};

static const char kWrapperSuffix[] = ".wrapper";


const std::vector<EmulatorKind>&
emulator_kinds()
{
	return kEmulators;
}


const EmulatorKind*
emulator_kind_for_file(const std::string& path)
{
	std::string name = path.substr(path.rfind('/') + 1);
	size_t suffixLength = strlen(kWrapperSuffix);
	if (name.size() > suffixLength
		&& name.compare(name.size() - suffixLength, suffixLength,
			kWrapperSuffix) == 0)
		name.resize(name.size() - suffixLength);
	for (const EmulatorKind& kind : kEmulators) {
		for (const char* fileName : kind.fileNames) {
			if (fileName != NULL && name == fileName)
				return &kind;
		}
	}
	return NULL;
}


const EmulatorKind*
emulator_kind_for_desktop(const std::string& desktops)
{
	for (const std::string& desktop : HostPath::SplitList(desktops)) {
		for (const EmulatorKind& kind : kEmulators) {
			for (const char* own : kind.desktops) {
				if (own != NULL && desktop == own)
					return &kind;
			}
		}
	}
	return NULL;
}


LauncherConventions
xdg_terminal_exec_conventions()
{
	return {kXdgTerminalExec, 2};
}


LauncherConventions
unknown_emulator_conventions()
{
	return {kUnknownEmulator, 2};
}
