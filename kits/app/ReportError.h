#ifndef _REPORT_ERROR_H
#define _REPORT_ERROR_H

// Tells the user that something went wrong, in words.
//
// Writes "programName: message\n" to standard error at once, in one
// write. When the run was started from a desktop, as a browser or file
// manager starts it, standard error goes nowhere anyone reads, so the
// message is also kept and, when the process ends (exit() or a return
// from main), every message of the run is shown in one dialog titled
// programName, one message a line.
//
// Started from a desktop means: standard error is not a terminal, and
// DISPLAY or WAYLAND_DISPLAY names a display. The dialog is the
// companion mossgate-alert: $MOSSGATE_ALERT when set (the only place
// tried then), else beside the executable or in the folder the programs
// were installed in, where no other user can write. It is handed the
// title as its argument and the text on its standard input
// ("mossgate-alert TITLE -"), a file in memory, so that no list is too
// long for it; it shows what fits on the screen. It runs detached, in a
// session of its own with /dev/null for its other standard files, so the
// run's exit status and the time it ends stay as they were. Without the
// tool there is no dialog and nothing more is said.
//
// Safe from any thread; the dialog shows the programName of the first
// call.
void report_error(const char* programName, const char* message);

#endif
