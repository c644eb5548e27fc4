#include "Profiles.h"

const HandlerProfile kHaulportProfile = {
	.signature = "application/x-vnd.mossgate-Haulport",
	.displayName = "Haulport",
	.urlScheme = "ftp://",
	.commandWord = "ftp ",
	.tempFolderName = "Mossgate_Haulport",
	.settingsPath = "Mossgate/Haulport/settings",
	.hasLocalDir = true,
	.localDirAttribute = "haulport:dir",
	.waitForEnter = false,
	.terminalTitle = NULL,
	.loginOption = NULL,
	.clientFetchesHostPaths = true,
	.clientCommandWords = NULL,
	.portOption = NULL,
	.clientExpandsNames = false,
	.userHasParameters = false,
	.helpButtonLabel = "Right",
	.aboutText =
		"Freeware by Mossgate. Use it, pass it on, make it better.\n",
	.helpText =
		"Haulport opens FTP URLs: it opens a Terminal window and runs the "
		"'ftp' utility in it, on the host and port the URL names.\n"
		"\n"
		"If you find 'ftp' too plain, there are friendlier FTP clients around; "
		"Haulport is happy to hand its work to any of them.\n"
		"\n"
		"Haulport mainly shows how the URL file types are used, and it supplies "
		"an FTP client that understands URLs.\n"
		"\n"
		"How the URL file types work: a program registers as the handler of an "
		"URL type. An URL reaches its handler as an argument, not as a file: a "
		"program that cannot open an URL itself looks up the application in "
		"charge of the URL's file type and opens it with the URL as the first "
		"and only argument. The 'ftp' utility cannot do this, so Haulport stands "
		"between the two.\n"
		"\n"
		"Set Haulport as the preferred application of the "
		"'x-scheme-handler/ftp' type, with 'xdg-mime default haulport.desktop "
		"x-scheme-handler/ftp' in a terminal.\n"
		"\n"
		"Some web browsers do not pass URLs this way yet. Then start Haulport "
		"yourself: copy the URL to the clipboard and open it with a launcher "
		"tool.\n"
		"\n"
		"Btw, you can leave the 'Local dir' setting blank if you like. It will "
		"default to your home folder.",
};
