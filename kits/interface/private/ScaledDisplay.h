#ifndef _SCALED_DISPLAY_H
#define _SCALED_DISPLAY_H

#include <DisplayBackend.h>

// Kit-private: a backend whose display draws a unit (1/96 inch) with
// more than one pixel, seen by the kit in units. Frames and size limits
// go out in pixels, the screen frame, window places and sizes, exposed
// areas and pointer positions come back in units; the pixels a window
// presents and the keys pass unchanged. display_backend() puts one over
// a backend whose Scale() is not 1.
//
// A frame goes out as the pixels of its units: a unit's frame (l, t, r,
// b) becomes (l s, t s, (r + 1) s - 1, (b + 1) s - 1), so a window of w
// units shows w s pixels wide. A place or size that a backend reports is
// the unit frame last sent when it is that frame's pixels, and only
// otherwise the pixels divided back: a window that was not moved or
// resized keeps the very frame it was given, at any scale.
class ScaledDisplay : public DisplayBackend {
public:
	// The display stays the caller's; it must outlive this.
	ScaledDisplay(DisplayBackend* display);

	DisplayBackend* Display() const { return fDisplay; }

	virtual status_t InitCheck() const;
	virtual float Scale() const;
	virtual BRect ScreenFrame() const;
	virtual void Beep();
	virtual BackendWindow* CreateWindow(const BackendWindowConfig& config,
		BackendWindowListener* listener);
	virtual status_t SetClipboardText(const char* text, int32 length);
	virtual status_t GetClipboardText(char** text, int32* length);

	// The conversions, for both directions.
	static BRect FrameToPixels(BRect frame, float scale);
	static BRect FrameToUnits(BRect frame, float scale);
	// A span as Width() counts it: w units cover (w + 1) s - 1 pixels.
	static float SpanToPixels(float span, float scale);
	static float SpanToUnits(float span, float scale);
	// The units that cover any part of an area of pixels.
	static BRect AreaToUnits(BRect area, float scale);

private:
	class Window;
	class Listener;

	DisplayBackend* fDisplay;
	float fScale;
};

#endif
