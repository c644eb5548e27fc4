#include <FontEngine.h>

#include <fcntl.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <FontCache.h>
#include <UTF8.h>

// Width of one code point as a share of the size when no file could be opened: ten characters at
// size 12 measure 72.
const float FontEngine::kFallbackAdvance = 0.6f;

// When this many bitmaps are held the whole cache is emptied; there is no order of use to evict
// by.
static const size_t kMaxCachedGlyphs = 4096;
// Glyph bitmaps beyond this many pixels a side are not drawn at all.
static const float kMaxRenderSize = 512.0f;

static const char* const kPlainCandidates[] = {
	"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
	"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
	"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
	"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
	"/usr/share/fonts/opentype/noto/NotoSans-Regular.ttf",
	"/usr/share/fonts/truetype/freefont/FreeSans.ttf",
	"/usr/share/fonts/dejavu/DejaVuSans.ttf",
	NULL
};

static const char* const kBoldCandidates[] = {
	"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
	"/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
	"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
	"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
	"/usr/share/fonts/opentype/noto/NotoSans-Bold.ttf",
	"/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
	"/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
	NULL
};

static const char* const kFixedCandidates[] = {
	"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
	"/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
	"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
	"/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf",
	"/usr/share/fonts/truetype/freefont/FreeMono.ttf",
	"/usr/share/fonts/dejavu/DejaVuSansMono.ttf",
	NULL
};


struct FontEngine::Face {
	FT_Library library;
	FT_Face face;
	FT_F26Dot6 charSize;
	// The file's bytes, mapped as FreeType maps a file it opens itself.
	void* file;
	size_t fileSize;
};


static void
CloseFace(FontEngine::Face* face)
{
	FT_Done_Face(face->face);
	FT_Done_FreeType(face->library);
	munmap(face->file, face->fileSize);
	delete face;
}


// The file is opened here rather than by FreeType, which would wait in
// open() for a writer if a pipe stood at the path; only a regular file
// is mapped.
static void*
MapFontFile(const char* path, size_t& size)
{
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return NULL;
	struct stat info;
	void* mapping = NULL;
	if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0
		&& (uint64)info.st_size <= SIZE_MAX) {
		size = (size_t)info.st_size;
		mapping = mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0);
		if (mapping == MAP_FAILED)
			mapping = NULL;
	}
	close(fd);
	return mapping;
}


FontEngine::FontEngine(const char* path, const char* const* candidates)
	:
	fTried(false),
	fFace(NULL)
{
	if (path != NULL)
		fPath = path;
	for (; candidates != NULL && *candidates != NULL; candidates++)
		fCandidates.push_back(*candidates);
	// -1 marks an advance not looked up yet, since 0 is a valid result.
	for (int32& advance : fAsciiAdvance)
		advance = -1;
}


FontEngine::~FontEngine()
{
	if (fFace != NULL)
		CloseFace(fFace);
}


static FontEngine::Face*
OpenFace(const char* path)
{
	size_t size;
	void* file = MapFontFile(path, size);
	if (file == NULL)
		return NULL;
	FT_Library library;
	if (FT_Init_FreeType(&library) != 0) {
		munmap(file, size);
		return NULL;
	}
	FT_Face face;
	if (FT_New_Memory_Face(library, (const FT_Byte*)file, (FT_Long)size, 0,
			&face) != 0) {
		FT_Done_FreeType(library);
		munmap(file, size);
		return NULL;
	}
	FontEngine::Face* opened = new FontEngine::Face{ library, face, 0, file,
		size };
	if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
		CloseFace(opened);
		return NULL;
	}
	return opened;
}


status_t
FontEngine::SetPath(const char* path)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	{
		// The file in use already keeps its glyphs.
		std::lock_guard<std::mutex> guard(fLock);
		if (fFace != NULL && fPath == path)
			return B_OK;
	}
	Face* face = OpenFace(path);
	if (face == NULL)
		return access(path, R_OK) == 0 ? B_BAD_DATA : B_ENTRY_NOT_FOUND;

	std::lock_guard<std::mutex> guard(fLock);
	if (fFace != NULL)
		CloseFace(fFace);
	fFace = face;
	fPath = path;
	fTried = true;
	for (int32& advance : fAsciiAdvance)
		advance = -1;
	fAdvances.clear();
	fGlyphs.clear();
	return B_OK;
}


std::string
FontEngine::Path()
{
	std::lock_guard<std::mutex> guard(fLock);
	_Open();
	return fFace != NULL ? fPath : std::string();
}


