#ifndef _SCREEN_H
#define _SCREEN_H

#include <Rect.h>

class BWindow;

struct screen_id {
	int32 id;
};

static const screen_id B_MAIN_SCREEN_ID = { 0 };

// The screen windows are shown on; there is one. Asking for it reaches
// the display the way a window's first Show() does. Without a display
// the screen is not valid and its frame is one the kit makes up.
class BScreen {
public:
	BScreen(screen_id id = B_MAIN_SCREEN_ID);
	BScreen(BWindow* window);
	~BScreen();

	bool IsValid();
	// In the coordinates of window frames, both edges included.
	BRect Frame();
	screen_id ID();

	// Host: why IsValid() is false, in words for the user ("DISPLAY is
	// not set"); empty when the screen is there.
	const char* UnavailableReason();

private:
	BScreen(const BScreen&);
	BScreen& operator=(const BScreen&);

	screen_id fID;
};

#endif
