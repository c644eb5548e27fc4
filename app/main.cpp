#include <Application.h>

#include "Program.h"

int
main()
{
	NewApplication(kProfile.signature);
	be_app->Run();
	delete be_app;
	return 0;
}
