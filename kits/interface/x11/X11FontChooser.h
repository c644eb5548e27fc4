#ifndef _X11_FONT_CHOOSER_H
#define _X11_FONT_CHOOSER_H

#include <string>
#include <vector>

#include <DisplayBackend.h>

class X11Backend;

// Gives the kit the desktop's sans-serif font. Asking fontconfig means
// reading its whole configuration, so the answer is remembered in the
// kit's font cache: a start that finds it there uses it at once and
// asks fontconfig again on a thread of its own after the first paint,
// for the next start, when something fontconfig's answer depended on has
// changed since (X11FontSetup). The window keeps the font it was laid
// out with.
class X11FontChooser {
public:
	static void Choose(const DisplayModuleHost* host, X11Backend* backend);

private:
	static std::string _AskFontconfig(std::vector<std::string>& setup);
	static void _Refresh(X11Backend* backend, std::string cached,
		std::string known, std::vector<std::string> setup);
};

#endif
