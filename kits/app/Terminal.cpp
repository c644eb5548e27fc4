#include <Terminal.h>

#include <unistd.h>

#include <CompanionFinder.h>

#ifndef MOSSGATE_INSTALL_BINDIR
#define MOSSGATE_INSTALL_BINDIR "/usr/local/bin"
#endif

static const char kTerminalName[] = "mossgate-terminal";


status_t
find_terminal_application(BString* path, BString* placesLooked)
{
	CompanionFinder finder;
	finder.AddOverride("MOSSGATE_TERMINAL");
	finder.AddBesideExecutable(kTerminalName);
	finder.AddInstalled(std::string(MOSSGATE_INSTALL_BINDIR) + "/"
		+ kTerminalName);
	finder.AddSearchPath(kTerminalName);

	std::string found;
	status_t status = finder.Find(X_OK, found);
	if (status == B_OK && path != NULL)
		path->SetTo(found.c_str());
	if (status != B_OK && placesLooked != NULL)
		placesLooked->SetTo(finder.PlacesLooked(X_OK).c_str());
	return status;
}

