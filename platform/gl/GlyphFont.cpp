// Glyph bitmaps from FreeType, font files from fontconfig.
#include "platform/gl/GlyphFont.h"

#include <GL/osmesa.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace {

// Windows-1252 bytes 0x80-0x9F; the rest of the bytes are Latin-1.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The process's FreeType library, opened on first use.
FT_Library freetype() {
  // Being a function-local static, the handle is set up once on the first call, even with
  // concurrent first calls, and ended at process exit.
  struct Library {
    FT_Library handle = nullptr;
    // A failed FT_Init_FreeType leaves handle null, which load checks before using it.
    Library() { FT_Init_FreeType(&handle); }
    ~Library() { FT_Done_FreeType(handle); }
  };
  static Library library;
  return library.handle;
}

// The font file (path and face index) fontconfig matches to the request.
bool matchFont(const std::string& family, int weight, bool italic, std::string& path, int& index) {
  // Builds a query pattern, lets fontconfig fill in configured and default properties, then takes
  // its single best match.
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // A weight of 0 or below means normal. The Windows weight (e.g. 700 for bold) is converted to
  // fontconfig's own scale.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : FW_NORMAL));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Only outline fonts are asked for, since fill rejects faces that cannot scale.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Configuration substitution runs before the defaults, and both run before FcFontMatch, so
  // family aliases from the configuration apply to the match.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  bool found = false;
  if (match != nullptr) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
      // The path is copied out here because the match that owns the string is destroyed below.
      path = reinterpret_cast<const char*>(file);
      // A match without an index reports face 0, the first face of the file.
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      found = true;
    }
    FcPatternDestroy(match);
  }
  return found;
}

// The face's ascent and descent in font units as Windows measures a cell:
// the OS/2 table's Windows values, else the horizontal header's.
std::pair<double, double> cellAscentDescent(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    return {os2->usWinAscent, os2->usWinDescent};
  // FreeType's descender is negative below the baseline, so it is negated to a positive depth.
  return {face->ascender, -face->descender};
}

}  // namespace

char32_t windows1252ToUnicode(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kCp1252High[c - 0x80];
  return c;
}

bool GlyphFont::Glyph::bit(int x, int y) const {
  // Example: width 10 gives a stride of 2 bytes, and x = 9 reads byte 1 of row y with mask 0x40.
  // Pixels outside the image read as unset.
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  const int stride = (width + 7) / 8;
  return (rows[static_cast<std::size_t>(y * stride + x / 8)] & (0x80 >> (x % 8))) != 0;
}

// Builds a GlyphFont from a FreeType face.
struct GlyphFontLoader {
  static std::shared_ptr<const GlyphFont> load(const LOGFONT& request) {
    const std::string family =
        request.lfFaceName.IsEmpty() ? std::string("Liberation Sans") : std::string(CStringA(request.lfFaceName));
    std::string path;
    int index = 0;
    if (freetype() == nullptr || !matchFont(family, request.lfWeight, request.lfItalic != 0, path, index))
      return nullptr;
    FT_Face face = nullptr;
    // The face lives only until fill has copied its glyphs and metrics, so the font keeps no
    // FreeType state. A failed fill gives null.
    if (FT_New_Face(freetype(), path.c_str(), index, &face) != 0) return nullptr;
    std::shared_ptr<GlyphFont> font(new GlyphFont);
    const bool ok = fill(*font, face, request.lfHeight);
    FT_Done_Face(face);
    return ok ? font : nullptr;
  }

