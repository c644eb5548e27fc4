#include <Application.h>

#include "Program.h"

int
main()
{
	NewApplication(kProfile.signature);
	be_app->Run();
	int32 status = be_app->ExitStatus();
	delete be_app;
	return status;
}
