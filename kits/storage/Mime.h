#ifndef _MIME_H
#define _MIME_H

#include <StorageDefs.h>

// The same length as in Roster.h, which may be included beside this.
#define B_MIME_TYPE_LENGTH 256

enum icon_size {
	B_LARGE_ICON = 32,
	B_MINI_ICON = 16,
};

#endif