  static bool fill(GlyphFont& font, FT_Face face, LONG height) {
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
    const auto [ascent, descent] = cellAscentDescent(face);
    const double upem = face->units_per_EM;
    if (height == 0) height = 16;
    // A negative height is the em (character) size; a positive one the cell.
    const double ppem = height < 0 ? -static_cast<double>(height) : height * upem / (ascent + descent);
    // The size is in 26.6 fixed point at 72 dpi, where a point equals a pixel: 16 pixels per em is
    // passed as 1024.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64)), 72, 72) != 0) return false;

    TEXTMETRIC& tm = font.m_metrics;
    // Metrics scale font units by ppem / upem and round. For example, 1000 units at 16 pixels per
    // em on a 1000-unit em is 16 pixels.
    tm.tmAscent = static_cast<LONG>(std::lround(ascent * ppem / upem));
    tm.tmDescent = static_cast<LONG>(std::lround(descent * ppem / upem));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // Internal leading is the cell height less the em: a 20-pixel cell at 16 pixels per em leaves
    // 4. It is clamped at 0 when rounding makes the cell smaller.
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(ppem)));
    // The face's line spacing beyond ascent plus descent becomes external leading, clamped so it
    // is never negative.
    const double lineGap = face->height - (ascent + descent);
    tm.tmExternalLeading = std::max<LONG>(0, static_cast<LONG>(std::lround(lineGap * ppem / upem)));
    tm.tmWeight = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? FW_BOLD : FW_NORMAL;
    tm.tmItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? 1 : 0;
    font.m_family = face->family_name != nullptr ? face->family_name : "";

    long widthSum = 0;
    int counted = 0;
    // A byte keeps an empty glyph (no bits, zero advance) when it has no code point, has no glyph
    // in the face, or fails to load.
    for (int c = 0; c < 256; ++c) {
      GlyphFont::Glyph& g = font.m_glyphs[static_cast<std::size_t>(c)];
      const char32_t code = windows1252ToUnicode(static_cast<unsigned char>(c));
      // Control bytes and the bytes Windows-1252 leaves out draw nothing.
      if (code < 0x20 || code == 0x7F || code == 0) continue;
      // Glyph index 0 is the face's missing glyph, so such bytes stay empty instead of drawing it.
      if (FT_Get_Char_Index(face, code) == 0) continue;
      // Monochrome rendering gives a 1-bit bitmap with the most significant bit leftmost, the
      // layout that Glyph and glBitmap use.
      if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) continue;
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& b = slot->bitmap;
      // The advance is in 26.6 fixed point, and adding 32 rounds it to the nearest pixel: 600
      // (9.375 pixels) becomes 632 >> 6 = 9.
      g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      g.width = static_cast<int>(b.width);
      g.height = static_cast<int>(b.rows);
      // bitmap_left is how far right of the pen the image starts, while glBitmap's origin counts
      // leftwards, hence the sign.
      g.xOrigin = -slot->bitmap_left;
      // bitmap_top is the number of rows from the baseline up to the top row, so a 12-row image
      // with top 10 has 2 rows below the baseline.
      g.yOrigin = g.height - slot->bitmap_top;
      const int stride = (g.width + 7) / 8;
      g.rows.assign(static_cast<std::size_t>(stride * g.height), 0);
      for (int r = 0; r < g.height; ++r) {
        // FreeType rows run top down; the glyph's bottom up.
        const int from = b.pitch >= 0 ? r : g.height - 1 - r;
        const unsigned char* src = b.buffer + static_cast<std::ptrdiff_t>(from) * std::abs(b.pitch);
        // Only stride bytes are copied per row, leaving out any bytes FreeType's pitch adds beyond
        // them. Row r from the top lands at row height − 1 − r.
        std::copy(src, src + stride, g.rows.begin() + static_cast<std::ptrdiff_t>((g.height - 1 - r) * stride));
      }
      tm.tmMaxCharWidth = std::max<LONG>(tm.tmMaxCharWidth, g.advance);
      // The average counts only the letters a–z that loaded a glyph, since skipped bytes never
      // reach this point.
      if (c >= 'a' && c <= 'z') {
        widthSum += g.advance;
        ++counted;
      }
    }
    // Without any such letter, the average falls back to the widest advance.
    tm.tmAveCharWidth = counted > 0 ? static_cast<LONG>(widthSum / counted) : tm.tmMaxCharWidth;
    return true;
  }
};

// Fonts are cached per face name, height, weight and italic flag, so repeated requests share one
// loaded font. A failed load is not cached and is tried again at the next call.
std::shared_ptr<const GlyphFont> GlyphFont::open(const LOGFONT& font) {
  using Key = std::tuple<std::wstring, LONG, LONG, BYTE>;
  static std::map<Key, std::shared_ptr<const GlyphFont>> cache;
  const Key key{std::wstring(font.lfFaceName.GetString()), font.lfHeight, font.lfWeight, font.lfItalic};
  const auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::shared_ptr<const GlyphFont> loaded = GlyphFontLoader::load(font);
  if (loaded) cache.emplace(key, loaded);
  return loaded;
}

std::shared_ptr<const GlyphFont> GlyphFont::systemFont() {
  LOGFONT f;
  // A positive 16 asks for a 16-pixel cell, not a 16-pixel em.
  f.lfHeight = 16;
  f.lfWeight = FW_BOLD;
  f.lfFaceName = L"Liberation Sans";
  return open(f);
}

CSize GlyphFont::extent(std::string_view text) const {
  LONG width = 0;
  // Each byte indexes its glyph directly, so bytes without a glyph add nothing to the width.
  for (const char c : text) width += m_glyphs[static_cast<unsigned char>(c)].advance;
  return CSize(width, m_metrics.tmHeight);
}

bool GlyphFont::buildLists(GLuint base) const {
  if (base == 0 || OSMesaGetCurrentContext() == nullptr) return false;
  // Pending errors are drained first so that the check at the end sees only errors raised while
  // building these lists.
  while (glGetError() != GL_NO_ERROR) {
  }
  // The caller's unpack settings are saved and restored after the loop. Those set here match Glyph
  // rows: unpadded byte rows (alignment 1), no skipped rows or pixels, and the most significant
  // bit first.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  // An empty glyph (a space) still gets a bitmap pointer: the renderer
  // reports running out of memory for a null one in a display list.
  static const GLubyte kNoBits[1] = {0};
  for (int c = 0; c < 256; ++c) {
    const Glyph& g = m_glyphs[static_cast<std::size_t>(c)];
    // List base + c draws byte c. Its glBitmap moves the raster position right by the glyph's
    // advance, so lists called in sequence lay out a line of text.
    glNewList(base + static_cast<GLuint>(c), GL_COMPILE);
    glBitmap(g.width, g.height, static_cast<GLfloat>(g.xOrigin), static_cast<GLfloat>(g.yOrigin),
             static_cast<GLfloat>(g.advance), 0.0f, g.rows.empty() ? kNoBits : g.rows.data());
    glEndList();
  }
  glPopClientAttrib();
  return glGetError() == GL_NO_ERROR;
}
