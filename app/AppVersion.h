#ifndef APP_VERSION_H
#define APP_VERSION_H

#include <AppFileInfo.h>
#include <Entry.h>
#include <String.h>

// The program's version as --version and the About alert show it, read
// from the version resource of its executable: "major.middle", and
// ".minor" when that is not 0, so the resource's 1.0.0 reads "1.0".
class AppVersion {
public:
	static status_t Read(const entry_ref& executable, BString& text);
	static void Format(const version_info& version, BString& text);
};

#endif
