#ifndef _FONT_ENGINE_H
#define _FONT_ENGINE_H

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <Font.h>

// Kit-private: one font file read with FreeType, opened on first use.
// Without a usable file the metrics are a fixed-width estimate and
// nothing is drawn. All calls may come from any thread.
struct GlyphImage {
	int32 width;
	int32 height;
	int32 left;
	int32 top;
	std::vector<uint8> coverage;
};

class FontEngine {
public:
	// A null path picks the file from the candidates, in order.
	FontEngine(const char* path, const char* const* candidates = NULL);
	~FontEngine();

	status_t SetPath(const char* path);
	std::string Path();
	bool HasFace();

	float StringWidth(const char* string, int32 length, float size);
	void GetHeight(float size, font_height* height);

	typedef std::function<void(const GlyphImage& glyph, int32 x, int32 y)>
		GlyphSink;
	// Calls the sink for each visible glyph with the position of its
	// bitmap's top-left pixel, the baseline starting at (x, y); returns
	// the string's width.
	float RenderString(const char* string, int32 length, float size, float x,
		float y, const GlyphSink& sink);

	static const float kFallbackAdvance;

	struct Face;

private:
	bool _Open();
	int32 _AdvanceUnits(uint32 codePoint);
	const GlyphImage* _Glyph(uint32 codePoint, float size);

	std::mutex fLock;
	std::string fPath;
	std::vector<std::string> fCandidates;
	bool fTried;
	Face* fFace;
	int32 fAsciiAdvance[128];
	std::unordered_map<uint32, int32> fAdvances;
	std::unordered_map<uint64, GlyphImage> fGlyphs;
};

FontEngine* font_engine(BFont::family_id family);

// Replaces the plain family's file (the display module does this once it
// knows the desktop's font). The file must open, else nothing changes.
status_t set_plain_font_file(const char* path);

#endif
