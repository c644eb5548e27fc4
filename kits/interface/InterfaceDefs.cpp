/*
 * Answers colour lookups from a fixed table and derives lighter or darker shades of a given
 * colour. The menu code combines the two, looking up a base colour and tinting it for borders and
 * disabled text. Nothing here keeps state between calls.
 */
#include <InterfaceDefs.h>

struct UIColorEntry {
	color_which which;
	rgb_color color;
};

static const UIColorEntry kUIColors[] = {
	{ B_PANEL_BACKGROUND_COLOR, { 216, 216, 216, 255 } },
	{ B_MENU_BACKGROUND_COLOR, { 216, 216, 216, 255 } },
	{ B_WINDOW_TAB_COLOR, { 255, 203, 0, 255 } },
	{ B_KEYBOARD_NAVIGATION_COLOR, { 0, 0, 229, 255 } },
	{ B_DESKTOP_COLOR, { 51, 102, 152, 255 } },
	{ B_MENU_SELECTION_BACKGROUND_COLOR, { 168, 168, 168, 255 } },
	{ B_MENU_ITEM_TEXT_COLOR, { 0, 0, 0, 255 } },
	{ B_MENU_SELECTED_ITEM_TEXT_COLOR, { 0, 0, 0, 255 } },
	{ B_MENU_SELECTED_BORDER_COLOR, { 0, 0, 0, 255 } },
	{ B_PANEL_TEXT_COLOR, { 0, 0, 0, 255 } },
	{ B_DOCUMENT_BACKGROUND_COLOR, { 255, 255, 255, 255 } },
	{ B_DOCUMENT_TEXT_COLOR, { 0, 0, 0, 255 } },
	{ B_CONTROL_BACKGROUND_COLOR, { 245, 245, 245, 255 } },
	{ B_CONTROL_TEXT_COLOR, { 0, 0, 0, 255 } },
	{ B_CONTROL_BORDER_COLOR, { 0, 0, 0, 255 } },
	{ B_CONTROL_HIGHLIGHT_COLOR, { 102, 152, 203, 255 } },
	{ B_NAVIGATION_BASE_COLOR, { 0, 0, 229, 255 } },
	{ B_NAVIGATION_PULSE_COLOR, { 0, 0, 0, 255 } },
	{ B_SHINE_COLOR, { 255, 255, 255, 255 } },
	{ B_SHADOW_COLOR, { 0, 0, 0, 255 } },
	{ B_TOOL_TIP_BACKGROUND_COLOR, { 255, 255, 204, 255 } },
	{ B_TOOL_TIP_TEXT_COLOR, { 0, 0, 0, 255 } },
	{ B_WINDOW_TEXT_COLOR, { 0, 0, 0, 255 } },
	{ B_WINDOW_INACTIVE_TAB_COLOR, { 232, 232, 232, 255 } },
	{ B_WINDOW_INACTIVE_TEXT_COLOR, { 80, 80, 80, 255 } },
	{ B_SUCCESS_COLOR, { 0, 255, 0, 255 } },
	{ B_FAILURE_COLOR, { 255, 0, 0, 255 } },
};


rgb_color
ui_color(color_which which)
{
	for (const UIColorEntry& entry : kUIColors) {
		if (entry.which == which)
			return entry.color;
	}
	// A constant without a table entry comes back as black, so the caller gets no sign that it was
	// unknown.
	return make_color(0, 0, 0);
}


static uint8
TintChannel(uint8 value, float tint)
{
	// Below 1 the channel moves towards 255, above 1 towards 0, and 1 leaves it alone: 216 gives
	// 235.5, rounded to 236, at 0.5 and 108 at 1.5.
	float result = tint < 1.0f
		? value + (255 - value) * (1.0f - tint)
		: value * (2.0f - tint);
	if (!(result > 0.0f))
		return 0;
	if (result >= 255.0f)
		return 255;
	return (uint8)(result + 0.5f);
}


rgb_color
tint_color(rgb_color color, float tint)
{
	// NaN fails every comparison and ends up as 1, which keeps the colour; other values are
	// clamped to the range 0 to 2.
	if (!(tint >= 0.0f && tint <= 2.0f))
		tint = tint > 2.0f ? 2.0f : (tint < 0.0f ? 0.0f : 1.0f);
	return make_color(TintChannel(color.red, tint),
		TintChannel(color.green, tint), TintChannel(color.blue, tint),
		color.alpha);
}
