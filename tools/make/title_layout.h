// A title's glyphs in the order and places they are drawn: the text split
// into runs of one direction (FriBiDi), each shaped (HarfBuzz) in the fonts
// picked for its characters, through libraqm.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

#include "title_fonts.h"

struct PlacedGlyph {
  int font = 0;          // its place in TitleLayout::Fonts()
  unsigned glyph = 0;    // the glyph's number in that font
  size_t character = 0;  // the first character of its cluster, in TitleLayout::Characters()
  long x = 0, y = 0;     // where it goes, in 1/64 pixels from the text's left end on the baseline (y up)
};

class TitleLayout {
 public:
  // Decodes the UTF-8 text up to its first bad byte, leaves out control
  // characters and characters no installed font has, and opens the fonts
  // the others need.
  explicit TitleLayout(const std::string& utf8);
  ~TitleLayout();
  TitleLayout(const TitleLayout&) = delete;
  TitleLayout& operator=(const TitleLayout&) = delete;

  // Lays the text out at this height; false when there is nothing to draw
  // or it cannot be shaped (then Glyphs() is empty).
  bool LayOut(int pixelHeight);

  bool FontFound() const { return !fonts_.empty(); }
  const std::string& FontName() const;  // the preferred font's family
  bool BadText() const { return badText_; }
  // The characters that cannot be drawn, each once, in the text's order.
  const std::vector<char32_t>& Missing() const { return missing_; }
  // The characters laid out.
  const std::u32string& Characters() const { return characters_; }
  const std::vector<FontFile>& Fonts() const { return fonts_; }

  // After LayOut: left to right, as they are seen.
  const std::vector<PlacedGlyph>& Glyphs() const { return glyphs_; }
  long Width() const { return width_; }          // in 1/64 pixels
  long Ascender() const { return ascender_; }    // the fonts' highest line above the baseline
  long Descender() const { return descender_; }  // their lowest below it (negative)
  // A font's FreeType face, at the size of the last layout.
  FT_Face Face(int font) const;

 private:
  struct Faces;
  void NoteMissing(char32_t character);

  std::unique_ptr<Faces> faces_;
  std::vector<FontFile> fonts_;
  std::u32string characters_;
  std::vector<int> fontOf_;
  std::vector<char32_t> missing_;
  bool badText_ = false;
  std::vector<PlacedGlyph> glyphs_;
  long width_ = 0, ascender_ = 0, descender_ = 0;
};
