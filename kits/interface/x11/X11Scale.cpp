#include "X11Scale.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const float kUnitDpi = 96.0f;
static const float kMinScale = 1.0f;
static const float kMaxScale = 4.0f;
// A settings manager's property is a few kilobytes; more is not read.
static const long kMaxSettingsWords = 64 * 1024;


float
X11Scale::Read(Display* display, int screen)
{
	float settingsDpi = _SettingsDpi(display, screen);
	float resourceDpi = settingsDpi > 0.0f ? 0.0f
		: ResourceDpi(XResourceManagerString(display));
	return Choose(settingsDpi, resourceDpi, getenv("GDK_SCALE"),
		getenv("QT_SCALE_FACTOR"));
}


// The desktop's own 1x is 96 dpi; a setting below that is a smaller font,
// not a smaller window, and keeps the window at 1x.
float
X11Scale::Choose(float settingsDpi, float resourceDpi, const char* gdkScale,
	const char* qtScaleFactor)
{
	float scale = 1.0f;
	if (settingsDpi > 0.0f)
		scale = settingsDpi / kUnitDpi;
	else if (resourceDpi > 0.0f)
		scale = resourceDpi / kUnitDpi;
	float gdk = _Number(gdkScale);
	float qt = _Number(qtScaleFactor);
	if (gdk > 0.0f)
		scale = gdk;
	else if (qt > 0.0f)
		scale = qt;
	scale = floorf(scale * 4.0f + 0.5f) / 4.0f;
	return scale < kMinScale ? kMinScale : scale > kMaxScale ? kMaxScale : scale;
}


// A finite positive number and nothing after it but blanks.
float
X11Scale::_Number(const char* text)
{
	if (text == NULL || text[0] == '\0')
		return 0.0f;
	char* end = NULL;
	double value = strtod(text, &end);
	while (end != NULL && (*end == ' ' || *end == '\t'))
		end++;
	if (end == text || end == NULL || *end != '\0' || !(value > 0.0)
		|| !isfinite(value) || value > 1e6)
		return 0.0f;
	return (float)value;
}


static uint32
ReadCard32(const uint8* bytes, bool bigEndian)
{
	if (bigEndian) {
		return ((uint32)bytes[0] << 24) | ((uint32)bytes[1] << 16)
			| ((uint32)bytes[2] << 8) | bytes[3];
	}
	return ((uint32)bytes[3] << 24) | ((uint32)bytes[2] << 16)
		| ((uint32)bytes[1] << 8) | bytes[0];
}


static uint16
ReadCard16(const uint8* bytes, bool bigEndian)
{
	return bigEndian ? (uint16)((bytes[0] << 8) | bytes[1])
		: (uint16)((bytes[1] << 8) | bytes[0]);
}


static size_t
Padded(size_t length)
{
	return (length + 3) & ~(size_t)3;
}


// The property: a byte order (MSBFirst or LSBFirst), 3 unused bytes, a
// serial and the count of settings; then each setting: its type (0 an
// integer, 1 a string, 2 a colour), an unused byte, the name's length,
// the name padded to 4 bytes, the serial of its last change, and its
// value: 4 bytes, a length and the padded bytes, or 4 16-bit channels.
float
X11Scale::SettingsDpi(const uint8* data, size_t length)
{
	if (data == NULL || length < 12 || (data[0] != LSBFirst
			&& data[0] != MSBFirst))
		return 0.0f;
	bool bigEndian = data[0] == MSBFirst;
	uint32 count = ReadCard32(data + 8, bigEndian);
	size_t offset = 12;
	for (uint32 index = 0; index < count; index++) {
		if (length - offset < 4)
			return 0.0f;
		uint8 type = data[offset];
		size_t nameLength = ReadCard16(data + offset + 2, bigEndian);
		size_t nameOffset = offset + 4;
		if (length - nameOffset < Padded(nameLength) + 4)
			return 0.0f;
		size_t valueOffset = nameOffset + Padded(nameLength) + 4;
		size_t valueLength;
		switch (type) {
			case 0:
				valueLength = 4;
				break;
			case 1:
				if (length - valueOffset < 4)
					return 0.0f;
				valueLength = 4 + Padded(ReadCard32(data + valueOffset,
					bigEndian));
				break;
			case 2:
				valueLength = 8;
				break;
			default:
				return 0.0f;
		}
		if (length - valueOffset < valueLength)
			return 0.0f;
		if (type == 0 && nameLength == 7
			&& memcmp(data + nameOffset, "Xft/DPI", 7) == 0) {
			int32 value = (int32)ReadCard32(data + valueOffset, bigEndian);
			return value > 0 ? value / 1024.0f : 0.0f;
		}
		offset = valueOffset + valueLength;
	}
	return 0.0f;
}


float
X11Scale::ResourceDpi(const char* resources)
{
	if (resources == NULL || resources[0] == '\0')
		return 0.0f;
	XrmInitialize();
	XrmDatabase database = XrmGetStringDatabase(resources);
	if (database == NULL)
		return 0.0f;
	char* type = NULL;
	XrmValue value;
	float dpi = 0.0f;
	if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value)
		&& value.addr != NULL) {
		dpi = _Number(value.addr);
	}
	XrmDestroyDatabase(database);
	return dpi;
}


// The manager owns the selection _XSETTINGS_S<screen> and keeps its
// settings on the owner window; no owner, no settings.
float
X11Scale::_SettingsDpi(Display* display, int screen)
{
	char selectionName[32];
	snprintf(selectionName, sizeof(selectionName), "_XSETTINGS_S%d", screen);
	char* names[2] = { selectionName, (char*)"_XSETTINGS_SETTINGS" };
	Atom atoms[2];
	if (!XInternAtoms(display, names, 2, False, atoms))
		return 0.0f;
	Window owner = XGetSelectionOwner(display, atoms[0]);
	if (owner == None)
		return 0.0f;
	Atom type = None;
	int format = 0;
	unsigned long count = 0;
	unsigned long after = 0;
	unsigned char* data = NULL;
	float dpi = 0.0f;
	if (XGetWindowProperty(display, owner, atoms[1], 0, kMaxSettingsWords,
			False, atoms[1], &type, &format, &count, &after, &data) == Success
		&& type == atoms[1] && format == 8 && data != NULL)
		dpi = SettingsDpi(data, count);
	if (data != NULL)
		XFree(data);
	return dpi;
}
