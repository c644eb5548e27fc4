/*
 * Holds a rectangle as four public float edges, used for frames, hit tests and drawing areas. No
 * method puts the edges in order, so a rectangle can be invalid, with right less than left or
 * bottom less than top, and IsValid() is how a caller tells. The inline methods shift, shrink or
 * compare the edges, and the Copy variants do so on a copy and leave the original alone.
 */
#ifndef _RECT_H
#define _RECT_H

#include <Point.h>

// A rectangle whose edges are both part of it: (0, 0, 9, 9) covers ten
// pixels in each direction, and Width() is right - left, that is 9.
class BRect {
public:
	float left;
	float top;
	float right;
	float bottom;

	// Empty has to be right = -1, because (0, 0, 0, 0) already covers one pixel.
	BRect() : left(0), top(0), right(-1), bottom(-1) {}
	BRect(float l, float t, float r, float b)
		: left(l), top(t), right(r), bottom(b) {}
	BRect(BPoint leftTop, BPoint rightBottom)
		: left(leftTop.x), top(leftTop.y),
		  right(rightBottom.x), bottom(rightBottom.y) {}

	void Set(float l, float t, float r, float b)
		{ left = l; top = t; right = r; bottom = b; }

	BPoint LeftTop() const { return BPoint(left, top); }
	BPoint RightBottom() const { return BPoint(right, bottom); }
	BPoint LeftBottom() const { return BPoint(left, bottom); }
	BPoint RightTop() const { return BPoint(right, top); }

	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	int32 IntegerWidth() const;
	int32 IntegerHeight() const;

	bool IsValid() const { return left <= right && top <= bottom; }

	void OffsetBy(float dx, float dy)
		{ left += dx; right += dx; top += dy; bottom += dy; }
	void OffsetBy(BPoint delta) { OffsetBy(delta.x, delta.y); }
	void OffsetTo(float x, float y)
		{ OffsetBy(x - left, y - top); }
	void OffsetTo(BPoint where) { OffsetTo(where.x, where.y); }
	BRect OffsetByCopy(float dx, float dy) const
		{ BRect copy(*this); copy.OffsetBy(dx, dy); return copy; }
	BRect OffsetToCopy(float x, float y) const
		{ BRect copy(*this); copy.OffsetTo(x, y); return copy; }

	// Negative values grow the rectangle; more than half its span makes it invalid.
	void InsetBy(float dx, float dy)
		{ left += dx; right -= dx; top += dy; bottom -= dy; }
	BRect InsetByCopy(float dx, float dy) const
		{ BRect copy(*this); copy.InsetBy(dx, dy); return copy; }

	// Both edges count, and an invalid rectangle contains no point.
	bool Contains(BPoint point) const
		{ return point.x >= left && point.x <= right
			&& point.y >= top && point.y <= bottom; }
	bool Intersects(const BRect& other) const;
	BRect operator&(const BRect& other) const;
	BRect operator|(const BRect& other) const;

	bool operator==(const BRect& other) const
		{ return left == other.left && top == other.top
			&& right == other.right && bottom == other.bottom; }
	bool operator!=(const BRect& other) const { return !(*this == other); }
};

#endif
