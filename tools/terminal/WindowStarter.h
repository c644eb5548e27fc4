#ifndef WINDOW_STARTER_H
#define WINDOW_STARTER_H

#include <string>
#include <sys/types.h>
#include <vector>

#include <SupportDefs.h>

// Starts an emulator and tells whether it opened the window: the window's
// command leaves a marker file first, so an emulator that ends with a
// failure before the marker is there did not open it (an unknown option,
// no display, a missing library). One that ends at once with success may
// have handed the window to its server, which then has the same while to
// run the command; one still running after that while is taken as a
// slow start that opened.
//
// The emulator runs in the background with /dev/null as input and its
// output in a file of no name, read only for a failure's message: none
// of the stand-in's own files stays open in it, so whoever reads the
// stand-in's output sees the end when the stand-in ends.
class WindowStarter {
public:
	// marker: the file the window's command leaves, in a folder of the
	// stand-in's own; patience: how long a start may take, in ms.
	WindowStarter(const std::string& marker, int patience);
	~WindowStarter();

	// True when the window opened; otherwise failure says what went
	// wrong, in the emulator's words where it had any.
	bool Start(const std::vector<std::string>& arguments,
		std::string& failure);

	// The line of an emulator's output that names the trouble, else its
	// last one: plain text, cut at a readable length.
	static std::string TroubleLine(const std::string& output);

private:
	enum Outcome {
		kOpened,
		kFailed,
		kEndedWithoutScript
	};

	Outcome _Wait(pid_t child, int& status);
	bool _MarkerExists() const;
	void _DrainEvents();
	static std::string _ReadOutput(int output);

	std::string fMarker;
	int fPatience;
	int fEvents;
};

#endif
