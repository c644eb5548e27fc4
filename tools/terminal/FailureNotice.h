#ifndef FAILURE_NOTICE_H
#define FAILURE_NOTICE_H

#include <string>

class SearchPath;

// Tells the user that no window opened, why, and the fix: on standard
// error always; on an X display also in the dialog tool's dialog; where
// there is only a Wayland display, as a desktop notification.
class FailureNotice {
public:
	// reasons: one indented line each, as Report keeps them.
	static std::string Text(const std::string& title,
		const std::string& reasons);

	static void Show(const std::string& title, const std::string& reasons,
		bool x11, bool wayland, const SearchPath& path);
};

#endif
