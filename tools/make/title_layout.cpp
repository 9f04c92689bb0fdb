/*
 * Turns a UTF-8 title into placed glyphs. The constructor decodes the text, drops control
 * characters, asks ChooseFonts for a font per character, opens each font as a FreeType face and
 * keeps only the characters an open face can draw. LayOut may then run at any number of heights:
 * each call clears the last result, sizes every face, hands libraqm the text and its font runs,
 * and walks the shaped glyphs with a pen. The faces stay open in Faces until the layout is
 * destroyed.
 */
#include "title_layout.h"

#include <fontconfig/fontconfig.h>
#include <raqm.h>

#include <algorithm>

namespace {
// Stops at the first sequence FcUtf8ToUcs4 rejects (a result of 0 or less), keeping the characters
// before it; `bad` is only ever set here, never cleared.
std::u32string DecodeUtf8(const std::string& text, bool& bad) {
  std::u32string characters;
  const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
  int left = int(text.size());
  while (left > 0) {
    FcChar32 character = 0;
    const int used = FcUtf8ToUcs4(bytes, &character, left);
    if (used <= 0) {
      bad = true;
      break;
    }
    characters.push_back(char32_t(character));
    bytes += used;
    left -= used;
  }
  return characters;
}

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct LayoutCloser {
  void operator()(raqm_t* layout) const { raqm_destroy(layout); }
};
}  // namespace

// One face for each font, or null for a font FreeType cannot open. The
// faces go before their library.
struct TitleLayout::Faces {
  // Declared before `faces` so that it is destroyed after them, since members are destroyed in
  // reverse order.
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library;
  std::vector<std::unique_ptr<FT_FaceRec_, FaceCloser>> faces;
};

TitleLayout::TitleLayout(const std::string& utf8) : faces_(std::make_unique<Faces>()) {
  std::u32string decoded = DecodeUtf8(utf8, badText_);
  // Control characters have no place in a title.
  std::erase_if(decoded, [](char32_t character) { return character < 0x20 || character == 0x7F; });
  FontChoice choice = ChooseFonts(decoded);
  fonts_ = std::move(choice.fonts);
  if (fonts_.empty()) return;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    fonts_.clear();
    return;
  }
  faces_->library.reset(library);
  for (const FontFile& font : fonts_) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, font.file.c_str(), font.index, &face) != 0) face = nullptr;
    faces_->faces.emplace_back(face);
  }
  // Characters without a font, or whose face failed to open, go to the missing list, so
  // characters_ and fontOf_ stay the same length and hold only drawable pairs.
  for (size_t at = 0; at < decoded.size(); ++at) {
    const int font = choice.fontOf[at];
    if (font < 0 || !faces_->faces[font]) {
      NoteMissing(decoded[at]);
      continue;
    }
    characters_.push_back(decoded[at]);
    fontOf_.push_back(font);
  }
}

TitleLayout::~TitleLayout() = default;

const std::string& TitleLayout::FontName() const {
  static const std::string none;
  return fonts_.empty() ? none : fonts_[0].family;
}

FT_Face TitleLayout::Face(int font) const { return faces_->faces.at(size_t(font)).get(); }

void TitleLayout::NoteMissing(char32_t character) {
  if (std::find(missing_.begin(), missing_.end(), character) == missing_.end()) missing_.push_back(character);
}

bool TitleLayout::LayOut(int pixelHeight) {
  glyphs_.clear();
  width_ = ascender_ = descender_ = 0;
  if (characters_.empty()) return false;
  for (auto& face : faces_->faces) {
    if (face && FT_Set_Pixel_Sizes(face.get(), 0, FT_UInt(pixelHeight)) != 0) return false;
  }
  std::unique_ptr<raqm_t, LayoutCloser> layout(raqm_create());
  static_assert(sizeof(char32_t) == sizeof(uint32_t));
  if (!layout ||
      !raqm_set_text(layout.get(), reinterpret_cast<const uint32_t*>(characters_.data()), characters_.size())) {
    return false;
  }
  // Each run of characters in one font.
  for (size_t start = 0; start < characters_.size();) {
    // Grows the run while the font stays the same: fonts 0,0,1,0 give the ranges [0,2), [2,3) and
    // [3,4).
    size_t end = start + 1;
    while (end < characters_.size() && fontOf_[end] == fontOf_[start]) ++end;
    if (!raqm_set_freetype_face_range(layout.get(), Face(fontOf_[start]), start, end - start)) return false;
    start = end;
  }
  // The paragraph's direction is its first letter's.
  if (!raqm_set_par_direction(layout.get(), RAQM_DIRECTION_DEFAULT) || !raqm_layout(layout.get())) return false;
  size_t count = 0;
  const raqm_glyph_t* shaped = raqm_get_glyphs(layout.get(), &count);
  if (!shaped) return false;

  std::vector<bool> fontUsed(fonts_.size(), false);
  long penX = 0, penY = 0;
  for (size_t i = 0; i < count; ++i) {
    const raqm_glyph_t& glyph = shaped[i];
    // The glyph's font is found by matching its face pointer; reaching fonts_.size() means no font
    // matched.
    int font = 0;
    while (font < int(fonts_.size()) && Face(font) != glyph.ftface) ++font;
    // Clamped so that a cluster past the end cannot index beyond the last character.
    const size_t character = std::min<size_t>(glyph.cluster, characters_.size() - 1);
    if (font == int(fonts_.size()) || glyph.index == 0) {
      // The font said it had the character, but its shaping found no glyph.
      NoteMissing(characters_[character]);
    } else {
      glyphs_.push_back(PlacedGlyph{font, glyph.index, character, penX + glyph.x_offset, penY + glyph.y_offset});
      fontUsed[size_t(font)] = true;
      // Only drawn glyphs move the pen, so each glyph's x and y are offsets from the text's start
      // in 1/64 pixels.
      penX += glyph.x_advance;
      penY += glyph.y_advance;
    }
  }
  width_ = penX;
  // Only fonts that drew a glyph count, so an unused preferred font does not make the text taller.
  for (size_t font = 0; font < fonts_.size(); ++font) {
    if (!fontUsed[font]) continue;
    ascender_ = std::max<long>(ascender_, Face(int(font))->size->metrics.ascender);
    descender_ = std::min<long>(descender_, Face(int(font))->size->metrics.descender);
  }
  return !glyphs_.empty();
}
