#ifndef _APP_FILE_INFO_H
#define _APP_FILE_INFO_H

#include <string>
#include <vector>

#include <Mime.h>
#include <NodeInfo.h>
#include <SupportDefs.h>

class BBitmap;
class BFile;
class BMessage;
class BResources;

enum version_kind {
	B_APP_VERSION_KIND = 0,
	B_SYSTEM_VERSION_KIND = 1,
};

enum {
	B_APPV_DEVELOPMENT = 0,
	B_APPV_ALPHA = 1,
	B_APPV_BETA = 2,
	B_APPV_GAMMA = 3,
	B_APPV_GOLDEN_MASTER = 4,
	B_APPV_FINAL = 5,
};

// Stored as 340 little-endian bytes, the application's record first and
// the system's after it.
struct version_info {
	uint32 major;
	uint32 middle;
	uint32 minor;
	uint32 variety;
	uint32 internal;
	char short_info[64];
	char long_info[256];
};

// An executable's signature, flags, version and supported types, read
// from its resources. A file that is not an executable has none of them
// (each getter fails with B_ENTRY_NOT_FOUND).
class BAppFileInfo : public BNodeInfo {
public:
	static const size_t kVersionInfoSize = 340;

	BAppFileInfo();
	BAppFileInfo(BFile* file);
	virtual ~BAppFileInfo();

	status_t SetTo(BFile* file);
	status_t InitCheck() const;

	status_t GetSignature(char* signature) const;
	status_t GetAppFlags(uint32* flags) const;
	status_t GetVersionInfo(version_info* info, version_kind kind) const;
	status_t GetSupportedTypes(BMessage* types) const;

	// The PNG named after the signature, with '/' made '-', in
	// "icons/hicolor/<N>x<N>/apps/" of: the folder above the executable's
	// folder plus "share", its own folder plus "share", $XDG_DATA_HOME
	// and each of $XDG_DATA_DIRS. B_ENTRY_NOT_FOUND when there is none.
	status_t GetIcon(BBitmap* icon, icon_size which = B_LARGE_ICON) const;

private:
	friend struct AppFileInfoPrivate;

	// The icon theme's files of the program's artwork at one size (size x
	// size pixels), in the order GetIcon tries them.
	status_t _IconFiles(int32 size, std::vector<std::string>& files) const;
	// The running program's own resources, read from its image, not from
	// a file: the signature, flags, version and types answer, the icon
	// does not.
	status_t _SetToRunningImage();

	BAppFileInfo(const BAppFileInfo&);
	BAppFileInfo& operator=(const BAppFileInfo&);

	status_t _IconIdentity(std::string& executable, std::string& name) const;
	status_t _Find(type_code type, const char* name, const void** data,
		size_t* size) const;

	BFile* fFile;
	BResources* fResources;
	status_t fStatus;
};

#endif
