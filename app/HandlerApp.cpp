#include "HandlerApp.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <Alert.h>
#include <Directory.h>
#include <File.h>
#include <Message.h>
#include <FindDirectory.h>
#include <Node.h>
#include <Path.h>
#include <Roster.h>
#include <Terminal.h>
#include <Window.h>

#include "AppMessages.h"
#include "LocalDirAttribute.h"

static const char* const kHttpUrlType = "application/x-vnd.Be.URL.http";


HandlerApp::HandlerApp(const char* signature, const HandlerProfile& profile,
	WindowFactory newWindow)
	:
	BApplication(signature),
	fProfile(profile),
	fRewriter(profile),
	fScript(profile),
	fLaunchedWithArgs(false),
	fTempDir(NULL),
	fWindow(NULL),
	fWaitForEnter(false)
{
	if (CreateTempFolder() != B_OK)
		exit(-1);

	fWindow = newWindow();
	GetPreferences();
}


HandlerApp::~HandlerApp()
{
	delete fTempDir;
}


void
HandlerApp::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case MSG_HELP:
			Help();
			break;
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
	else
		fWindow->Show();
}


void
HandlerApp::ArgvReceived(int32 argc, char** argv)
{
	fLaunchedWithArgs = true;
	for (int32 i = 1; i < argc; i++) {
		fRewriter.Rewrite(argv[i], fCommand);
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
		LocalDirAttribute(fProfile.localDirAttribute).Read(fAppRef, fLocalDir);
	}
	fWaitForEnter = fProfile.waitForEnter;
}


status_t
HandlerApp::CreateTempFolder()
{
	BPath path;
	if (find_directory(B_COMMON_TEMP_DIRECTORY, &path, false, NULL) != B_OK)
		return B_ERROR;

	fTempDir = new BDirectory();
	status_t status = fTempDir->SetTo(path.Path());
	if (status != B_OK)
		return status;

	BDirectory folder;
	status = fTempDir->CreateDirectory(fProfile.tempFolderName, &folder);
	if (status == B_OK)
		folder.SetPermissions(S_IRWXU);
	else if (status != B_FILE_EXISTS)
		return status;

	BPath parent(path);
	path.SetTo(parent.Path(), fProfile.tempFolderName, false);
	status = fTempDir->SetTo(path.Path());
	if (status != B_OK)
		return status;

	BEntry entry(path.Path(), false);
	if (!entry.Exists() || !entry.IsDirectory())
		return B_ERROR;
	return _CheckPrivate(path, parent);
}


void
HandlerApp::RunScript()
{
	BString text;
	fScript.BuildText(fCommand, fLocalDir, fWaitForEnter, text);

	BFile file;
	BString name;
	if (_CreateScriptFile(file, name) != B_OK)
		exit(-1);
	file.Write(text.String(), text.Length());

	BPath path(fTempDir, name.String(), false);
	BString shellCommand;
	LaunchScript::BuildTerminalCommand(terminal_application(),
		_TerminalTitle(), path.Path(), shellCommand);
	system(shellCommand.String());
}


// Scripts go only into a folder that nobody else can write to.
status_t
HandlerApp::_CheckPrivate(const BPath& folder, const BPath& parent) const
{
	BNode folderNode(folder.Path());
	BNode parentNode(parent.Path());
	uid_t owner;
	uid_t user;
	mode_t permissions;
	if (folderNode.GetOwner(&owner) != B_OK
		|| parentNode.GetOwner(&user) != B_OK
		|| folderNode.GetPermissions(&permissions) != B_OK)
		return B_ERROR;
	if (owner != user || (permissions & (S_IWGRP | S_IWOTH)) != 0)
		return B_NOT_ALLOWED;
	return B_OK;
}


// The lowest free number; an entry that appears meanwhile, maybe made by
// another instance, is never opened: the search goes on past it.
status_t
HandlerApp::_CreateScriptFile(BFile& file, BString& name)
{
	for (int64 number = 1;; number++) {
		name.Truncate(0);
		name << number;
		if (fTempDir->Contains(name.String(), B_ANY_NODE))
			continue;
		status_t status = fTempDir->CreateFile(name.String(), &file, true);
		if (status != B_FILE_EXISTS)
			return status;
	}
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
	be_roster->Launch(kHttpUrlType, &argv, NULL);
}
