#ifndef FRAME_FILE_H
#define FRAME_FILE_H

#include <Rect.h>

class BFile;
class BMallocIO;
class BPath;

// The file that keeps a window's frame from one run to the next: one
// flattened message holding the rectangle "winframe", at a path relative
// to the user settings folder. Anything but a regular file there counts
// as no file. A frame that cannot be kept is reported on standard error
// under programName.
class FrameFile {
public:
	FrameFile(const char* programName, const char* settingsPath);

	// found tells whether the message holds a frame at all.
	status_t Read(BRect& frame, bool& found) const;
	// Replaces the file in one step, unless it holds this frame already.
	status_t Write(BRect frame) const;

private:
	status_t _Path(BPath& path) const;
	status_t _Open(const BPath& path, BFile& file) const;
	bool _Holds(const BPath& path, const BMallocIO& flattened) const;

	const char* fProgramName;
	const char* fSettingsPath;
};

#endif
