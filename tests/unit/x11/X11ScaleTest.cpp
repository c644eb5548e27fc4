#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "X11Scale.h"

namespace {

// An _XSETTINGS_SETTINGS property as a settings manager writes it.
class SettingsBlob {
public:
	SettingsBlob(bool bigEndian, uint32 count = 0)
		: fBigEndian(bigEndian), fCount(count)
	{
		fData.push_back(bigEndian ? MSBFirst : LSBFirst);
		fData.insert(fData.end(), 3, 0);
		Card32(7);
		Card32(0);
	}

	SettingsBlob& Integer(const std::string& name, int32 value)
	{
		_Header(0, name);
		Card32((uint32)value);
		return _Counted();
	}

	SettingsBlob& String(const std::string& name, const std::string& value)
	{
		_Header(1, name);
		Card32((uint32)value.size());
		_Padded(value);
		return _Counted();
	}

	SettingsBlob& Color(const std::string& name)
	{
		_Header(2, name);
		fData.insert(fData.end(), 8, 0xff);
		return _Counted();
	}

	// The count as written, which a damaged property may get wrong.
	std::vector<uint8> Bytes(int64 count = -1) const
	{
		std::vector<uint8> bytes = fData;
		uint32 value = count < 0 ? fCount : (uint32)count;
		for (int i = 0; i < 4; i++) {
			bytes[8 + i] = (uint8)(fBigEndian ? value >> (24 - 8 * i)
				: value >> (8 * i));
		}
		return bytes;
	}

	void Card32(uint32 value)
	{
		for (int i = 0; i < 4; i++) {
			fData.push_back((uint8)(fBigEndian ? value >> (24 - 8 * i)
				: value >> (8 * i)));
		}
	}

private:
	void _Header(uint8 type, const std::string& name)
	{
		fData.push_back(type);
		fData.push_back(0);
		uint16 length = (uint16)name.size();
		fData.push_back((uint8)(fBigEndian ? length >> 8 : length));
		fData.push_back((uint8)(fBigEndian ? length : length >> 8));
		_Padded(name);
		Card32(3);
	}

	void _Padded(const std::string& text)
	{
		fData.insert(fData.end(), text.begin(), text.end());
		fData.insert(fData.end(), (4 - text.size() % 4) % 4, 0);
	}

	SettingsBlob& _Counted()
	{
		fCount++;
		return *this;
	}

	bool fBigEndian;
	uint32 fCount;
	std::vector<uint8> fData;
};

float
Dpi(const std::vector<uint8>& bytes)
{
	// A copy of exactly that length, so that a read past it is caught.
	std::vector<uint8> exact(bytes);
	return X11Scale::SettingsDpi(exact.empty() ? NULL : exact.data(),
		exact.size());
}

}


TEST(X11ScaleTest, ScaleComesFromTheDesktopUnlessTheUserSetsIt)
{
	struct {
		float settingsDpi;
		float resourceDpi;
		const char* gdkScale;
		const char* qtScaleFactor;
		float scale;
	} cases[] = {
		{ 0, 0, NULL, NULL, 1 },
		{ 0, 96, NULL, NULL, 1 },
		{ 0, 144, NULL, NULL, 1.5f },
		{ 0, 192, NULL, NULL, 2 },
		{ 0, 120, NULL, NULL, 1.25f },
		// To the nearest quarter: 1.146 and 1.04.
		{ 0, 110, NULL, NULL, 1.25f },
		{ 0, 100, NULL, NULL, 1 },
		// Never below 1, never above 4.
		{ 0, 72, NULL, NULL, 1 },
		{ 0, 1000, NULL, NULL, 4 },
		// The settings manager goes first.
		{ 192, 96, NULL, NULL, 2 },
		{ 96, 192, NULL, NULL, 1 },
		{ 0, 192, "1", NULL, 1 },
		{ 0, 96, NULL, "1.3", 1.25f },
		{ 192, 0, NULL, "1", 1 },
		{ 0, 96, "2", "1.5", 2 },
		{ 0, 96, "", "1.5", 1.5f },
		{ 0, 96, "3 ", NULL, 3 },
		{ 0, 96, "8", NULL, 4 },
		// What is not a positive number is no override.
		{ 0, 144, "two", NULL, 1.5f },
		{ 0, 144, "2x", NULL, 1.5f },
		{ 0, 144, "-2", NULL, 1.5f },
		{ 0, 144, "0", "nan", 1.5f },
		{ 0, 144, "inf", "1e9", 1.5f },
	};
	for (const auto& test : cases) {
		EXPECT_EQ(X11Scale::Choose(test.settingsDpi, test.resourceDpi,
			test.gdkScale, test.qtScaleFactor), test.scale)
			<< test.settingsDpi << " " << test.resourceDpi << " "
			<< (test.gdkScale ? test.gdkScale : "-") << " "
			<< (test.qtScaleFactor ? test.qtScaleFactor : "-");
	}
}


