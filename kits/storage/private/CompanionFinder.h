#ifndef _COMPANION_FINDER_H
#define _COMPANION_FINDER_H

#include <string>
#include <vector>

#include <unistd.h>

#include <SupportDefs.h>

// Kit-private: finds a file that comes with the programs (the terminal
// stand-in, the display module, icons) among the places added, in the
// order they were added.
//
// The trust rule. Whatever the programs run, load or take settings from
// that someone else might have put in their way (the companions, an
// administrator's settings file, desktop entries) counts only when:
//
//   the file, and every folder from / down to it, after resolving links,
//   belong to the user or to root and carry no group or other write bit.
//   A folder that belongs to root and has the sticky bit (/tmp,
//   /var/tmp) may be writable by all, since no one can rename or remove
//   an entry there that is not theirs; what lies below it must pass the
//   rule itself. When the name is a link, the folder that holds the link
//   must pass too and the link must be the user's or root's, since
//   whoever may change the link chooses the file.
//
// So /tmp/x/build/tool counts when /tmp/x and /tmp/x/build are the
// user's and not writable by others; a tool another user left in /tmp,
// one in a 0777 folder or in a group-writable one never does. Folders are
// checked from / down: once one is known to be safe, no one else can swap
// what lies below it while the rest is looked at. The terminal stand-in
// (tools/terminal/) applies the same rule to its dialog tool, and one
// table of cases (tests/support/trust-cases) runs through both.
//
// A place that fails the rule is skipped as if the file were not there,
// and the messages that list the places looked in say why and what fixes
// it. The path handed back has every link resolved, so what was checked
// is what gets used. A file the user named in an override variable, or
// one found on PATH, is the user's own choice and is taken as it stands.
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

	// The places tried, for a message: "a, b, c". A place where an entry
	// is but does not count says why and what fixes it: "a (skipped: /x
	// is writable by others; chmod go-w /x), b", and one that does not
	// pass access(accessMode) says so.
	std::string PlacesLooked(int accessMode = F_OK) const;
	// Only the places where an entry is but does not count, listed the
	// same way; empty when there are none.
	std::string Discounted(int accessMode = F_OK) const;

	// Why a file does not pass the rule: the first entry from / down that
	// fails it ("/tmp/x is writable by others", "/srv/tool is owned by
	// user 1001") and what fixes that ("chmod go-w /tmp/x"). Both are
	// empty when the file is not there, or is not a plain file.
	struct Refusal {
		std::string reason;
		std::string fix;

		// "reason; fix", as the place lists show it.
		std::string Text() const;
	};

	// Whether path passes the trust rule above; resolved gets the real
	// path, refusal why it does not.
	static bool IsTrusted(const std::string& path, std::string* resolved,
		Refusal* refusal = NULL);

private:
	struct Place {
		std::string path;
		bool userChoice;
	};

	static std::string _WhyNot(const Place& place, int accessMode);

	std::string fFolder;
	std::vector<Place> fPlaces;
	bool fOverridden;
};

#endif
