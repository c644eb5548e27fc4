#include "HandlerApp.h"
#include "HandlerWindow.h"
#include "Program.h"

const HandlerProfile kProfile = {
	"application/x-vnd.mossgate-Haulport",
	"Haulport",
	"ftp://",
	"ftp ",
	"Mossgate_Haulport",
	"Mossgate/Haulport/settings",
	true,
	"haulport:dir",
	false,
	NULL,
	NULL,
	"Right",
	"Haulport 1.0\n"
	"\n"
	"Freeware by Mossgate. Use it, pass it on, make it better.\n",
	"Haulport opens FTP URLs: it opens a Terminal window and runs the "
	"'ftp' utility in it, on the host and port the URL names.\n"
	"\n"
	"If you find 'ftp' too plain, there are friendlier FTP clients around; "
	"Haulport is happy to hand its work to any of them.\n"
	"\n"
	"Haulport mainly shows how the URL file types are used, and it supplies "
	"an FTP client that understands URLs.\n"
	"\n"
	"How the URL file types work: a program registers as the handler of an "
	"URL type. An URL reaches its handler as an argument, not as a file: a "
	"program that cannot open an URL itself looks up the application in "
	"charge of the URL's file type and opens it with the URL as the first "
	"and only argument. The 'ftp' utility cannot do this, so Haulport stands "
	"between the two.\n"
	"\n"
	"Set Haulport as the preferred application of the "
	"'application/x-vnd.Be.URL.ftp' filetype, in your FileTypes preferences.\n"
	"\n"
	"Some web browsers do not pass URLs this way yet. Then start Haulport "
	"yourself: copy the URL to the clipboard and open it with a launcher "
	"tool.\n"
	"\n"
	"Btw, you can leave the 'Local dir' setting blank if you like. It will "
	"default to your home folder."
};


class HaulportWindow : public HandlerWindow {
public:
	HaulportWindow()
		: HandlerWindow(kProfile) {}
};


class HaulportApp : public HandlerApp {
public:
	HaulportApp(const char* signature)
		: HandlerApp(signature, kProfile, &NewHaulportWindow) {}

private:
	static BWindow* NewHaulportWindow() { return new HaulportWindow; }
};


BApplication*
NewApplication(const char* signature)
{
	return new HaulportApp(signature);
}