TEST(X11ScaleTest, XftDpiIsFoundAmongTheManagersSettings)
{
	for (bool bigEndian : { false, true }) {
		SCOPED_TRACE(bigEndian ? "MSBFirst" : "LSBFirst");
		SettingsBlob alone(bigEndian);
		alone.Integer("Xft/DPI", 192 * 1024);
		EXPECT_EQ(Dpi(alone.Bytes()), 192);

		SettingsBlob among(bigEndian);
		among.String("Net/ThemeName", "Adwaita").Color("Gtk/Colour")
			.Integer("Xft/Antialias", 1).Integer("Xft/DPI", 147456)
			.String("Gtk/FontName", "Cantarell 11");
		EXPECT_EQ(Dpi(among.Bytes()), 144);

		SettingsBlob unset(bigEndian);
		unset.Integer("Xft/DPI", -1);
		EXPECT_EQ(Dpi(unset.Bytes()), 0);

		SettingsBlob asText(bigEndian);
		asText.String("Xft/DPI", "196608");
		EXPECT_EQ(Dpi(asText.Bytes()), 0);

		SettingsBlob other(bigEndian);
		other.Integer("Xft/DPIX", 196608).Integer("Gdk/WindowScalingFactor", 2);
		EXPECT_EQ(Dpi(other.Bytes()), 0);
	}
}


// The property is another client's: damaged data gives no resolution and
// nothing is read past its end.
TEST(X11ScaleTest, DamagedSettingsGiveNoResolution)
{
	SettingsBlob blob(false);
	blob.String("Net/ThemeName", "Adwaita").Integer("Xft/DPI", 196608);
	std::vector<uint8> whole = blob.Bytes();
	ASSERT_EQ(Dpi(whole), 192);
	for (size_t length = 0; length < whole.size(); length++) {
		std::vector<uint8> cut(whole.begin(), whole.begin() + length);
		EXPECT_EQ(Dpi(cut), 0) << length;
	}

	// More settings counted than there are, or a name or string longer
	// than the property.
	EXPECT_EQ(Dpi(SettingsBlob(false).Bytes(0xffffffff)), 0);
	SettingsBlob longName(false, 1);
	longName.Card32(0xfff00000);
	EXPECT_EQ(Dpi(longName.Bytes()), 0);
	SettingsBlob longString(false);
	longString.String("Net/ThemeName", "x");
	std::vector<uint8> bytes = longString.Bytes();
	bytes[12 + 4 + 16 + 4] = 0xff;
	bytes[12 + 4 + 16 + 7] = 0x7f;
	EXPECT_EQ(Dpi(bytes), 0);

	// A byte order that is neither, and an unknown type.
	std::vector<uint8> order = whole;
	order[0] = 'x';
	EXPECT_EQ(Dpi(order), 0);
	std::vector<uint8> type = whole;
	type[12] = 7;
	EXPECT_EQ(Dpi(type), 0);
}


TEST(X11ScaleTest, XftDpiIsReadFromTheResources)
{
	struct {
		const char* resources;
		float dpi;
	} cases[] = {
		{ "Xft.dpi:\t192\n", 192 },
		{ "Xft.antialias:\t1\nXft.hinting:\t1\nXft.dpi:\t144.5\n", 144.5f },
		{ "*dpi: 120\n", 120 },
		{ "Xft.dpi: 96\nXft.dpi: 192\n", 192 },
		{ "Xft.dpi: abc\n", 0 },
		{ "Xft.dpi: -96\n", 0 },
		{ "Xft.antialias: 1\n", 0 },
		{ "", 0 },
		{ NULL, 0 },
	};
	for (const auto& test : cases) {
		EXPECT_EQ(X11Scale::ResourceDpi(test.resources), test.dpi)
			<< (test.resources ? test.resources : "(none)");
	}
}
