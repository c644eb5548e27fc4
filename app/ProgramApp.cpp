// The application class of one program, compiled into each of them with
// the program's own names: PROGRAM_PROFILE names its profile and
// PROGRAM_APP_CLASS its application class.
#include "HandlerApp.h"
#include "Program.h"

extern const HandlerProfile PROGRAM_PROFILE;
const HandlerProfile& kProgramProfile = PROGRAM_PROFILE;


class PROGRAM_APP_CLASS : public HandlerApp {
public:
	PROGRAM_APP_CLASS(const char* signature)
		: HandlerApp(signature, kProgramProfile, &NewProgramWindow) {}
};


BApplication*
NewApplication(const char* signature)
{
	return new PROGRAM_APP_CLASS(signature);
}
