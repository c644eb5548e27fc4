#ifndef _X11_SCALE_H
#define _X11_SCALE_H

#include <X11/Xlib.h>

#include <stddef.h>

#include <SupportDefs.h>

// The desktop's scale: display pixels for one unit of 1/96 inch. Every
// desktop writes it as a resolution in dots per inch: a settings manager
// (GNOME's, XFCE's, xsettingsd) as Xft/DPI in its XSETTINGS, and the
// session as Xft.dpi in the X resources. GDK_SCALE and QT_SCALE_FACTOR,
// which a user sets to override the desktop for GTK and Qt programs, do
// the same for these.
class X11Scale {
public:
	// Asks the display once: the settings manager's Xft/DPI where one
	// runs, else Xft.dpi of the resources, else 96 dpi; an override from
	// the environment wins over both.
	static float Read(Display* display, int screen);

	// From the resolutions found (0 where there is none) and the two
	// variables (null where unset): the scale rounded to the nearest
	// quarter and held from 1 to 4. GDK_SCALE goes before
	// QT_SCALE_FACTOR; a variable that is not a positive number is
	// ignored.
	static float Choose(float settingsDpi, float resourceDpi,
		const char* gdkScale, const char* qtScaleFactor);

	// Xft/DPI in an _XSETTINGS_SETTINGS property (1024ths of a dot per
	// inch there), in dots per inch; 0 when it holds none, or its value
	// is not positive, or the data is damaged. The data comes from
	// another client: nothing past length is read.
	static float SettingsDpi(const uint8* data, size_t length);

	// Xft.dpi in a resource database's text, as RESOURCE_MANAGER holds
	// it; 0 when it is missing or not a positive number.
	static float ResourceDpi(const char* resources);

private:
	static float _SettingsDpi(Display* display, int screen);
	static float _Number(const char* text);
};

#endif
