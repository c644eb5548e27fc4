#ifndef HANDLER_PROFILE_H
#define HANDLER_PROFILE_H

#include <SupportDefs.h>

// Everything in which the URL handlers differ. Each program is built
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
	// Null: the port is the client's operand after the host. Otherwise
	// the client's option that takes the port; the host is then its only
	// operand, since it would read any further one as a command to run.
	const char* portOption;
	// The client hands the user and host names to commands that its
	// config may run (ssh's %h and %r tokens, Match exec): only a host
	// name or an address, a plain user name and a port number pass.
	bool clientExpandsNames;
	// The user part of an URL may carry parameters after a ";"
	// (user;fingerprint=...@host). They never reach the client; a host key
	// the URL names is shown before the client starts.
	bool userHasParameters;
	const char* helpButtonLabel;
	// The credit below the version line, which the version resource gives.
	const char* aboutText;
	const char* helpText;
};

// Values all programs share.
extern const char* const kMakerName;
extern const char* const kMakerHomePage;

#endif
