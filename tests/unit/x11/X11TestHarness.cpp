/*
 * Stores what the display module asks of its host and supplies the helpers its tests share. The
 * suite's setup passes kRecordingHost to the module, whose calls then land in globals guarded by
 * sHostLock. The rest finds files, parses tool output and computes test pixels.
 */
#include "X11TestHarness.h"

#include <stdio.h>

std::mutex sHostLock;
std::string sFontFile;
int sFontCalls = 0;
status_t (*sBeepHook)() = NULL;

static status_t
RecordFontFile(const char* path)
{
	std::lock_guard<std::mutex> guard(sHostLock);
	// A null path is stored as empty; the counter still shows that a call came.
	sFontFile = path != NULL ? path : "";
	sFontCalls++;
	return B_OK;
}

static void
RecordBeepHook(status_t (*hook)())
{
	std::lock_guard<std::mutex> guard(sHostLock);
	sBeepHook = hook;
}

const DisplayModuleHost kRecordingHost = {
	kDisplayModuleHostVersion,
	RecordFontFile,
	RecordBeepHook,
	NULL,
};


DisplayBackend* X11BackendTest::sBackend = NULL;
int X11BackendTest::sWindows = 0;
std::unique_ptr<TestFolder> X11BackendTest::sCacheHome;


std::string
ModulePath()
{
	const char* forced = getenv("MOSSGATE_DISPLAY_MODULE");
	// A forced path is returned unchecked, so a bad one fails only at dlopen.
	if (forced != NULL && forced[0] != '\0')
		return forced;
	std::string folder = Folder(Executable());
	for (const char* relative : { "/../" kDisplayModuleName,
			"/" kDisplayModuleName }) {
		std::string path = folder + relative;
		if (access(path.c_str(), R_OK) == 0)
			return path;
	}
	return std::string();
}


std::string
SourceFolder()
{
	std::string file = __FILE__;
	return file.substr(0, file.rfind("/tests/unit/x11/"));
}


std::string
Field(const std::string& text, const std::string& label)
{
	size_t start = text.find(label);
	if (start == std::string::npos)
		return std::string();
	start += label.size();
	size_t end = text.find('\n', start);
	// On a last line without a newline, end is npos and substr stops at the text's end.
	std::string value = text.substr(start, end - start);
	size_t first = value.find_first_not_of(" \t");
	return first == std::string::npos ? std::string() : value.substr(first);
}


// The session names its server; a probe may have been pointed elsewhere.
bool
OnSessionDisplay()
{
	const char* display = getenv("DISPLAY");
	const char* session = getenv("MOSSGATE_TEST_DISPLAY");
	return display != NULL && session != NULL && display[0] != '\0'
		&& strcmp(display, session) == 0;
}


uint32
PatternPixel(int32 x, int32 y, int32 width, int32 height)
{
	bool right = x >= width / 2;
	bool bottom = y >= height / 2;
	if (!right && !bottom)
		return 0xffff0000;
	if (right && !bottom)
		return 0xff00ff00;
	if (!right && bottom)
		return 0xff0000ff;
	// Both products wrap at 256: in a 140 by 90 picture, (100, 60) gives 300 & 0xff = 0x2c twice
	// and 160 = 0xa0, so 0xff2c2ca0.
	return 0xff000000 | (uint32)((x * 3) & 0xff) << 16
		| (uint32)((y * 5) & 0xff) << 8 | (uint32)((x + y) & 0xff);
}
