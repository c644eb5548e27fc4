#include <ReportError.h>

#include <mutex>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

#include <AlertTool.h>

// Never freed: the messages are read by the exit handler, after which
// nothing is left to free them for.
static std::mutex sLock;
static std::string* sTitle = NULL;
static std::string* sMessages = NULL;


static bool
StartedFromDesktop()
{
	// A terminal on standard error wins over a display variable, since the user there has the text
	// in view already.
	if (isatty(STDERR_FILENO))
		return false;
	const char* x11 = getenv("DISPLAY");
	const char* wayland = getenv("WAYLAND_DISPLAY");
	return (x11 != NULL && x11[0] != '\0')
		|| (wayland != NULL && wayland[0] != '\0');
}


static void
ShowCollected()
{
	std::lock_guard<std::mutex> hold(sLock);
	if (sMessages == NULL || sMessages->empty())
		return;
	std::string tool;
	if (StartedFromDesktop() && find_alert_tool(sTitle->c_str(), tool))
		show_alert(tool, *sTitle, *sMessages);
	sMessages->clear();
}


void
report_error(const char* programName, const char* message)
{
	std::string line = std::string(programName) + ": " + message + "\n";
	fputs(line.c_str(), stderr);

	std::lock_guard<std::mutex> hold(sLock);
	// Null messages mark the first call, so the exit handler is registered once and later calls
	// leave the title alone.
	if (sMessages == NULL) {
		sTitle = new std::string(programName);
		sMessages = new std::string;
		atexit(ShowCollected);
	}
	// The newline goes between messages, so the text neither starts nor ends with an empty line.
	if (!sMessages->empty())
		*sMessages += "\n";
	*sMessages += message;
}
