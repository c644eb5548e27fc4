#ifndef _COMPANION_FINDER_H
#define _COMPANION_FINDER_H

#include <string>
#include <vector>

#include <SupportDefs.h>

// Kit-private: finds a file that comes with the programs (the terminal
// stand-in, the display module, icons) among the places added, in the
// order they were added.
//
// A companion is code the process runs or loads, so a place counts only
// when the file and every folder above it belong to the user or to root
// and nobody else may write to any of them: otherwise a neighbour could
// plant a file there. Such a place is skipped as if the file were not
// there, and the path handed back has every link resolved, so what was
// checked is what gets used. A file the user named in an override
// variable, or one found on PATH, is the user's own choice and is taken
// as it stands.
//
// Icons and the font cache need no such check: they are data, which the
// kit reads as untrusted input (sizes, chunks and checksums checked
// before decoding; a font file only handed to FreeType), so a planted
// one can at worst show a wrong picture or font, never run code.
class CompanionFinder {
public:
	// executable: the program whose neighbours are searched; null means
	// the running one.
	CompanionFinder(const char* executable = NULL);

	// When the variable is set and not empty, its value is the only
	// place tried: one who forces a file wants that one or none.
	void AddOverride(const char* variable);
	// A path relative to the executable's folder.
	void AddBesideExecutable(const char* relative);
	// An absolute path, as an installation put it there.
	void AddInstalled(const std::string& path);
	// Each folder on PATH, for a file of this name.
	void AddSearchPath(const char* name);

	// The first place where an entry passes access(mode) and, unless it
	// came from an override or PATH, the check above. B_ENTRY_NOT_FOUND
	// when none does.
	status_t Find(int accessMode, std::string& found) const;

	// Every place in order, trusted or not: for data files, which are
	// parsed as untrusted input and never run.
	std::vector<std::string> Places() const;

	// The places tried, for a message: "a, b, c".
	std::string PlacesLooked() const;

	// Whether path and every folder above it belong to the user or root
	// and can be written by no one else; resolved gets the real path.
	static bool IsTrusted(const std::string& path, std::string* resolved);

private:
	struct Place {
		std::string path;
		bool userChoice;
	};

	std::string fFolder;
	std::vector<Place> fPlaces;
	bool fOverridden;
};

#endif