bool
FontEngine::HasFace()
{
	std::lock_guard<std::mutex> guard(fLock);
	return _Open();
}


// Tries once only; a failure is remembered, so missing fonts do not cost a search on every call. A
// path that was set is the only one tried, with no fall back to the candidates. Otherwise the
// first candidate that opens wins and becomes fPath.
bool
FontEngine::_Open()
{
	if (fTried)
		return fFace != NULL;
	fTried = true;
	if (!fPath.empty()) {
		fFace = OpenFace(fPath.c_str());
		return fFace != NULL;
	}
	for (const std::string& candidate : fCandidates) {
		if (access(candidate.c_str(), R_OK) != 0)
			continue;
		fFace = OpenFace(candidate.c_str());
		if (fFace != NULL) {
			fPath = candidate;
			return true;
		}
	}
	return false;
}


// Advances are kept in font units, so one cache serves every size.
int32
FontEngine::_AdvanceUnits(uint32 codePoint)
{
	if (codePoint < 128 && fAsciiAdvance[codePoint] >= 0)
		return fAsciiAdvance[codePoint];
	if (codePoint >= 128) {
		auto found = fAdvances.find(codePoint);
		if (found != fAdvances.end())
			return found->second;
	}

	// A character the font lacks gives glyph 0, the font's missing-glyph shape, and takes that
	// glyph's advance.
	FT_UInt glyph = FT_Get_Char_Index(fFace->face, codePoint);
	FT_Fixed advance = 0;
	if (FT_Get_Advance(fFace->face, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
		advance = 0;
	// Failed and negative advances are stored as 0, so they are not looked up again.
	int32 units = advance > 0 && advance < INT32_MAX ? (int32)advance : 0;
	if (codePoint < 128)
		fAsciiAdvance[codePoint] = units;
	else
		fAdvances[codePoint] = units;
	return units;
}


float
FontEngine::StringWidth(const char* string, int32 length, float size)
{
	if (string == NULL || length <= 0)
		return 0.0f;
	std::lock_guard<std::mutex> guard(fLock);
	bool hasFace = _Open();
	int64 units = 0;
	int32 count = 0;
	for (int32 offset = 0; offset < length;) {
		// Moves offset past the bytes it has read, which is what ends the loop.
		uint32 codePoint = next_code_point(string, length, &offset);
		if (hasFace)
			units += _AdvanceUnits(codePoint);
		count++;
	}
	if (!hasFace)
		return count * size * kFallbackAdvance;
	// The units are summed as integers and scaled once, so no rounding error builds up along the
	// string: 6000 units at size 12 with 1000 units per em give 72.
	return (float)((double)units * size / fFace->face->units_per_EM);
}


void
FontEngine::GetHeight(float size, font_height* height)
{
	if (height == NULL)
		return;
	std::lock_guard<std::mutex> guard(fLock);
	if (!_Open()) {
		height->ascent = size * 0.8f;
		height->descent = size * 0.2f;
		height->leading = 0.0f;
		return;
	}
	FT_Face face = fFace->face;
	float scale = size / face->units_per_EM;
	height->ascent = face->ascender * scale;
	// FreeType's descender is negative below the baseline, so it is negated here and added in the
	// gap. With 1000 units per em, ascender 800, descender -200 and height 1100, size 10 gives
	// ascent 8, descent 2 and leading 1.
	height->descent = -face->descender * scale;
	float gap = (face->height - face->ascender + face->descender) * scale;
	height->leading = gap > 0.0f ? gap : 0.0f;
}


static void
CopyBitmap(const FT_Bitmap& bitmap, GlyphImage& image)
{
	image.width = (int32)bitmap.width;
	image.height = (int32)bitmap.rows;
	// Rows are stored without padding, width bytes each, whatever the source pitch.
	image.coverage.assign((size_t)image.width * image.height, 0);
	int32 pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
	for (int32 y = 0; y < image.height; y++) {
		const uint8* row = bitmap.buffer + (size_t)y * pitch;
		uint8* target = image.coverage.data() + (size_t)y * image.width;
		for (int32 x = 0; x < image.width; x++) {
			// One-bit rows hold the leftmost pixel in the highest bit: x = 10 reads byte 1 with
			// mask 0x20. Set bits become full coverage.
			if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
				target[x] = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
			else
				target[x] = row[x];
		}
	}
}


// The bitmap of one code point at one size, or NULL if it cannot be rendered. The result points
// into the cache, so it holds only until the next call or a change of file, and only under the
// lock.
const GlyphImage*
FontEngine::_Glyph(uint32 codePoint, float size)
{
	// Rounded half away from zero, as lroundf would, without the maths
	// library: the sum is exact in double precision.
	float units = size * 64.0f;
	FT_F26Dot6 charSize = (FT_F26Dot6)((double)units
		+ (units >= 0 ? 0.5 : -0.5));
	// Size 12 is 768 in 64ths, so 'A' at that size is 768 in the upper half and 65 in the lower.
	uint64 key = ((uint64)charSize << 32) | codePoint;
	auto found = fGlyphs.find(key);
	if (found != fGlyphs.end())
		return &found->second;

	FT_Face face = fFace->face;
	if (fFace->charSize != charSize) {
		// At 72 dots per inch a point is one pixel, so sizes are in pixels.
		if (FT_Set_Char_Size(face, 0, charSize, 72, 72) != 0)
			return NULL;
		fFace->charSize = charSize;
	}
	FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
	if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
		return NULL;
	FT_GlyphSlot slot = face->glyph;
	if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY
		&& slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
		return NULL;

	// Must come before the new entry is made, or the reference to it would be lost.
	if (fGlyphs.size() >= kMaxCachedGlyphs)
		fGlyphs.clear();
	GlyphImage& image = fGlyphs[key];
	CopyBitmap(slot->bitmap, image);
	image.left = slot->bitmap_left;
	image.top = slot->bitmap_top;
	return &image;
}


float
FontEngine::RenderString(const char* string, int32 length, float size,
	float x, float y, const GlyphSink& sink)
{
	if (string == NULL || length <= 0)
		return 0.0f;
	std::lock_guard<std::mutex> guard(fLock);
	if (!_Open())
		return 0.0f;
	bool visible = size >= 1.0f && size <= kMaxRenderSize
		&& fabsf(x) < 1e7f && fabsf(y) < 1e7f;
	// Each glyph goes where StringWidth() puts the text before it: the
	// advances are summed in font units and scaled once, as a float sum
	// would drift from it by pixels within a few thousand glyphs.
	double scale = (double)size / fFace->face->units_per_EM;
	int32 baseline = (int32)floorf(y + 0.5f);
	int64 units = 0;
	for (int32 offset = 0; offset < length;) {
		uint32 codePoint = next_code_point(string, length, &offset);
		const GlyphImage* glyph = visible ? _Glyph(codePoint, size) : NULL;
		if (glyph != NULL && glyph->width > 0 && glyph->height > 0) {
			double pen = (double)x + (double)units * scale;
			int32 left = (int32)floor(pen + 0.5) + glyph->left;
			sink(*glyph, left, baseline - glyph->top);
		}
		units += _AdvanceUnits(codePoint);
	}
	return (float)((double)units * scale);
}


static FontEngine*
CreateEngine(BFont::family_id family)
{
	switch (family) {
		case BFont::kBoldFamily:
			return new FontEngine(NULL, kBoldCandidates);
		case BFont::kFixedFamily:
			return new FontEngine(NULL, kFixedCandidates);
		case BFont::kPlainFamily:
		default:
		{
			const char* path = getenv("MOSSGATE_FONT");
			// A font named in the environment stands alone, without candidates behind it.
			if (path != NULL && path[0] != '\0')
				return new FontEngine(path);
			// The desktop's font of the last run, so that a window
			// measures the same with a display and without.
			std::string cached = FontCache::Read();
			if (cached.empty())
				return new FontEngine(NULL, kPlainCandidates);
			// The remembered font goes first, with the usual list behind it in case it no longer
			// opens.
			std::vector<const char*> candidates(1, cached.c_str());
			for (const char* const* candidate = kPlainCandidates;
					*candidate != NULL; candidate++)
				candidates.push_back(*candidate);
			candidates.push_back(NULL);
			return new FontEngine(NULL, candidates.data());
		}
	}
}


// The engines live as long as the process: window threads may still be
// measuring while it exits.
FontEngine*
font_engine(BFont::family_id family)
{
	// All three engines are made on the first call, in the order of family_id, which is the index
	// below. The environment and the font cache file are therefore read once per process.
	static FontEngine* sEngines[3] = {
		CreateEngine(BFont::kPlainFamily),
		CreateEngine(BFont::kBoldFamily),
		CreateEngine(BFont::kFixedFamily),
	};
	int32 index = (int32)family;
	// An unknown family gets the plain engine.
	if (index < 0 || index > 2)
		index = 0;
	return sEngines[index];
}


status_t
set_plain_font_file(const char* path)
{
	return font_engine(BFont::kPlainFamily)->SetPath(path);
}
