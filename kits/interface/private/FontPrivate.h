#ifndef _FONT_PRIVATE_H
#define _FONT_PRIVATE_H

#include <Font.h>

// What the canvas may ask of a BFont beyond its public interface.
struct FontPrivate {
	static FontEngine* Engine(const BFont* font)
		{ return font->_Engine(); }
};

#endif
