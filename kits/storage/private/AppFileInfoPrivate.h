#ifndef _APP_FILE_INFO_PRIVATE_H
#define _APP_FILE_INFO_PRIVATE_H

#include <string>
#include <vector>

#include <AppFileInfo.h>

// What the other kits and the tests may ask of a BAppFileInfo beyond its
// public interface.
struct AppFileInfoPrivate {
	static status_t IconFiles(const BAppFileInfo* info, int32 size,
			std::vector<std::string>& files)
		{ return info->_IconFiles(size, files); }
	static status_t SetToRunningImage(BAppFileInfo* info)
		{ return info->_SetToRunningImage(); }
};

#endif
