// The window class of one program, compiled into each of them with the
// program's own name for it: PROGRAM_WINDOW_CLASS.
#include "HandlerWindow.h"
#include "Program.h"


class PROGRAM_WINDOW_CLASS : public HandlerWindow {
public:
	PROGRAM_WINDOW_CLASS()
		: HandlerWindow(kProgramProfile) {}
};


BWindow*
NewProgramWindow()
{
	return new PROGRAM_WINDOW_CLASS;
}
