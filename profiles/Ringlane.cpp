#include "HandlerApp.h"
#include "HandlerWindow.h"
#include "Program.h"

const HandlerProfile kProfile = {
	"application/x-vnd.mossgate-ringlane",
	"Ringlane",
	"telnet://",
	"telnet ",
	"Mossgate_Ringlane",
	"Mossgate/Ringlane/settings",
	false,
	NULL,
	true,
	"Ringlane",
	"-l",
	"I see",
	"Ringlane 1.0\n"
	"\n"
	"Freeware by Mossgate. Use it, pass it on, make it better.\n",
	"Ringlane opens Telnet URLs: it opens a Terminal window and runs the "
	"'telnet' utility in it, on the host and port the URL names.\n"
	"\n"
	"If you find 'telnet' too plain, there are other terminal clients "
	"around; Ringlane is happy to hand its work to any of them.\n"
	"\n"
	"Ringlane mainly shows other developers that the URL file types are "
	"powerful and easy to support.\n"
	"\n"
	"How the URL file types work: a program registers as the handler of an "
	"URL type. An URL reaches its handler as an argument, not as a file: a "
	"program that cannot open an URL itself looks up the application in "
	"charge of the URL's file type and opens it with the URL as the first "
	"and only argument. The 'telnet' utility cannot do this, so Ringlane "
	"stands between the two.\n"
	"\n"
	"Set Ringlane as the preferred application of the "
	"'application/x-vnd.Be.URL.telnet' filetype, in your FileTypes "
	"preferences.\n"
	"\n"
	"Some web browsers do not pass URLs this way yet. Then start Ringlane "
	"yourself: copy the URL to the clipboard and open it with a launcher "
	"tool.\n"
	"\n"
	"Ringlane has no settings, but 'telnet' has a couple of command-switches "
	"that could be supported by Ringlane, if someone finds them important "
	"enough to implement."
};


class RinglaneWindow : public HandlerWindow {
public:
	RinglaneWindow()
		: HandlerWindow(kProfile) {}
};


class RinglaneApp : public HandlerApp {
public:
	RinglaneApp(const char* signature)
		: HandlerApp(signature, kProfile, &NewRinglaneWindow) {}

private:
	static BWindow* NewRinglaneWindow() { return new RinglaneWindow; }
};


BApplication*
NewApplication(const char* signature)
{
	return new RinglaneApp(signature);
}
