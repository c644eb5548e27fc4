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
#include "AppVersion.h"
#include "LocalDirSetting.h"

static const char* const kHttpUrlType = "application/x-vnd.Be.URL.http";
static const char* const kTerminalVariable = "MOSSGATE_TERMINAL";


HandlerApp::HandlerApp(const char* signature, const HandlerProfile& profile,
	WindowFactory newWindow)
	:
	BApplication(signature),
	fProfile(profile),
	fRewriter(profile),
	fScript(profile),
	fLaunchedWithArgs(false),
	fScriptFolder(profile.displayName, profile.tempFolderName),
	fNewWindow(newWindow),
	fWindow(NULL),
	fWaitForEnter(false)
{
	if (fScriptFolder.Prepare() != B_OK)
		exit(-1);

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


// The window is made only here, when it will be shown: an argument run
// reads and writes none of its settings and builds none of its views.
void
HandlerApp::ReadyToRun()
{
	if (fLaunchedWithArgs)
		PostMessage(B_QUIT_REQUESTED);
	else if (!BScreen().IsValid())
		_NoDisplay();
	else {
		fWindow = fNewWindow();
		fWindow->Show();
	}
}


void
HandlerApp::ArgvReceived(int32 argc, char** argv)
{
	// Set even when every URL is refused, so that such a run still quits instead of showing the
	// window.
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
	BString text(fProfile.displayName);
	BString version;
	app_info info;
	if (GetAppInfo(&info) == B_OK && AppVersion::Read(info.ref, version)
			== B_OK)
		text << " " << version;
	text << "\n\n" << fProfile.aboutText;
	BAlert* about = new BAlert(title.String(), text.String(), "Help",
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
	// Without a local directory fAppRef stays unset too, so _TerminalTitle() then has no file name
	// to fall back on.
	if (fProfile.hasLocalDir) {
		app_info info;
		GetAppInfo(&info);
		fAppRef = info.ref;
		// When nothing can be read fLocalDir stays empty, and the script's bare "cd" goes to the
		// home folder.
		LocalDirSetting(fProfile).Read(fAppRef, fLocalDir);
	}
	fWaitForEnter = fProfile.waitForEnter;
}


void
HandlerApp::RunScript()
{
	// Looked up at the first URL that needs it and kept for the later ones; _FindTerminal() does
	// not return on failure.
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
	// The command ends in "&", so system() does not wait for the terminal to close before the next
	// URL gets its turn.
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
// script cannot be created. Without a display the stand-in could open no
// window, so it is not started; a launcher of the user's own may know
// another way and decides for itself.
void
HandlerApp::_FindTerminal()
{
	if (getenv(kTerminalVariable) == NULL && !_HasDisplay()) {
		_NoTerminal("there is no display to open it on (neither "
			"DISPLAY nor WAYLAND_DISPLAY is set). Open the URL from "
			"a desktop session, or set MOSSGATE_TERMINAL to a program that "
			"opens terminals another way.");
	}

	BString looked;
	if (find_terminal_application(&fTerminal, &looked) == B_OK)
		return;
	BString message("no executable mossgate-terminal in ");
	message << looked << ". Install the program again, or set "
		"MOSSGATE_TERMINAL to the terminal stand-in.";
	_NoTerminal(message.String());
}


void
HandlerApp::_NoTerminal(const char* reason) const
{
	BString message("cannot open a terminal window: ");
	message << reason;
	report_error(fProfile.displayName, message.String());
	beep();
	exit(-1);
}


bool
HandlerApp::_HasDisplay()
{
	const char* x11 = getenv("DISPLAY");
	const char* wayland = getenv("WAYLAND_DISPLAY");
	return (x11 != NULL && x11[0] != '\0')
		|| (wayland != NULL && wayland[0] != '\0');
}


// One line, whatever bytes the URL holds: no control character, C0 or
// C1, reaches the terminal or the dialog, where it could move the cursor,
// clear the screen or hide the line.
void
HandlerApp::_Refuse(const char* argument, const char* reason) const
{
	BString line("refused \"");
	_AppendVisible(line, argument);
	line << "\": " << reason;
	report_error(fProfile.displayName, line.String());
}


// Printable UTF-8 stays as it is; every other byte, control characters
// (C1 is U+0080 to U+009F) and what is not UTF-8 at all, is written as
// \xNN, and so are the quote and the backslash that delimit the URL.
void
HandlerApp::_AppendVisible(BString& line, const char* text)
{
	const unsigned char* byte = (const unsigned char*)text;
	while (*byte != '\0') {
		int32 length = _PrintableLength(byte);
		if (length > 0) {
			line.Append((const char*)byte, length);
			byte += length;
			continue;
		}
		char escape[8];
		snprintf(escape, sizeof(escape), "\\x%02x", *byte);
		line << escape;
		byte++;
	}
}


// The length of the printable character that begins at byte: a whole,
// shortest UTF-8 sequence of a code point that is neither a control
// character nor a surrogate; 0 when there is none.
int32
HandlerApp::_PrintableLength(const unsigned char* byte)
{
	if (*byte < 0x80) {
		bool control = *byte < 0x20 || *byte == 0x7f;
		return control || *byte == '\\' || *byte == '"' ? 0 : 1;
	}
	int32 length;
	uint32 codePoint;
	if ((*byte & 0xe0) == 0xc0) {
		length = 2;
		codePoint = *byte & 0x1f;
	} else if ((*byte & 0xf0) == 0xe0) {
		length = 3;
		codePoint = *byte & 0x0f;
	} else if ((*byte & 0xf8) == 0xf0) {
		length = 4;
		codePoint = *byte & 0x07;
	} else
		return 0;
	for (int32 i = 1; i < length; i++) {
		if ((byte[i] & 0xc0) != 0x80)
			return 0;
		codePoint = codePoint << 6 | (byte[i] & 0x3f);
	}
	static const uint32 kShortest[] = { 0, 0, 0xa0, 0x800, 0x10000 };
	bool valid = codePoint >= kShortest[length] && codePoint <= 0x10ffff
		&& (codePoint < 0xd800 || codePoint > 0xdfff);
	return valid ? length : 0;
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
