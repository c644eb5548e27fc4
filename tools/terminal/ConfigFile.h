#ifndef CONFIG_FILE_H
#define CONFIG_FILE_H

#include <string>

#include <SupportDefs.h>

// A settings file that chooses what runs (a terminal list, a desktop
// entry, kdeglobals): read only when the one trust rule holds for it, as
// for a companion, since whoever may change it chooses the program.
class ConfigFile {
public:
	// B_OK and the text; B_ENTRY_NOT_FOUND when there is no such file;
	// any other error with the reason in words in refusal.
	static status_t Read(const std::string& path, std::string& text,
		std::string& refusal);
};

#endif
