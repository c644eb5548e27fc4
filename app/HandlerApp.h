#ifndef HANDLER_APP_H
#define HANDLER_APP_H

#include <Application.h>
#include <Entry.h>
#include <String.h>

#include "CommandLine.h"
#include "HandlerProfile.h"
#include "LaunchScript.h"
#include "ScriptFolder.h"
#include "UrlRewriter.h"

class BWindow;

// The application object of both URL handlers: an argument-driven run
// turns every argument into a launch script in a Terminal window and
// quits, without ever making the window; a run without arguments makes
// the settings window and shows it.
class HandlerApp : public BApplication {
public:
	typedef BWindow* (*WindowFactory)();

	HandlerApp(const char* signature, const HandlerProfile& profile,
		WindowFactory newWindow);
	virtual ~HandlerApp();

	virtual void MessageReceived(BMessage* message);
	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void AboutRequested();

private:
	void GetPreferences();
	void RunScript();
	void Help();

	void _Refuse(const char* argument, const char* reason) const;
	static void _AppendVisible(BString& line, const char* text);
	static int32 _PrintableLength(const unsigned char* byte);
	const char* _TerminalTitle() const;
	void _NoDisplay() const;
	void _FindTerminal();
	void _NoTerminal(const char* reason) const;
	static bool _HasDisplay();
	void _OpenMakerPage();
	void _TellPageNotOpened(const char* url, const char* why) const;

	const HandlerProfile& fProfile;
	UrlRewriter fRewriter;
	LaunchScript fScript;

	bool fLaunchedWithArgs;
	ScriptFolder fScriptFolder;
	WindowFactory fNewWindow;
	BWindow* fWindow;
	entry_ref fAppRef;
	BString fLocalDir;
	CommandLine fCommand;
	bool fWaitForEnter;
	BString fTerminal;
};

#endif
