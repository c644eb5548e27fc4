#include "Profiles.h"

// What telnet's open command reads as a request for its usage.
static const char* const kTelnetCommandWords[] = { "help", "?", NULL };

const HandlerProfile kRinglaneProfile = {
	.signature = "application/x-vnd.mossgate-ringlane",
	.displayName = "Ringlane",
	.urlScheme = "telnet://",
	.commandWord = "telnet ",
	.tempFolderName = "Mossgate_Ringlane",
	.settingsPath = "Mossgate/Ringlane/settings",
	.hasLocalDir = false,
	.localDirAttribute = NULL,
	.waitForEnter = true,
	.terminalTitle = "Ringlane",
	.loginOption = "-l",
	.clientFetchesHostPaths = false,
	.clientCommandWords = kTelnetCommandWords,
	.portOption = NULL,
	.clientExpandsNames = false,
	.userHasParameters = false,
	.helpButtonLabel = "I see",
	.aboutText =
		"Freeware by Mossgate. Use it, pass it on, make it better.\n",
	.helpText =
		"Ringlane opens Telnet URLs: it opens a Terminal window and runs the "
		"'telnet' utility in it, on the host and port the URL names.\n"
		"\n"
		"If you find 'telnet' too plain, there are other terminal clients "
		"around; Ringlane is happy to hand its work to any of them.\n"
		"\n"
		"Ringlane mainly shows other developers that the URL file types are "
		"powerful and easy to support.\n"
		"\n"
		"How the URL file types work: a program registers as the handler of an "
		"URL type. An URL reaches its handler as an argument, not as a file: a "
		"program that cannot open an URL itself looks up the application in "
		"charge of the URL's file type and opens it with the URL as the first "
		"and only argument. The 'telnet' utility cannot do this, so Ringlane "
		"stands between the two.\n"
		"\n"
		"Set Ringlane as the preferred application of the "
		"'x-scheme-handler/telnet' type, with 'xdg-mime default "
		"ringlane.desktop x-scheme-handler/telnet' in a terminal.\n"
		"\n"
		"Some web browsers do not pass URLs this way yet. Then start Ringlane "
		"yourself: copy the URL to the clipboard and open it with a launcher "
		"tool.\n"
		"\n"
		"Ringlane has no settings, but 'telnet' has a couple of command-switches "
		"that could be supported by Ringlane, if someone finds them important "
		"enough to implement.",
};
