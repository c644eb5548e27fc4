#ifndef _BEEP_H
#define _BEEP_H

#include <SupportDefs.h>

typedef status_t (*beep_hook)();

// Sounds the display's bell through the hook the interface kit installs;
// without one there is nothing to ring and beep() returns B_ERROR. When
// MOSSGATE_BEEP_LOG names a file, each beep also appends "beep\n" to it
// and beep() returns B_OK.
status_t beep();
void set_beep_hook(beep_hook hook);

#endif
