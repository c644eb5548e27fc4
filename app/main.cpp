#include <Application.h>

#include "InfoRequest.h"
#include "Program.h"

int
main(int argc, char** argv)
{
	InfoRequest request(kProgramProfile, argc, argv);
	if (request.IsAsked())
		return request.Answer();

	// The kit reads the whole command line and hands it to ArgvReceived.
	NewApplication(kProgramProfile.signature);
	be_app->Run();
	int32 status = be_app->ExitStatus();
	delete be_app;
	return status;
}
