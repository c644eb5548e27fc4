#ifndef _SCREEN_H
#define _SCREEN_H

#include <Rect.h>

typedef struct {
	int32 id;
} screen_id;

extern const screen_id B_MAIN_SCREEN_ID;

// The screen windows are shown on. Asking about it the first time
// connects to the display, when there is one.
class BScreen {
public:
	BScreen(screen_id id = B_MAIN_SCREEN_ID);

	bool IsValid();
	BRect Frame();

	// Host: why IsValid() is false, in words for the user ("DISPLAY is
	// not set"); empty when the screen is there.
	const char* _UnavailableReason() const;
};

#endif
