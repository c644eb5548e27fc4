#include <Terminal.h>

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <ExecutablePath.h>
#include <String.h>

#ifndef MOSSGATE_TERMINAL_PATH
#define MOSSGATE_TERMINAL_PATH "mossgate-terminal"
#endif


// A relative built-in path is taken from the folder of the running
// executable, so that an installed tree works wherever it was put.
static BString
ResolveBuiltInPath()
{
	BString path;
	if (MOSSGATE_TERMINAL_PATH[0] == '/') {
		path = MOSSGATE_TERMINAL_PATH;
		return path;
	}

	std::string executable;
	if (executable_path(&executable) == B_OK)
		path.SetTo(executable.c_str(), executable.rfind('/') + 1);
	path << MOSSGATE_TERMINAL_PATH;
	return path;
}


const char*
terminal_application()
{
	const char* override = getenv("MOSSGATE_TERMINAL");
	if (override != NULL && override[0] != '\0')
		return override;

	static BString sBuiltIn = ResolveBuiltInPath();
	return sBuiltIn.String();
}
