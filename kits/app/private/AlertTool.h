#ifndef _ALERT_TOOL_H
#define _ALERT_TOOL_H

#include <string>

// Kit-private: the dialog tool mossgate-alert, which tells a user who
// started a program from a desktop what went wrong.

// $MOSSGATE_ALERT when set (the only place tried then), else beside the
// running executable or in the folder the programs were installed in,
// where it passes the trust rule. False when there is none: without it
// the messages are on standard error only, which a desktop may keep in a
// log, so a tool that is there but does not count is named there, after
// "programName: no dialog shown: ", with the reason and the fix; one
// that is simply missing adds nothing.
bool find_alert_tool(const char* programName, std::string& path);

// Shows the dialog and returns at once: the title is its argument and
// the text comes on its standard input ("mossgate-alert TITLE -"), a file
// in memory, so that no text is too long for it; it shows what fits on
// the screen. It runs in a session of its own, with default signals and
// /dev/null for its other standard files, so that it outlives the
// caller and holds none of its pipes open.
void show_alert(const std::string& tool, const std::string& title,
	const std::string& text);

#endif
