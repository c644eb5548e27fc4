/*
 * Binds the shared handler application and window to the FTP profile; NewApplication makes the
 * application.
 */
#include "HandlerApp.h"
#include "HandlerWindow.h"
#include "Profiles.h"
#include "Program.h"

const HandlerProfile& kProgramProfile = kHaulportProfile;

class HaulportWindow : public HandlerWindow {
public:
	HaulportWindow()
		: HandlerWindow(kHaulportProfile) {}
};


class HaulportApp : public HandlerApp {
public:
	HaulportApp(const char* signature)
		: HandlerApp(signature, kHaulportProfile, &NewHaulportWindow) {}

private:
	// Static, so that its address fits a plain function pointer, without an object.
	static BWindow* NewHaulportWindow() { return new HaulportWindow; }
};


BApplication*
NewApplication(const char* signature)
{
	return new HaulportApp(signature);
}
