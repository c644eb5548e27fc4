/*
 * Rounds rectangle spans to integers and combines rectangles, counting both edges as inside.
 */
#include <Rect.h>

#include <math.h>

static int32
RoundedSpan(float span)
{
	// Frames restored from a file may hold any float; keep the cast defined.
	if (!(span == span))
		return 0;
	float rounded = ceilf(span);
	// As a float the literal is 2^31 itself; the next smaller float still fits an int32.
	if (rounded >= 2147483647.0f)
		return INT32_MAX;
	if (rounded <= -2147483648.0f)
		return INT32_MIN;
	return (int32)rounded;
}


int32
BRect::IntegerWidth() const
{
	return RoundedSpan(right - left);
}


int32
BRect::IntegerHeight() const
{
	return RoundedSpan(bottom - top);
}


bool
BRect::Intersects(const BRect& other) const
{
	if (!IsValid() || !other.IsValid())
		return false;
	return !(other.left > right || other.right < left
		|| other.top > bottom || other.bottom < top);
}


BRect
BRect::operator&(const BRect& other) const
{
	// Rectangles that do not meet give an invalid result: (0, 0, 4, 4) & (6, 0, 9, 4) is (6, 0, 4,
	// 4).
	return BRect(max_c(left, other.left), max_c(top, other.top),
		min_c(right, other.right), min_c(bottom, other.bottom));
}


BRect
BRect::operator|(const BRect& other) const
{
	return BRect(min_c(left, other.left), min_c(top, other.top),
		max_c(right, other.right), max_c(bottom, other.bottom));
}
