#ifndef _ROSTER_H
#define _ROSTER_H

#include <Entry.h>
#include <SupportDefs.h>

class BMessage;

#define B_MIME_TYPE_LENGTH 256

struct app_info {
	app_info();
	~app_info();

	thread_id thread;
	team_id team;
	port_id port;
	uint32 flags;
	entry_ref ref;
	char signature[B_MIME_TYPE_LENGTH];
};

// Starts the preferred application of a type. On this host an URL type,
// "application/x-vnd.Be.URL.<scheme>", is handed to the desktop's URL
// opener with the message's "argv" strings as its arguments, without a
// shell. The opener is MOSSGATE_URL_OPENER when that is set, else
// xdg-open; it runs in the background and *appTeam gets its process id.
// The message's first "argv" string names the program and is not passed;
// every one of args is.
//
// An opener that cannot be started makes Launch() fail. One that ends
// with a failure within kOpenerVerdictTime, as xdg-open does at once when
// nothing opens such URLs, is reported to be_app afterwards in a
// B_URL_NOT_OPENED message: "url" (the first argument), "opener" (its
// name) and "status" (its exit status, or 128 and the signal).
enum {
	B_URL_NOT_OPENED = '_UNO'
};

static const bigtime_t kOpenerVerdictTime = 10000000;

class BRoster {
public:
	BRoster();
	~BRoster();

	status_t Launch(const char* mimeType, BMessage* initialMessage = NULL,
		team_id* appTeam = NULL) const;
	status_t Launch(const char* mimeType, int argc, const char* const* args,
		team_id* appTeam = NULL) const;

	status_t GetRunningAppInfo(team_id team, app_info* info) const;
};

extern const BRoster* be_roster;

#endif
