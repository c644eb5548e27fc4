#ifndef _ALERT_PRIVATE_H
#define _ALERT_PRIVATE_H

#include <Alert.h>

// What the display's side of the interface kit may ask of the alerts.
struct AlertPrivate {
	static void PostToAll(uint32 what)
		{ BAlert::_PostToAll(what); }
};

#endif
