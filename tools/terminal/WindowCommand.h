#ifndef WINDOW_COMMAND_H
#define WINDOW_COMMAND_H

#include <string>
#include <vector>

struct Candidate;
struct Convention;

// What the window is to be: its title (plain text already), the desktop
// entry name of the program it is for, and the script with the shell to
// run it; the marker is the file the window's command leaves first.
struct WindowRequest {
	std::string title;
	std::string appId;
	std::string shell;
	std::string script;
	std::string marker;
};

// The request for a script: the script's path made absolute, since
// an emulator's server may run the command from another folder; bash
// for the shell, which the scripts' `read -p` needs, sh where there is
// none; and the app ID from the script's folder, which is named after
// the program ("Mossgate_Haulport": haulport, its desktop entry's name).
WindowRequest make_window_request(const std::string& title,
	const std::string& script, const std::string& marker);

// The words that start a candidate on a request by one convention: the
// program, its own words, the title and app ID options, and the command
// the window runs, which leaves the marker, sets the title from inside
// where the convention says so, and runs the script.
class WindowCommand {
public:
	static std::vector<std::string> Arguments(const Candidate& candidate,
		const Convention& convention, const WindowRequest& request);

	// The command the window runs, as words.
	static std::vector<std::string> InnerCommand(bool titleByEscape,
		const WindowRequest& request);

	// A word as the shell reads it back: in single quotes.
	static std::string Quoted(const std::string& word);
};

#endif
