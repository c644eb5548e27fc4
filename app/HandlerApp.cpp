#include "HandlerApp.h"

#include <stdio.h>
#include <stdlib.h>

#include <Alert.h>
#include <Beep.h>
#include <Message.h>
#include <Path.h>
#include <ReportError.h>
#include <Roster.h>
#include <Screen.h>
#include <Terminal.h>
#include <Window.h>

#include "AppMessages.h"
#include "LocalDirSetting.h"

static const char* const kHttpUrlType = "application/x-vnd.Be.URL.http";


HandlerApp::HandlerApp(const char* signature, const HandlerProfile& profile,
	WindowFactory newWindow)
	:
	BApplication(signature),
	fProfile(profile),
	fRewriter(profile),
	fScript(profile),
	fLaunchedWithArgs(false),
	fScriptFolder(profile.displayName, profile.tempFolderName),
	fWindow(NULL),
	fWaitForEnter(false)
{
	if (fScriptFolder.Prepare() != B_OK)
		exit(-1);

	fWindow = newWindow();
	GetPreferences();
}


HandlerApp::~HandlerApp()
{
}


void
HandlerApp::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case MSG_HELP:
			Help();
			break;
		case B_URL_NOT_OPENED:
		{
			const char* url = "";
			const char* opener = "";
			int32 status = 0;
			message->FindString("url", &url);
			message->FindString("opener", &opener);
			message->FindInt32("status", &status);
			BString why;
			why << opener << " found nothing to open it with (it ended with "
				"status " << status << ")";
			_TellPageNotOpened(url, why.String());
			break;
		}
		default:
			BApplication::MessageReceived(message);
			break;
	}
}


void
HandlerApp::ReadyToRun()
{
	if (fLaunchedWithArgs)
		PostMessage(B_QUIT_REQUESTED);
	else if (!BScreen().IsValid())
		_NoDisplay();
	else
		fWindow->Show();
}


void
HandlerApp::ArgvReceived(int32 argc, char** argv)
{
	fLaunchedWithArgs = true;
	for (int32 i = 1; i < argc; i++) {
		const char* refusal = fRewriter.Rewrite(argv[i], fCommand);
		if (refusal != NULL) {
			_Refuse(argv[i], refusal);
			SetExitStatus(1);
			continue;
		}
		RunScript();
	}
}


void
HandlerApp::AboutRequested()
{
	BString title(fProfile.displayName);
	BAlert* about = new BAlert(title.String(), fProfile.aboutText, "Help",
		kMakerName, "Ok", B_WIDTH_AS_USUAL, B_INFO_ALERT);
	switch (about->Go()) {
		case 0:
			Help();
			break;
		case 1:
			_OpenMakerPage();
			break;
		default:
			break;
	}
}


void
HandlerApp::Help()
{
	BAlert* help = new BAlert(fProfile.displayName, fProfile.helpText,
		fProfile.helpButtonLabel, NULL, NULL, B_WIDTH_AS_USUAL, B_IDEA_ALERT);
	help->Go();
}


void
HandlerApp::GetPreferences()
{
	if (fProfile.hasLocalDir) {
		app_info info;
		GetAppInfo(&info);
		fAppRef = info.ref;
		LocalDirSetting(fProfile).Read(fAppRef, fLocalDir);
	}
	fWaitForEnter = fProfile.waitForEnter;
}


void
HandlerApp::RunScript()
{
	if (fTerminal.Length() == 0)
		_FindTerminal();

	BString text;
	fScript.BuildText(fCommand, fLocalDir, fWaitForEnter, text);
	BPath script;
	if (fScriptFolder.Write(text, script) != B_OK)
		exit(-1);

	BString shellCommand;
	LaunchScript::BuildTerminalCommand(fTerminal.String(), _TerminalTitle(),
		script.Path(), shellCommand);
	system(shellCommand.String());
}


// Nothing to show the window on: the run ends at once and saves nothing,
// as a window that never opened has nothing to save.
void
HandlerApp::_NoDisplay() const
{
	fprintf(stderr, "%s: no display to show the settings window on (%s).\n"
		"Give it a URL to open, such as %shost, or start it on a desktop.\n",
		fProfile.displayName, BScreen().UnavailableReason(),
		fProfile.urlScheme);
	exit(1);
}


// Without a terminal no script is written: the run ends as one whose
// script cannot be created.
void
HandlerApp::_FindTerminal()
{
	BString looked;
	if (find_terminal_application(&fTerminal, &looked) == B_OK)
		return;
	BString message("cannot open a terminal window: no executable "
		"mossgate-terminal in ");
	message << looked << ". Install the program again, or set "
		"MOSSGATE_TERMINAL to the terminal stand-in.";
	report_error(fProfile.displayName, message.String());
	beep();
	exit(-1);
}


// One line, whatever bytes the URL holds.
void
HandlerApp::_Refuse(const char* argument, const char* reason) const
{
	BString line("refused \"");
	for (const unsigned char* byte = (const unsigned char*)argument;
			*byte != '\0'; byte++) {
		if (*byte < 0x20 || *byte == 0x7f || *byte == '\\' || *byte == '"') {
			char escape[8];
			snprintf(escape, sizeof(escape), "\\x%02x", *byte);
			line << escape;
		} else
			line << (char)*byte;
	}
	line << "\": " << reason;
	report_error(fProfile.displayName, line.String());
}


const char*
HandlerApp::_TerminalTitle() const
{
	if (fProfile.terminalTitle != NULL)
		return fProfile.terminalTitle;
	return fAppRef.name != NULL ? fAppRef.name : "";
}


void
HandlerApp::_OpenMakerPage()
{
	BMessage argv(B_ARGV_RECEIVED);
	argv.AddString("argv", "app");
	argv.AddString("argv", kMakerHomePage);
	argv.AddInt32("argc", 2);
	if (be_roster->Launch(kHttpUrlType, &argv, NULL) != B_OK) {
		_TellPageNotOpened(kMakerHomePage,
			"no program to open web pages could be started (xdg-open is "
			"missing: install xdg-utils)");
	}
}


// Asked for by a click, the page is not to fail without a word.
void
HandlerApp::_TellPageNotOpened(const char* url, const char* why) const
{
	BString text;
	text << "The page " << url << " could not be opened: " << why
		<< ". Set a web browser as your desktop's default, or open the "
			"address in one yourself.";
	fprintf(stderr, "%s: %s\n", fProfile.displayName, text.String());
	BAlert* alert = new BAlert(fProfile.displayName, text.String(), "Ok",
		NULL, NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->Go();
}
