#include "AppVersion.h"

#include <File.h>


status_t
AppVersion::Read(const entry_ref& executable, BString& text)
{
	BFile file;
	status_t status = file.SetTo(&executable, B_READ_ONLY);
	version_info version;
	if (status == B_OK) {
		BAppFileInfo appFileInfo(&file);
		status = appFileInfo.GetVersionInfo(&version, B_APP_VERSION_KIND);
	}
	if (status == B_OK)
		Format(version, text);
	return status;
}


void
AppVersion::Format(const version_info& version, BString& text)
{
	text.Truncate(0);
	text << version.major << "." << version.middle;
	if (version.minor != 0)
		text << "." << version.minor;
}
