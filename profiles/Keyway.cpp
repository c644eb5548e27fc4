#include "Profiles.h"

const HandlerProfile kKeywayProfile = {
	.signature = "application/x-vnd.mossgate-keyway",
	.displayName = "Keyway",
	.urlScheme = "ssh://",
	.commandWord = "ssh ",
	.tempFolderName = "Mossgate_Keyway",
	.settingsPath = "Mossgate/Keyway/settings",
	.hasLocalDir = false,
	.localDirAttribute = NULL,
	.waitForEnter = true,
	.terminalTitle = "Keyway",
	.loginOption = "-l",
	.clientFetchesHostPaths = false,
	.clientCommandWords = NULL,
	.portOption = "-p",
	.clientExpandsNames = true,
	.userHasParameters = true,
	.helpButtonLabel = "Got it",
	.aboutText =
		"Freeware by Mossgate. Use it, pass it on, make it better.\n",
	.helpText =
		"Keyway opens SSH URLs: it opens a Terminal window and runs the "
		"'ssh' utility in it, logged in as the user and on the host and port "
		"the URL names.\n"
		"\n"
		"The window stays open after 'ssh' has ended until you press Enter, "
		"so that a refused login or a warning about the host's key can be "
		"read.\n"
		"\n"
		"When the link names the host's key (';fingerprint=' after the user "
		"name), Keyway shows it before 'ssh' starts: compare it with the one "
		"'ssh' shows before you accept a host for the first time.\n"
		"\n"
		"How the URL file types work: a program registers as the handler of an "
		"URL type. An URL reaches its handler as an argument, not as a file: a "
		"program that cannot open an URL itself looks up the application in "
		"charge of the URL's file type and opens it with the URL as the first "
		"and only argument. The 'ssh' utility cannot do this, so Keyway stands "
		"between the two.\n"
		"\n"
		"Set Keyway as the preferred application of the "
		"'x-scheme-handler/ssh' type, with 'xdg-mime default keyway.desktop "
		"x-scheme-handler/ssh' in a terminal.\n"
		"\n"
		"Some web browsers do not pass URLs this way yet. Then start Keyway "
		"yourself: copy the URL to the clipboard and open it with a launcher "
		"tool.\n"
		"\n"
		"Keyway has no settings: 'ssh' takes its own from ~/.ssh/config.",
};
