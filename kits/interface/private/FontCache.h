#ifndef _FONT_CACHE_H
#define _FONT_CACHE_H

#include <string>

#include <SupportDefs.h>

// Kit-private: the plain font file the desktop chose last time, so that
// a start need not ask fontconfig before its first window shows. It is
// one absolute path in $XDG_CACHE_HOME/mossgate/plain-font (else
// ~/.cache/mossgate/plain-font), in a folder only the user may enter.
// The display module writes it; the kit and the module read it.
class FontCache {
public:
	// The cache file, or empty when there is no folder to keep it in.
	static std::string FilePath();

	// The remembered font file; empty when the cache is missing, damaged,
	// or names anything but a readable regular file by an absolute path.
	static std::string Read();

	// Remembers path, replacing the cache in one step; the folders are
	// made as needed.
	static status_t Write(const char* path);

	// A larger cache file is not read at all.
	static const size_t kMaxFileSize = 4096;

private:
	static std::string _Folder();
	static bool _Usable(const std::string& path);
};

#endif
