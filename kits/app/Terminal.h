#ifndef _TERMINAL_H
#define _TERMINAL_H

// The absolute path of the Terminal application, which opens a window
// titled by "-t TITLE" that runs the script named after it. The
// environment variable MOSSGATE_TERMINAL overrides the built-in place.
const char* terminal_application();

#endif
