/*
 * Checks what BAppFileInfo reads from an executable: its signature, flags, versions and supported
 * types, and the icon found in icon theme folders by the signature. The expected values come from
 * the definition behind sample::Executable. The icon tests copy that program into a fresh prefix,
 * since the places searched depend on where the executable lies, and point the XDG variables into
 * the same prefix. Environment objects put those variables back afterwards, so they have to exist
 * before the first setenv.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <AppFileInfo.h>
#include <Bitmap.h>
#include <Entry.h>
#include <File.h>
#include <IconLoader.h>
#include <Message.h>
#include <NodeInfo.h>

#include "../rsrc/SampleExecutable.h"
#include "PngWriter.h"
#include "TestFolder.h"
#include "TestShell.h"
#include "CaseName.h"

namespace {

// The signature with its slash turned into a dash, plus the suffix:
// application/x-vnd.mossgate-sample gives this name. It has to follow the signature in
// sample::kDefinition.
const char kIconName[] = "application-x-vnd.mossgate-sample.png";


// A square icon of one opaque colour, in folders made as needed.
bool
WriteIcon(const std::string& path, int side, rgb_color color)
{
	std::filesystem::create_directories(
		std::filesystem::path(path).parent_path());
	// Four bytes a pixel, all 255 at first; the loop sets only the three colours, so the fourth,
	// the alpha, stays opaque. A side of 16 takes 1024 bytes.
	std::vector<uint8> pixels((size_t)side * side * 4, 255);
	for (size_t pixel = 0; pixel < (size_t)side * side; pixel++) {
		pixels[4 * pixel] = color.red;
		pixels[4 * pixel + 1] = color.green;
		pixels[4 * pixel + 2] = color.blue;
	}
	return WritePng(path, side, side, pixels);
}


// Remembers an environment variable when made and restores it when destroyed, also when a failed
// assertion leaves the test early. It changes nothing itself; the test calls setenv after making
// it.
class Environment {
public:
	Environment(const char* name)
		:
		fName(name)
	{
		const char* value = getenv(name);
		// Unset and empty are kept apart, as the destructor must remove a variable that was not
		// there rather than set it to an empty string.
		fSaved = value != NULL;
		fValue = value != NULL ? value : "";
	}

	~Environment()
	{
		if (fSaved)
			setenv(fName, fValue.c_str(), 1);
		else
			unsetenv(fName);
	}

private:
	// Only the pointer is kept, so the name must outlive the object; the callers pass literals.
	const char* fName;
	bool fSaved;
	std::string fValue;
};


TEST(BAppFileInfoTest, ReadsSignatureFlagsVersionsAndTypes)
{
	const std::string& executable = sample::Executable();
	ASSERT_FALSE(executable.empty());
	BFile file(executable.c_str(), B_READ_ONLY);
	BAppFileInfo info(&file);
	ASSERT_EQ(info.InitCheck(), B_OK);

	char signature[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(info.GetSignature(signature), B_OK);
	EXPECT_STREQ(signature, "application/x-vnd.mossgate-sample");
	uint32 flags = 0;
	ASSERT_EQ(info.GetAppFlags(&flags), B_OK);
	EXPECT_EQ(flags, 1u);

	version_info version;
	ASSERT_EQ(info.GetVersionInfo(&version, B_APP_VERSION_KIND), B_OK);
	EXPECT_EQ(version.major, 1u);
	EXPECT_EQ(version.middle, 2u);
	EXPECT_EQ(version.minor, 3u);
	EXPECT_EQ(version.variety, (uint32)B_APPV_FINAL);
	EXPECT_EQ(version.internal, 4u);
	EXPECT_STREQ(version.short_info, "Sample");
	EXPECT_STREQ(version.long_info, "Sample, a test program");
	// The same struct still holds 1.2.3 from the call before, so the zeros and empty strings below
	// show that this call filled it in.
	ASSERT_EQ(info.GetVersionInfo(&version, B_SYSTEM_VERSION_KIND), B_OK);
	EXPECT_EQ(version.major + version.middle + version.minor
		+ version.variety + version.internal, 0u);
	EXPECT_STREQ(version.short_info, "");
	EXPECT_STREQ(version.long_info, "");

	BMessage types;
	ASSERT_EQ(info.GetSupportedTypes(&types), B_OK);
	EXPECT_EQ(types.what, 0u);
	const char* type = NULL;
	ASSERT_EQ(types.FindString("types", &type), B_OK);
	EXPECT_STREQ(type, "application/x-vnd.Be.URL.sample");
	// Index 1 is the second string; the definition has just one.
	EXPECT_FALSE(types.HasString("types", 1));
}


TEST(BAppFileInfoTest, FilesWithoutResourcesHaveNothing)
{
	TestFolder folder;
	ASSERT_TRUE(WriteFile(folder / "script", "#!/bin/sh\n"));
	// One file that is no executable and one real program without the sample's resources. Both can
	// be opened, so InitCheck succeeds and only the single getters report that nothing is there.
	const std::string paths[] = { folder / "script", "/bin/true" };
	for (const std::string& path : paths) {
		SCOPED_TRACE(path);
		BFile file(path.c_str(), B_READ_ONLY);
		BAppFileInfo info(&file);
		ASSERT_EQ(info.InitCheck(), B_OK);
		char signature[B_MIME_TYPE_LENGTH];
		EXPECT_EQ(info.GetSignature(signature), B_ENTRY_NOT_FOUND);
		uint32 flags;
		EXPECT_EQ(info.GetAppFlags(&flags), B_ENTRY_NOT_FOUND);
		version_info version;
		EXPECT_EQ(info.GetVersionInfo(&version, B_APP_VERSION_KIND),
			B_ENTRY_NOT_FOUND);
	}
	BFile missing((folder / "none").c_str(), B_READ_ONLY);
	EXPECT_EQ(BAppFileInfo(&missing).InitCheck(), B_ENTRY_NOT_FOUND);
}


// Where an icon is put, relative to a prefix P holding P/bin/sample, and
// whether it is the one found.
struct IconCase {
	const char* name;
	// A printf pattern that takes the icon's side twice, relative to the prefix; NULL means that
	// no icon is written.
	const char* folder;
	status_t status;
};

// SecondDataDir needs the search to go on past data-a, which is never made. WrongSize climbs out
// of the asked size's folder again: for 16 it ends in share/icons/hicolor/48x48/apps, where an
// icon of 16 must not be found.
const IconCase kIconCases[] = {
	{ "InstallPrefix", "share/icons/hicolor/%dx%d/apps", B_OK },
	{ "BuildTree", "bin/share/icons/hicolor/%dx%d/apps", B_OK },
	{ "DataHome", "data-home/icons/hicolor/%dx%d/apps", B_OK },
	{ "SecondDataDir", "data-b/icons/hicolor/%dx%d/apps", B_OK },
	{ "WrongSize", "share/icons/hicolor/%dx%d/apps/../../48x48/apps",
		B_ENTRY_NOT_FOUND },
	{ "Nowhere", NULL, B_ENTRY_NOT_FOUND },
};


// Named, not dumped byte by byte, in the test list.
void
PrintTo(const IconCase& test, std::ostream* out)
{
	*out << test.name;
}


// The members save both variables before the test body runs and restore them after it, so one
// case's folders don't leak into the next.
class BAppFileInfoIconTest : public testing::TestWithParam<IconCase> {
protected:
	BAppFileInfoIconTest()
		:
		fDataHome("XDG_DATA_HOME"),
		fDataDirs("XDG_DATA_DIRS")
	{
	}

	Environment fDataHome;
	Environment fDataDirs;
};


TEST_P(BAppFileInfoIconTest, FindsTheIconOfTheSignature)
{
	const IconCase& test = GetParam();
	const std::string& built = sample::Executable();
	ASSERT_FALSE(built.empty());
	TestFolder prefix;
	std::string executable = prefix / "bin/sample";
	std::filesystem::create_directories(prefix / "bin");
	std::filesystem::copy_file(built, executable);
	// Both variables are set for each case, also where the icon lies elsewhere, so that the result
	// doesn't depend on the data folders of the user running the test.
	setenv("XDG_DATA_HOME", (prefix / "data-home").c_str(), 1);
	setenv("XDG_DATA_DIRS", (prefix / "data-a:" + prefix / "data-b").c_str(),
		1);

	const rgb_color color = make_color(0, 0, 255);
	// The enum's values are the sides in pixels, 16 and 32, and so serve as sizes, as folder names
	// and for the bitmap.
	for (icon_size which : { B_MINI_ICON, B_LARGE_ICON }) {
		SCOPED_TRACE(which);
		char folder[256];
		if (test.folder != NULL) {
			snprintf(folder, sizeof(folder), test.folder, which, which);
			ASSERT_TRUE(WriteIcon(prefix / folder + "/" + kIconName, which,
				color));
		}
		BBitmap icon(BRect(0, 0, which - 1, which - 1), B_CMAP8);
		// Filled with the transparent index first, so that a failed GetIcon can be seen to leave
		// the pixels alone.
		memset(icon.Bits(), B_TRANSPARENT_MAGIC_CMAP8, icon.BitsLength());
		BFile file(executable.c_str(), B_READ_ONLY);
		BAppFileInfo info(&file);
		ASSERT_EQ(info.GetIcon(&icon, which), test.status);
		uint8 expected = test.status == B_OK ? index_for_color(color)
			: (uint8)B_TRANSPARENT_MAGIC_CMAP8;
		EXPECT_EQ(((uint8*)icon.Bits())[0], expected);
		// The last pixel of the last row. Rows may be padded, so the row offset comes from
		// BytesPerRow and not from the width.
		EXPECT_EQ(((uint8*)icon.Bits())[icon.BytesPerRow() * (which - 1)
			+ which - 1], expected);

		// The desktop's view of the same file agrees.
		entry_ref ref;
		ASSERT_EQ(get_ref_for_path(executable.c_str(), &ref), B_OK);
		BBitmap tracker(BRect(0, 0, which - 1, which - 1), B_CMAP8);
		EXPECT_EQ(BNodeInfo::GetTrackerIcon(&ref, &tracker, which),
			test.status);
	}
}


INSTANTIATE_TEST_SUITE_P(Cases, BAppFileInfoIconTest,
	testing::ValuesIn(kIconCases),
	CaseName<IconCase>);


// The install prefix comes before the data folders, and a damaged file
// does not hide a good one further on.
TEST(BAppFileInfoIconOrderTest, FirstGoodIconWins)
{
	Environment dataHome("XDG_DATA_HOME");
	Environment dataDirs("XDG_DATA_DIRS");
	const std::string& built = sample::Executable();
	ASSERT_FALSE(built.empty());
	TestFolder prefix;
	std::filesystem::create_directories(prefix / "bin");
	std::filesystem::copy_file(built, prefix / "bin/sample");
	setenv("XDG_DATA_HOME", (prefix / "home").c_str(), 1);
	setenv("XDG_DATA_DIRS", (prefix / "dirs").c_str(), 1);
	// The slash operator binds before the plus, so the folder is joined first and this text is
	// then appended; hence its leading slash.
	const char* apps = "/icons/hicolor/16x16/apps/";
	ASSERT_TRUE(WriteIcon(prefix / "home" + apps + kIconName, 16,
		make_color(255, 0, 0)));
	ASSERT_TRUE(WriteIcon(prefix / "dirs" + apps + kIconName, 16,
		make_color(0, 255, 0)));
	std::filesystem::create_directories(prefix / "share" + apps);
	ASSERT_TRUE(WriteFile(prefix / "share" + apps + kIconName,
		"not a png"));

	BFile file((prefix / "bin/sample").c_str(), B_READ_ONLY);
	BAppFileInfo info(&file);
	BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(info.GetIcon(&icon, B_MINI_ICON), B_OK);
	// Red is from home: the damaged file under share was passed over, and home came before the
	// green icon under dirs.
	EXPECT_EQ(((uint8*)icon.Bits())[0], index_for_color(make_color(255, 0, 0)));

	ASSERT_TRUE(WriteIcon(prefix / "share" + apps + kIconName, 16,
		make_color(0, 0, 0)));
	// The same info object now finds the repaired file, so the earlier result must not be
	// remembered. Black shows that share comes before home.
	ASSERT_EQ(info.GetIcon(&icon, B_MINI_ICON), B_OK);
	EXPECT_EQ(((uint8*)icon.Bits())[0], index_for_color(make_color(0, 0, 0)));

	// Only damaged files: their error, not "none found".
	std::filesystem::remove_all(prefix / "home");
	std::filesystem::remove_all(prefix / "dirs");
	ASSERT_TRUE(WriteFile(prefix / "share" + apps + kIconName, "bad"));
	EXPECT_EQ(info.GetIcon(&icon, B_MINI_ICON), B_BAD_DATA);
	// Neither a side other than 16 or 32 nor a missing bitmap gets as far as reporting the damaged
	// file.
	EXPECT_EQ(info.GetIcon(&icon, (icon_size)20), B_BAD_VALUE);
	EXPECT_EQ(info.GetIcon(NULL, B_MINI_ICON), B_BAD_VALUE);
}

}
