#ifndef _X11_IMAGE_H
#define _X11_IMAGE_H

#include <X11/Xlib.h>

#include <SupportDefs.h>

// Puts the kit's 0xAARRGGBB pixels on a TrueColor visual: whole rows in
// the server's format straight from the caller's buffer, anything else
// through a buffer of its own that holds a band of rows at most, so its
// memory stays small whatever the size of the window.
class X11Image {
public:
	X11Image(Display* display, Visual* visual, int depth);
	~X11Image();

	// Puts the pixels of the columns left..right and rows top..bottom,
	// both already within the source and the drawable, at the same place.
	void Put(Drawable drawable, GC gc, const uint32* pixels, int32 stride,
		int32 left, int32 top, int32 right, int32 bottom);

private:
	X11Image(const X11Image&);
	X11Image& operator=(const X11Image&);

	bool _PutWhole(Drawable drawable, GC gc, const uint32* pixels,
		int32 stride, int32 top, int32 rows);
	bool _Reserve(int32 width, int32 rows);
	void _Convert(const uint32* pixels, int32 stride, int32 left, int32 top,
		int32 width, int32 rows);
	unsigned long _PixelFor(uint32 color) const;

	Display* fDisplay;
	Visual* fVisual;
	int fDepth;
	XImage* fImage;
	bool fDirectCopy;
	uint32 fFixedBits;
};

#endif
