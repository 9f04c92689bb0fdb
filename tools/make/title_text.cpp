/*
 * Draws a title: DrawText shrinks a TitleLayout until it fits, then stamps each glyph's bitmap
 * twice, first as an outline, then as the fill.
 */
#include "title_text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "title_layout.h"

namespace {
// Coverage 0..255 becomes the mix fraction (128 gives about half the colour); rows are stepped by
// pitch and pixels outside the picture are clipped.
void Stamp(Picture& picture, const FT_Bitmap& bitmap, int left, int top, Rgb colour) {
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = left + int(column), y = top + int(row);
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      const uint8_t coverage = bitmap.buffer[long(row) * bitmap.pitch + column];
      if (coverage) PixelAt(picture, x, y) = MixRgb(PixelAt(picture, x, y), colour, coverage / 255.0);
    }
  }
}
}  // namespace

DrawnText DrawText(Picture& picture, const std::string& utf8, int centreX, int centreY, const TextLook& look) {
  DrawnText drawn;
  TitleLayout layout(utf8);
  drawn.badText = layout.BadText();
  drawn.fontFound = layout.FontFound();
  drawn.fontName = layout.FontName();

  // The largest size up to the one asked for at which the text fits.
  int size = std::max(6, look.pixelHeight);
  bool laidOut = false;
  // Asked for 32, it tries 32, 28, 25, 22, ..., stopping at the first that fits, on failure, or at
  // 6 even when still too wide.
  for (;; size = size * 9 / 10) {
    laidOut = layout.LayOut(size);
    if (!laidOut || size <= 6 || (layout.Width() >> 6) <= look.maxWidth) break;
  }
  drawn.missing = layout.Missing();
  if (!laidOut) return drawn;

  const int left = centreX - int(layout.Width() >> 6) / 2;
  // Adding half of ascender plus descender (>> 7 is /64 then /2) centres the fonts' line height on
  // centreY, since y grows downward in the picture.
  const int baseline = centreY + int((layout.Ascender() + layout.Descender()) >> 7);
  // Size 28 gives radius 2; anything under 28 gives 1.
  const int outline = std::max(1, size / 14);
  // The outline first, the letters over it.
  for (int pass = 0; pass < 2; ++pass) {
    for (const PlacedGlyph& glyph : layout.Glyphs()) {
      const FT_Face face = layout.Face(glyph.font);
      if (FT_Load_Glyph(face, glyph.glyph, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot slot = face->glyph;
      const int x = left + int(glyph.x >> 6) + slot->bitmap_left, y = baseline - int(glyph.y >> 6) - slot->bitmap_top;
      if (pass == 0) {
        for (int dy = -outline; dy <= outline; ++dy) {
          for (int dx = -outline; dx <= outline; ++dx) {
            if (dx * dx + dy * dy <= outline * outline) Stamp(picture, slot->bitmap, x + dx, y + dy, look.outline);
          }
        }
      } else {
        Stamp(picture, slot->bitmap, x, y, look.fill);
      }
    }
  }
  return drawn;
}

void ReleaseFonts() { FcFini(); }
