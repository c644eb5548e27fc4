#ifndef _FIND_DIRECTORY_H
#define _FIND_DIRECTORY_H

#include <SupportDefs.h>

class BPath;
class BString;
class BVolume;

enum directory_which {
	B_USER_DIRECTORY = 3000,
	B_USER_SETTINGS_DIRECTORY = 3006,
	B_COMMON_TEMP_DIRECTORY = 2004,
	B_SYSTEM_TEMP_DIRECTORY = B_COMMON_TEMP_DIRECTORY,
};

// On this host: the user folder is $HOME (or the password entry's), the
// settings folder $XDG_CONFIG_HOME or ~/.config, made only when createIt
// is true. The temp folder is private to the user: $XDG_RUNTIME_DIR when
// it is a real folder of the user's that nobody else may write to, or
// else "${XDG_CACHE_HOME:-~/.cache}/mossgate/tmp", made (when createIt is
// true) with mode 0700 and refused (B_NOT_ALLOWED) when what is there is
// anything but such a folder: the user's own, not a link, closed to all.
// Host: on a failure path names the folder that was refused, when there
// is one, so that the caller can say which; otherwise it is left unset.
status_t find_directory(directory_which which, BPath* path,
	bool createIt = false, BVolume* volume = NULL);

// Host: the administrator's settings file at relative in the first of the
// folders of $XDG_CONFIG_DIRS (/etc/xdg when it is unset) that holds one
// which counts. A file counts only when no one but the user and root can
// have put it there (the kits' trust rule: it and every folder above it
// are the user's or root's and writable by no one else, sticky folders of
// root's excepted); one that does not is passed over, and *skipped, when
// given, lists each such file with the reason and the fix ("/etc/xdg/x
// (skipped: /etc/xdg is writable by others; chmod go-w /etc/xdg)").
// B_ENTRY_NOT_FOUND when no file counts.
status_t find_common_settings_file(const char* relative, BPath* path,
	BString* skipped = NULL);

#endif
