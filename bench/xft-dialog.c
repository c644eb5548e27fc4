/*
 * The fair floor for the window's CPU: a dialog of the settings window's
 * size that lets fontconfig match its font (sans-serif, as the desktop's
 * plain font is chosen) and draws the window's texts with Xft when it is
 * exposed, then waits to be killed.
 */
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>

static const char* const kTexts[] = { "App", "Haulport", "Local dir:" };

int
main(void)
{
	Display* display = XOpenDisplay(NULL);
	if (display == NULL) {
		fprintf(stderr, "xft-dialog: no display\n");
		return 1;
	}
	int screen = DefaultScreen(display);
	Visual* visual = DefaultVisual(display, screen);
	Colormap colormap = DefaultColormap(display, screen);
	Window window = XCreateSimpleWindow(display, RootWindow(display, screen),
		300, 200, 337, 134, 0, BlackPixel(display, screen),
		WhitePixel(display, screen));
	XStoreName(display, window, "Haulport");
	XSelectInput(display, window, ExposureMask);
	XftFont* font = XftFontOpenName(display, screen, "sans-serif:size=9");
	XftDraw* draw = XftDrawCreate(display, window, visual, colormap);
	XftColor black;
	XftColorAllocName(display, visual, colormap, "black", &black);
	XMapWindow(display, window);

	for (;;) {
		XEvent event;
		XNextEvent(display, &event);
		if (event.type != Expose || event.xexpose.count != 0 || font == NULL)
			continue;
		for (int i = 0; i < 3; i++) {
			XftDrawStringUtf8(draw, &black, font, 20, 20 + 30 * i,
				(const FcChar8*)kTexts[i], (int)strlen(kTexts[i]));
		}
		XFlush(display);
	}
}
