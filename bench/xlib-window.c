/*
 * The floor for the window benchmark: a bare Xlib program that maps a
 * window of the settings window's size and draws a string in a core font
 * when it is exposed, then waits to be killed.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>

int
main(void)
{
	Display* display = XOpenDisplay(NULL);
	if (display == NULL) {
		fprintf(stderr, "xlib-window: no display\n");
		return 1;
	}
	int screen = DefaultScreen(display);
	Window window = XCreateSimpleWindow(display, RootWindow(display, screen),
		300, 200, 337, 134, 0, BlackPixel(display, screen),
		WhitePixel(display, screen));
	XStoreName(display, window, "Haulport");
	XSelectInput(display, window, ExposureMask);
	XFontStruct* font = XLoadQueryFont(display, "fixed");
	GC gc = XCreateGC(display, window, 0, NULL);
	XSetForeground(display, gc, BlackPixel(display, screen));
	if (font != NULL)
		XSetFont(display, gc, font->fid);
	XMapWindow(display, window);

	static const char kText[] = "Haulport 1.0";
	for (;;) {
		XEvent event;
		XNextEvent(display, &event);
		if (event.type == Expose && event.xexpose.count == 0) {
			XDrawString(display, window, gc, 20, 40, kText,
				(int)strlen(kText));
			XFlush(display);
		}
	}
}
