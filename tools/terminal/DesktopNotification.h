#ifndef DESKTOP_NOTIFICATION_H
#define DESKTOP_NOTIFICATION_H

#include <string>

class SearchPath;

// A desktop notification (org.freedesktop.Notifications), for a session
// without an X display, where the dialog tool cannot show: sent through
// notify-send, else gdbus, whichever is installed and gets it to the
// session's notification service.
class DesktopNotification {
public:
	// True once a notification service took it.
	static bool Send(const std::string& summary, const std::string& body,
		const SearchPath& path);

	// The body as the servers read it: markup, so &, < and > as entities.
	static std::string BodyMarkup(const std::string& text);
	// A string as gdbus reads its arguments: GVariant text.
	static std::string VariantString(const std::string& text);
};

#endif
