#include "FailureNotice.h"

#include <AlertTool.h>

#include "DesktopNotification.h"
#include "Report.h"


std::string
FailureNotice::Text(const std::string& title, const std::string& reasons)
{
	return "Could not open a terminal window for \"" + title + "\":"
		+ reasons + "\n\n"
		"Install xterm (sudo apt install xterm), or set TERMINAL to the"
		" terminal program you use (for example TERMINAL=xfce4-terminal in"
		" ~/.profile).";
}


void
FailureNotice::Show(const std::string& title, const std::string& reasons,
	bool x11, bool wayland, const SearchPath& path)
{
	std::string text = Text(title, reasons);
	Report::Say(text);
	std::string summary = title + ": no terminal window";
	std::string tool;
	if (x11) {
		if (find_alert_tool("mossgate-terminal", tool))
			show_alert(tool, summary, text);
	} else if (wayland)
		DesktopNotification::Send(summary, text, path);
}
