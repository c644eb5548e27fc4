#ifndef INFO_REQUEST_H
#define INFO_REQUEST_H

#include <FindDirectory.h>

#include "HandlerProfile.h"

// "--help" (or "-h") and "--version" as the only argument: answered on
// standard output before the application is made, so that nothing is
// opened, created or saved. Any other command line is not one.
class InfoRequest {
public:
	InfoRequest(const HandlerProfile& profile, int argc, char** argv);

	bool IsAsked() const;
	// The exit status: 0 once the answer is printed.
	int Answer() const;

private:
	enum Kind { kNone, kHelp, kVersion };

	void _PrintHelp() const;
	static void _PrintWrapped(const char* text, size_t length);
	void _PrintLocalDirPlace() const;
	int _PrintVersion() const;
	static void _PrintPlace(const char* label, directory_which which,
		const char* leaf);

	const HandlerProfile& fProfile;
	Kind fKind;
};

#endif
