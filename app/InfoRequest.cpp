#include "InfoRequest.h"

#include <stdio.h>
#include <string.h>

#include <Application.h>
#include <Node.h>
#include <Path.h>

#include "AppVersion.h"
#include "LocalDirSetting.h"

static const int kLineWidth = 76;


InfoRequest::InfoRequest(const HandlerProfile& profile, int argc,
	char** argv)
	:
	fProfile(profile),
	fKind(kNone)
{
	// The program name counts as one, so "--help" alone gives 2, while "--help host" gives 3 and
	// is no request.
	if (argc != 2)
		return;
	if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)
		fKind = kHelp;
	else if (strcmp(argv[1], "--version") == 0)
		fKind = kVersion;
}


bool
InfoRequest::IsAsked() const
{
	return fKind != kNone;
}


int
InfoRequest::Answer() const
{
	if (fKind == kVersion)
		return _PrintVersion();
	_PrintHelp();
	return 0;
}


// What the program does is the first paragraph of its Help text.
void
InfoRequest::_PrintHelp() const
{
	// If the text has no line break, strcspn() gives its whole length and all of it is printed.
	_PrintWrapped(fProfile.helpText, strcspn(fProfile.helpText, "\n"));
	printf("\n");
	printf("Usage: %s [%s[user@]host[:port]] ...\n", fProfile.displayName,
		fProfile.urlScheme);
	printf("Each URL opens in a terminal window of its own. Without one, "
		"the settings\nwindow opens.\n\n");
	printf("  -h, --help  show this text\n  --version   show the version\n\n");

	_PrintPlace("Window frame:", B_USER_SETTINGS_DIRECTORY,
		fProfile.settingsPath);
	if (fProfile.hasLocalDir)
		_PrintLocalDirPlace();
	_PrintPlace("Scripts:", B_COMMON_TEMP_DIRECTORY, fProfile.tempFolderName);
}


// Broken at blanks into lines of at most kLineWidth bytes where the
// words allow it.
void
InfoRequest::_PrintWrapped(const char* text, size_t length)
{
	const char* end = text + length;
	while (text < end) {
		const char* lineEnd = end;
		if (end - text > kLineWidth) {
			// The search starts on the byte after a full line, so a word that ends exactly at 76
			// still fits. With blanks at 70 and 80 the line gets 70 bytes.
			lineEnd = text + kLineWidth;
			while (lineEnd > text && *lineEnd != ' ')
				lineEnd--;
			// No blank to break at: the word is cut at 76 bytes, as an empty line would not move
			// the text forward and the loop would not end.
			if (lineEnd == text)
				lineEnd = text + kLineWidth;
		}
		printf("%.*s\n", (int)(lineEnd - text), text);
		text = lineEnd;
		while (text < end && *text == ' ')
			text++;
	}
}


// The executable's attribute, or the user's own file when the user may
// not write the executable; the attribute is then the default.
void
InfoRequest::_PrintLocalDirPlace() const
{
	BApplication application(fProfile.signature);
	app_info info;
	BPath executable;
	if (application.GetAppInfo(&info) != B_OK
		|| executable.SetTo(&info.ref) != B_OK)
		return;

	LocalDirSetting setting(fProfile);
	BPath userFile;
	if (setting.IsKeptPerUser(info.ref) && setting.GetUserFile(userFile)
			== B_OK) {
		printf("%-14s%s\n%-14s(default: the attribute \"%s%s\" of %s)\n",
			"Local dir:", userFile.Path(), "", B_HOST_ATTRIBUTE_PREFIX,
			fProfile.localDirAttribute, executable.Path());
	} else
		printf("%-14sthe attribute \"%s%s\" of %s\n", "Local dir:",
			B_HOST_ATTRIBUTE_PREFIX, fProfile.localDirAttribute,
			executable.Path());
}


// The version that the executable's version resource holds, as the
// About alert shows it.
int
InfoRequest::_PrintVersion() const
{
	BApplication application(fProfile.signature);
	app_info info;
	status_t status = application.GetAppInfo(&info);
	BString version;
	if (status == B_OK)
		status = AppVersion::Read(info.ref, version);
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot read the version of this program: %s; "
			"the file may be damaged: install the program again\n",
			fProfile.displayName, status_text(status));
		return 1;
	}
	printf("%s %s\n", fProfile.displayName, version.String());
	return 0;
}


void
InfoRequest::_PrintPlace(const char* label, directory_which which,
	const char* leaf)
{
	BPath path;
	// Passing false only looks the folder up and does not create it. A place that cannot be found
	// is left out of the help.
	if (find_directory(which, &path, false, NULL) == B_OK
		&& path.Append(leaf) == B_OK)
		printf("%-14s%s\n", label, path.Path());
}
