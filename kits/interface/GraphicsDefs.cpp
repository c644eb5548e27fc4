#include <GraphicsDefs.h>

#include <atomic>
#include <mutex>

const pattern B_SOLID_HIGH = { { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
	0xff } };
const pattern B_SOLID_LOW = { { 0, 0, 0, 0, 0, 0, 0, 0 } };
const pattern B_MIXED_COLORS = { { 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa,
	0x55 } };

const rgb_color B_TRANSPARENT_COLOR = { 0x77, 0x74, 0x77, 0x00 };
const rgb_color B_TRANSPARENT_32_BIT = { 0x77, 0x74, 0x77, 0x00 };

// The palette of this host, laid out like the classic one: a grey ramp
// from black in steps of eight ending in white (so that the panel grey
// 216 is index 27), a 6x6x6 colour cube, seven colours the cube lacks,
// and the transparent magic index last.
static const int32 kGreyCount = 32;
static const int32 kCubeStart = 32;
static const int32 kCubeLevels = 6;
static const int32 kExtraStart = kCubeStart + kCubeLevels * kCubeLevels
	* kCubeLevels;
static const rgb_color kExtraColors[] = {
	{ 0, 0, 128, 255 }, { 128, 0, 0, 255 }, { 0, 128, 0, 255 },
	{ 0, 128, 128, 255 }, { 128, 0, 128, 255 }, { 128, 128, 0, 255 },
	{ 255, 203, 0, 255 },
};
static const int32 kExtraCount = sizeof(kExtraColors) / sizeof(kExtraColors[0]);

static color_map sSystemColors;
static std::once_flag sSystemColorsOnce;


static uint8
CubeLevel(int32 level)
{
	return (uint8)(level * 51);
}


static int32
Distance(rgb_color a, int32 red, int32 green, int32 blue)
{
	int32 dr = a.red - red;
	int32 dg = a.green - green;
	int32 db = a.blue - blue;
	return dr * dr + dg * dg + db * db;
}


// The nearest cube entry follows from rounding each channel on its own;
// only the greys and the extra colours need a search beside it.
static uint8
NearestIndex(const color_map& map, int32 red, int32 green, int32 blue)
{
	int32 r = (red * (kCubeLevels - 1) + 127) / 255;
	int32 g = (green * (kCubeLevels - 1) + 127) / 255;
	int32 b = (blue * (kCubeLevels - 1) + 127) / 255;
	int32 best = kCubeStart + (r * kCubeLevels + g) * kCubeLevels + b;
	int32 bestDistance = Distance(map.color_list[best], red, green, blue);

	for (int32 index = 0; index < kGreyCount; index++) {
		int32 distance = Distance(map.color_list[index], red, green, blue);
		if (distance <= bestDistance
			&& (distance < bestDistance || index < best)) {
			best = index;
			bestDistance = distance;
		}
	}
	for (int32 index = kExtraStart; index < kExtraStart + kExtraCount;
			index++) {
		int32 distance = Distance(map.color_list[index], red, green, blue);
		if (distance < bestDistance) {
			best = index;
			bestDistance = distance;
		}
	}
	return (uint8)best;
}


static void
BuildSystemColors()
{
	color_map& map = sSystemColors;
	map.id = 0;
	for (int32 index = 0; index < kGreyCount; index++) {
		uint8 value = index == kGreyCount - 1 ? 255 : (uint8)(index * 8);
		map.color_list[index] = make_color(value, value, value);
	}
	for (int32 r = 0; r < kCubeLevels; r++) {
		for (int32 g = 0; g < kCubeLevels; g++) {
			for (int32 b = 0; b < kCubeLevels; b++) {
				map.color_list[kCubeStart + (r * kCubeLevels + g) * kCubeLevels
					+ b] = make_color(CubeLevel(r), CubeLevel(g), CubeLevel(b));
			}
		}
	}
	for (int32 index = 0; index < kExtraCount; index++)
		map.color_list[kExtraStart + index] = kExtraColors[index];
	map.color_list[B_TRANSPARENT_MAGIC_CMAP8] = B_TRANSPARENT_COLOR;
}


static void
BuildIndexMaps()
{
	color_map& map = sSystemColors;
	for (int32 value = 0; value < 32768; value++) {
		int32 r = (value >> 10) & 0x1f;
		int32 g = (value >> 5) & 0x1f;
		int32 b = value & 0x1f;
		map.index_map[value] = NearestIndex(map, (r << 3) | (r >> 2),
			(g << 3) | (g >> 2), (b << 3) | (b >> 2));
	}
	for (int32 index = 0; index < 256; index++) {
		rgb_color color = map.color_list[index];
		map.inversion_map[index] = index == B_TRANSPARENT_MAGIC_CMAP8
			? (uint8)B_TRANSPARENT_MAGIC_CMAP8
			: NearestIndex(map, 255 - color.red, 255 - color.green,
				255 - color.blue);
	}
}


static const color_map*
SystemColorList()
{
	std::call_once(sSystemColorsOnce, BuildSystemColors);
	return &sSystemColors;
}


// The full inverse tables take millions of steps to build, more than a
// whole short run of a program: they are made only when asked for.
const color_map*
system_colors()
{
	SystemColorList();
	static std::once_flag sIndexMapsOnce;
	std::call_once(sIndexMapsOnce, BuildIndexMaps);
	return &sSystemColors;
}


rgb_color
color_for_index(uint8 index)
{
	return SystemColorList()->color_list[index];
}


// The colours met so far, by their 15-bit value: each entry holds the
// value with the index found for it, so that one word tells both; a few
// pages' worth, since a table of every value would fault in a page for
// nearly each new colour of an icon.
static const int32 kIndexCacheSize = 2048;
static const uint32 kIndexCacheUsed = 0x80000000u;


uint8
index_for_color(rgb_color color)
{
	static std::atomic<uint32> sIndexCache[kIndexCacheSize];
	uint32 key = ((color.red & 0xf8) << 7) | ((color.green & 0xf8) << 2)
		| (color.blue >> 3);
	std::atomic<uint32>& slot = sIndexCache[(key * 40503u >> 4)
		% kIndexCacheSize];
	uint32 cached = slot.load(std::memory_order_relaxed);
	if (cached != 0 && (cached >> 8 & 0x7fff) == key)
		return (uint8)cached;

	int32 r = (key >> 10) & 0x1f;
	int32 g = (key >> 5) & 0x1f;
	int32 b = key & 0x1f;
	uint8 index = NearestIndex(*SystemColorList(), (r << 3) | (r >> 2),
		(g << 3) | (g >> 2), (b << 3) | (b >> 2));
	slot.store(kIndexCacheUsed | key << 8 | index, std::memory_order_relaxed);
	return index;
}
