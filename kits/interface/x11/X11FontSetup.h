#ifndef _X11_FONT_SETUP_H
#define _X11_FONT_SETUP_H

#include <set>
#include <string>
#include <vector>

// What fontconfig's choice of the plain font depended on, kept beside
// the font cache (plain-font.setup): the font it chose, the environment
// that steers fontconfig, and each of its configuration files (with the
// folder they lie in), font folders and cache folders, and the places of
// the user's own configuration, by modification time (or as missing). A start whose record still holds asks fontconfig
// nothing: a font installed or removed, a configuration file edited or
// added, fc-cache run, changes one of these times.
class X11FontSetup {
public:
	// Whether the record names font and every time in it still holds.
	static bool Unchanged(const std::string& font);
	// Records what a choice of font depended on; paths are what
	// fontconfig reported for it.
	static void Write(const std::string& font,
		const std::vector<std::string>& paths);

private:
	static std::string _FilePath();
	static std::set<std::string> _Watched(
		const std::vector<std::string>& paths);
	static std::string _Record(const std::string& font,
		const std::set<std::string>& watched);
	static std::string _State(const std::string& path);
};

#endif
