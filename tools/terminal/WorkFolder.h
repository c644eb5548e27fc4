#ifndef WORK_FOLDER_H
#define WORK_FOLDER_H

#include <string>

#include <SupportDefs.h>

// The stand-in's private folder for the marker, under TMPDIR (or /tmp). It goes when the stand-in ends, also
// when SIGTERM, SIGINT or SIGHUP end it: the handlers remove it and end
// the process by the same signal. A signal that was ignored when the
// stand-in started stays ignored, for the emulators too.
class WorkFolder {
public:
	WorkFolder();
	~WorkFolder();

	status_t Create(const char* temporaryFolder);
	void Remove();

	const std::string& Path() const { return fPath; }
	// The file the window's command leaves first.
	const std::string& Marker() const { return fMarker; }

private:
	static void _RemoveOnSignal(int signal);

	std::string fPath;
	std::string fMarker;
};

#endif
