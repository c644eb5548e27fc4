/*
 * Checks that BRect turns its float spans into int32 values without overflow, even for infinite or
 * undefined edges.
 */
#include <gtest/gtest.h>

#include <math.h>

#include <Rect.h>

namespace {

struct SpanCase {
	BRect rect;
	int32 width;
	int32 height;
	bool valid;
};

// Fractions round up, so 0.25 gives 1. Spans beyond int32 stop at its limits, and NAN gives 0.
const SpanCase kSpanCases[] = {
	{ BRect(300, 200, 636, 310), 336, 110, true },
	{ BRect(0, 0, 0.5f, 0.25f), 1, 1, true },
	{ BRect(NAN, NAN, NAN, NAN), 0, 0, false },
	{ BRect(0, 0, INFINITY, INFINITY), INT32_MAX, INT32_MAX, true },
	{ BRect(0, 0, -INFINITY, -INFINITY), INT32_MIN, INT32_MIN, false },
	{ BRect(-1e30f, 0, 1e30f, 1e10f), INT32_MAX, INT32_MAX, true },
	{ BRect(10, 10, 0, 0), -10, -10, false },
};

}


TEST(RectTest, IntegerSpansAreClamped)
{
	for (const SpanCase& test : kSpanCases) {
		EXPECT_EQ(test.rect.IntegerWidth(), test.width) << test.rect.right;
		EXPECT_EQ(test.rect.IntegerHeight(), test.height) << test.rect.bottom;
		EXPECT_EQ(test.rect.IsValid(), test.valid) << test.rect.right;
		// An undefined edge must not count as overlapping.
		EXPECT_FALSE(test.rect.Intersects(BRect(NAN, 0, 10, 10)));
	}
}
