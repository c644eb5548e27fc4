#ifndef _X11_GEOMETRY_H
#define _X11_GEOMETRY_H

#include <math.h>

#include <Rect.h>

// The kit's floats may be NaN, infinite or far beyond what the X
// protocol's 16-bit fields hold; every value that reaches the server
// goes through these.
static const int kX11MaxSide = 16384;
static const int kX11MaxPosition = 16384;


inline int
clamped_pixel(float value, int low, int high, int nanValue)
{
	if (!(value == value))
		return nanValue;
	if (value <= (float)low)
		return low;
	if (value >= (float)high)
		return high;
	return (int)floorf(value + 0.5f);
}


// A window's place and size on the screen, from a frame whose edges are
// both part of it.
struct X11Geometry {
	int x;
	int y;
	int width;
	int height;

	static X11Geometry FromFrame(const BRect& frame)
	{
		X11Geometry geometry;
		geometry.x = clamped_pixel(frame.left, -kX11MaxPosition,
			kX11MaxPosition, 0);
		geometry.y = clamped_pixel(frame.top, -kX11MaxPosition,
			kX11MaxPosition, 0);
		geometry.width = Side(frame.right - frame.left);
		geometry.height = Side(frame.bottom - frame.top);
		return geometry;
	}

	// A span as Width() gives it becomes a count of pixels.
	static int Side(float span)
	{
		return clamped_pixel(span + 1.0f, 1, kX11MaxSide, 1);
	}
};

#endif
