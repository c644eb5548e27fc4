#include <AppFileInfo.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <Bitmap.h>
#include <BitmapPrivate.h>
#include <CompanionFinder.h>
#include <File.h>
#include <HostPath.h>
#include <IconLoader.h>
#include <Message.h>
#include <NodePrivate.h>
#include <Resources.h>
#include <ResourcesPrivate.h>
#include <TypeConstants.h>

static const char kSignatureName[] = "BEOS:APP_SIG";
static const char kFlagsName[] = "BEOS:APP_FLAGS";
static const char kVersionName[] = "BEOS:APP_VERSION";
static const char kTypesName[] = "BEOS:FILE_TYPES";
static const char kDefaultDataDirs[] = "/usr/local/share:/usr/share";

#ifndef MOSSGATE_INSTALL_DATADIR
#define MOSSGATE_INSTALL_DATADIR "/usr/local/share"
#endif


static uint32
LittleEndian32(const uint8* bytes)
{
	// The casts keep the shifts unsigned: a top byte of 0x80 or more, shifted by 24, would not fit
	// an int. Bytes 01 02 00 00 give 1 + 2 * 256 = 513 whatever the host's byte order.
	return bytes[0] | (uint32)bytes[1] << 8 | (uint32)bytes[2] << 16
		| (uint32)bytes[3] << 24;
}


BAppFileInfo::BAppFileInfo()
	:
	fFile(NULL),
	fResources(new BResources),
	fStatus(B_NO_INIT)
{
}


BAppFileInfo::BAppFileInfo(BFile* file)
	:
	fFile(NULL),
	fResources(new BResources),
	fStatus(B_NO_INIT)
{
	SetTo(file);
}


BAppFileInfo::~BAppFileInfo()
{
	delete fResources;
}


status_t
BAppFileInfo::SetTo(BFile* file)
{
	fFile = NULL;
	fResources->Unset();
	fStatus = BNodeInfo::SetTo(file);
	if (fStatus != B_OK)
		return fStatus;
	fFile = file;
	fStatus = fResources->SetTo(file);
	// A file without resources of this kind is a valid target with nothing in it, so the getters
	// report a missing entry. Other errors stay in fStatus and make each getter fail with them.
	if (fStatus == B_NOT_AN_EXECUTABLE) {
		fResources->Unset();
		fStatus = B_OK;
	}
	return fStatus;
}


status_t
BAppFileInfo::_SetToRunningImage()
{
	fFile = NULL;
	return fStatus = ResourcesPrivate::SetToRunningImage(fResources);
}


status_t
BAppFileInfo::InitCheck() const
{
	return fStatus;
}


status_t
BAppFileInfo::_Find(type_code type, const char* name, const void** data,
	size_t* size) const
{
	if (fStatus != B_OK)
		return fStatus;
	*data = fResources->LoadResource(type, name, size);
	return *data != NULL ? B_OK : B_ENTRY_NOT_FOUND;
}


status_t
BAppFileInfo::GetSignature(char* signature) const
{
	if (signature == NULL)
		return B_BAD_VALUE;
	const void* data;
	size_t size;
	status_t status = _Find(B_MIME_STRING_TYPE, kSignatureName, &data, &size);
	if (status != B_OK)
		return status;
	const char* text = (const char*)data;
	const char* end = (const char*)memchr(text, '\0', size);
	// The text must end inside the resource, must not be empty, and must fit with its NUL into the
	// B_MIME_TYPE_LENGTH bytes that the caller has to provide.
	if (end == NULL || end == text || end - text >= B_MIME_TYPE_LENGTH)
		return B_BAD_DATA;
	memcpy(signature, text, end - text + 1);
	return B_OK;
}


status_t
BAppFileInfo::GetAppFlags(uint32* flags) const
{
	if (flags == NULL)
		return B_BAD_VALUE;
	const void* data;
	size_t size;
	status_t status = _Find(B_APP_FLAGS_TYPE, kFlagsName, &data, &size);
	if (status != B_OK)
		return status;
	if (size != sizeof(uint32))
		return B_BAD_DATA;
	*flags = LittleEndian32((const uint8*)data);
	return B_OK;
}


status_t
BAppFileInfo::GetVersionInfo(version_info* info, version_kind kind) const
{
	if (info == NULL
		|| (kind != B_APP_VERSION_KIND && kind != B_SYSTEM_VERSION_KIND))
		return B_BAD_VALUE;
	const void* data;
	size_t size;
	status_t status = _Find(B_APP_VERSION_TYPE, kVersionName, &data, &size);
	if (status != B_OK)
		return status;
	// The records lie back to back. The application's needs a resource of at least 340 bytes; the
	// system's starts at byte 340 and needs 680.
	size_t start = kind == B_APP_VERSION_KIND ? 0 : kVersionInfoSize;
	if (size < start + kVersionInfoSize)
		return B_BAD_DATA;

	const uint8* record = (const uint8*)data + start;
	version_info found;
	uint32* numbers[] = { &found.major, &found.middle, &found.minor,
		&found.variety, &found.internal };
	for (int i = 0; i < 5; i++)
		*numbers[i] = LittleEndian32(record + 4 * i);
	// The five numbers take bytes 0 to 19 of the record, short_info 20 to 83 and long_info 84 to
	// 339. A stored text may fill its field without a NUL, hence the forced one at the end of
	// both.
	memcpy(found.short_info, record + 20, sizeof(found.short_info));
	memcpy(found.long_info, record + 20 + sizeof(found.short_info),
		sizeof(found.long_info));
	found.short_info[sizeof(found.short_info) - 1] = '\0';
	found.long_info[sizeof(found.long_info) - 1] = '\0';
	*info = found;
	return B_OK;
}


