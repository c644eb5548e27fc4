/*
 * Binds the shared handler application and window to the Telnet profile; NewApplication makes the
 * application.
 */
#include "HandlerApp.h"
#include "HandlerWindow.h"
#include "Profiles.h"
#include "Program.h"

const HandlerProfile& kProgramProfile = kRinglaneProfile;

class RinglaneWindow : public HandlerWindow {
public:
	RinglaneWindow()
		: HandlerWindow(kRinglaneProfile) {}
};


class RinglaneApp : public HandlerApp {
public:
	RinglaneApp(const char* signature)
		: HandlerApp(signature, kRinglaneProfile, &NewRinglaneWindow) {}

private:
	// Static, so that its address fits a plain function pointer, without an object.
	static BWindow* NewRinglaneWindow() { return new RinglaneWindow; }
};


BApplication*
NewApplication(const char* signature)
{
	return new RinglaneApp(signature);
}
