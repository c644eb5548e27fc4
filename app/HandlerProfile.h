#ifndef HANDLER_PROFILE_H
#define HANDLER_PROFILE_H

#include <SupportDefs.h>

// Everything in which the two URL handlers differ. Each program is built
// with exactly one of these; nothing in it changes at run time.
struct HandlerProfile {
	const char* signature;
	const char* displayName;
	const char* urlScheme;
	const char* commandWord;
	const char* tempFolderName;
	const char* settingsPath;
	bool hasLocalDir;
	const char* localDirAttribute;
	bool waitForEnter;
	// Null: the leaf name of the program's own executable file.
	const char* terminalTitle;
	// Null: a user name stays joined to the host ("user@host"), as ftp
	// takes it. Otherwise the client's option that takes the login name.
	const char* loginOption;
	// The client takes a first word that holds a colon, other than a
	// plain IPv6 address, for host:path and downloads that file.
	bool clientFetchesHostPaths;
	// Words that the client's own parser reads as commands of its own
	// where it expects a host or a port: NULL-ended, or NULL for none.
	const char* const* clientCommandWords;
	const char* helpButtonLabel;
	// The credit below the version line, which the version resource gives.
	const char* aboutText;
	const char* helpText;
};

// Values both programs share.
extern const char* const kMakerName;
extern const char* const kMakerHomePage;

#endif