status_t
BAppFileInfo::GetSupportedTypes(BMessage* types) const
{
	if (types == NULL)
		return B_BAD_VALUE;
	const void* data;
	size_t size;
	status_t status = _Find(B_MESSAGE_TYPE, kTypesName, &data, &size);
	if (status != B_OK)
		return status;
	return types->Unflatten((const char*)data, size);
}


// The icon theme's file for relative, in the order searched: beside the
// executable as installed and as built, where the programs were
// configured to be installed, then the desktop's data folders.
static std::vector<std::string>
IconPlaces(const std::string& executable, const std::string& relative)
{
	CompanionFinder finder(executable.c_str());
	finder.AddBesideExecutable(("../share/" + relative).c_str());
	finder.AddBesideExecutable(("share/" + relative).c_str());
	finder.AddInstalled(HostPath::Join(MOSSGATE_INSTALL_DATADIR, relative));

	const char* dataHome = getenv("XDG_DATA_HOME");
	const char* home = getenv("HOME");
	if (dataHome != NULL && dataHome[0] == '/')
		finder.AddInstalled(HostPath::Join(dataHome, relative));
	else if (home != NULL && home[0] == '/')
		finder.AddInstalled(HostPath::Join(home, ".local/share/" + relative));

	const char* dataDirs = getenv("XDG_DATA_DIRS");
	std::string dirs = dataDirs != NULL && dataDirs[0] != '\0' ? dataDirs
		: kDefaultDataDirs;
	for (const std::string& folder : HostPath::SplitList(dirs))
		finder.AddInstalled(HostPath::Join(folder, relative));
	return finder.Places();
}


// The theme's file names for one size of a program's artwork.
static void
IconFilesAt(const std::string& executable, const std::string& name,
	int32 size, std::vector<std::string>& files)
{
	char relative[B_MIME_TYPE_LENGTH + 64];
	snprintf(relative, sizeof(relative), "icons/hicolor/%dx%d/apps/%s.png",
		(int)size, (int)size, name.c_str());
	for (const std::string& path : IconPlaces(executable, relative)) {
		struct stat info;
		if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
			files.push_back(path);
	}
}


// The first file of the given size that loads into a new bitmap.
static BBitmap*
LoadIconAt(const std::string& executable, const std::string& name,
	int32 size, color_space space)
{
	std::vector<std::string> files;
	IconFilesAt(executable, name, size, files);
	for (const std::string& path : files) {
		BBitmap* icon = new BBitmap(BRect(0, 0, size - 1, size - 1), space);
		if (icon->IsValid() && load_png_icon(path.c_str(), icon) == B_OK)
			return icon;
		delete icon;
	}
	return NULL;
}


// An icon drawn at a scale above 1 comes from the larger artwork that is
// installed beside the size asked for: the smallest that covers the
// pixels it is drawn on, so that a 16 pixel icon at 2x is the 32 pixel
// art.
class ArtworkDetails : public BitmapDetailSource {
public:
	ArtworkDetails(const std::string& executable, const std::string& name,
		color_space space)
		: fExecutable(executable), fName(name), fSpace(space) {}

	virtual BBitmap* MakeDetail(int32 width, int32 height)
	{
		int32 side = max_c(width, height);
		for (int32 size : kArtworkSizes) {
			if (size < side)
				continue;
			BBitmap* icon = LoadIconAt(fExecutable, fName, size, fSpace);
			if (icon != NULL)
				return icon;
		}
		return NULL;
	}

private:
	static constexpr int32 kArtworkSizes[] = { 24, 32, 48, 64, 96, 128, 256 };

	std::string fExecutable;
	std::string fName;
	color_space fSpace;
};


status_t
BAppFileInfo::GetIcon(BBitmap* icon, icon_size which) const
{
	if (icon == NULL || (which != B_LARGE_ICON && which != B_MINI_ICON))
		return B_BAD_VALUE;
	std::string executable;
	std::string name;
	status_t status = _IconIdentity(executable, name);
	if (status != B_OK)
		return status;
	std::vector<std::string> files;
	IconFilesAt(executable, name, (int32)which, files);

	// A damaged or mismatched file does not hide one further on.
	status_t firstError = B_ENTRY_NOT_FOUND;
	for (const std::string& path : files) {
		status = load_png_icon(path.c_str(), icon);
		if (status == B_OK) {
			BitmapPrivate::SetDetailSource(icon, new ArtworkDetails(
				executable, name, icon->ColorSpace()));
			return B_OK;
		}
		if (firstError == B_ENTRY_NOT_FOUND)
			firstError = status;
	}
	return firstError;
}


status_t
BAppFileInfo::_IconFiles(int32 size, std::vector<std::string>& files) const
{
	files.clear();
	std::string executable;
	std::string name;
	status_t status = _IconIdentity(executable, name);
	if (status == B_OK)
		IconFilesAt(executable, name, size, files);
	return status;
}


// The executable's real path and the artwork's file name: the signature
// with '/' made '-'.
status_t
BAppFileInfo::_IconIdentity(std::string& executable, std::string& name) const
{
	if (fStatus != B_OK)
		return fStatus;
	char signature[B_MIME_TYPE_LENGTH];
	status_t status = GetSignature(signature);
	if (status != B_OK)
		return status;
	if (fFile == NULL || NodePrivate::Path(fFile) == NULL)
		return B_ENTRY_NOT_FOUND;
	char* resolved = realpath(NodePrivate::Path(fFile), NULL);
	if (resolved == NULL)
		return B_ENTRY_NOT_FOUND;
	executable = resolved;
	free(resolved);
	for (char* c = signature; *c != '\0'; c++) {
		if (*c == '/')
			*c = '-';
	}
	name = signature;
	return B_OK;
}
