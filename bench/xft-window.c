/*
 * The floor for the scaled window benchmark: a dialog of the settings
 * window's size that draws its texts with Xft, as a toolkit's dialog
 * does. It picks the sans-serif font through fontconfig at the given
 * pixel size, maps a window of the given size, and when it is exposed
 * fills the panel, the field and draws the program's name and the
 * field's label; then waits to be killed.
 *
 *     xft-window WIDTH HEIGHT PIXEL_SIZE
 */
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int
main(int argc, char** argv)
{
	if (argc != 4) {
		fprintf(stderr, "usage: xft-window WIDTH HEIGHT PIXEL_SIZE\n");
		return 2;
	}
	int width = atoi(argv[1]);
	int height = atoi(argv[2]);
	double size = atof(argv[3]);
	double scale = size / 12.0;

	Display* display = XOpenDisplay(NULL);
	if (display == NULL) {
		fprintf(stderr, "xft-window: no display\n");
		return 1;
	}
	int screen = DefaultScreen(display);
	Visual* visual = DefaultVisual(display, screen);
	Colormap colormap = DefaultColormap(display, screen);
	Window window = XCreateSimpleWindow(display, RootWindow(display, screen),
		300, 200, width, height, 0, BlackPixel(display, screen),
		0xd8d8d8);
	XStoreName(display, window, "Haulport");
	XSelectInput(display, window, ExposureMask);
	XftFont* font = XftFontOpen(display, screen, XFT_FAMILY, XftTypeString,
		"sans-serif", XFT_PIXEL_SIZE, XftTypeDouble, size, NULL);
	XftDraw* draw = XftDrawCreate(display, window, visual, colormap);
	XftColor black;
	XRenderColor ink = { 0, 0, 0, 0xffff };
	XftColorAllocValue(display, visual, colormap, &ink, &black);
	GC gc = XCreateGC(display, window, 0, NULL);
	XSetForeground(display, gc, WhitePixel(display, screen));
	XMapWindow(display, window);

	static const char kName[] = "Haulport";
	static const char kLabel[] = "Local dir";
	for (;;) {
		XEvent event;
		XNextEvent(display, &event);
		if (event.type != Expose || event.xexpose.count != 0)
			continue;
		XFillRectangle(display, window, gc, (int)(88 * scale),
			(int)(87 * scale), (unsigned int)(240 * scale),
			(unsigned int)(19 * scale));
		if (font != NULL) {
			XftDrawStringUtf8(draw, &black, font, (int)(190 * scale),
				(int)(60 * scale), (const FcChar8*)kName,
				(int)strlen(kName));
			XftDrawStringUtf8(draw, &black, font, (int)(10 * scale),
				(int)(100 * scale), (const FcChar8*)kLabel,
				(int)strlen(kLabel));
		}
		XFlush(display);
	}
}
