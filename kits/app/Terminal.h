#ifndef _TERMINAL_H
#define _TERMINAL_H

#include <String.h>

// The Terminal application, which opens a window titled by "-t TITLE"
// that runs the script named after it. It is looked for in
// $MOSSGATE_TERMINAL (the only place tried when set), beside the
// running executable, in the folder the programs were configured to be
// installed in, and on PATH; beside the executable and in the installed
// folder only where no other user can write. B_OK and its absolute
// path, or B_ENTRY_NOT_FOUND and the places tried, "a, b, c".
status_t find_terminal_application(BString* path, BString* placesLooked);

#endif
