// Titles laid out in every script: the glyphs and their left-to-right order
// are checked against HarfBuzz shaping the same text in the same font, which
// orders a right-to-left run's glyphs right to left by itself.
#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show_cards.h"
#include "title_layout.h"
#include "title_text.h"

namespace {
// fontconfig holds its configuration until told to let it go, as qeb-make
// does at its end.
class FontsReleasedAtTheEnd : public testing::Environment {
  void TearDown() override { ReleaseFonts(); }
};
testing::Environment* const fontsReleased = testing::AddGlobalTestEnvironment(new FontsReleasedAtTheEnd);

std::string CodePoint(char32_t character) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", unsigned(character));
  return text;
}

// Asked of fontconfig directly, so that a fallback that fails shows up as a
// failure rather than as a font that is not there.
bool InstalledFontHas(char32_t character) {
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* charset = FcCharSetCreate();
  FcCharSetAddChar(charset, FcChar32(character));
  FcPatternAddCharSet(pattern, FC_CHARSET, charset);
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcCharSetDestroy(charset);
  FcPatternDestroy(pattern);
  return found;
}

// Skips the test when no installed font has one of the text's characters.
#define SKIP_WITHOUT_FONTS_FOR(text)                                                                      \
  for (char32_t character : std::u32string(text)) {                                                       \
    if (!InstalledFontHas(character))                                                                     \
      GTEST_SKIP() << "no installed font has " << CodePoint(character)                                    \
                   << "; scripts/install-deps.sh installs fonts-noto-core and fonts-wqy-microhei for it"; \
  }

struct HarfBuzzFont {
  explicit HarfBuzzFont(const FontFile& file) {
    hb_blob_t* blob = hb_blob_create_from_file(file.file.c_str());
    hb_face_t* face = hb_face_create(blob, unsigned(file.index));
    font = hb_font_create(face);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
  ~HarfBuzzFont() { hb_font_destroy(font); }
  // The glyphs HarfBuzz shapes the text into, in the order they are seen,
  // with where each goes at this height: its x from the text's left end in
  // 1/64 pixels, the next glyph's going on from `penX`.
  std::vector<PlacedGlyph> Shape(const std::string& utf8, int pixelHeight, long& penX) const {
    hb_font_set_scale(font, pixelHeight * 64, pixelHeight * 64);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, utf8.data(), int(utf8.size()), 0, int(utf8.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<PlacedGlyph> glyphs;
    for (unsigned i = 0; i < count; ++i) {
      PlacedGlyph glyph;
      glyph.glyph = infos[i].codepoint;
      glyph.x = penX + positions[i].x_offset;
      glyphs.push_back(glyph);
      penX += positions[i].x_advance;
    }
    hb_buffer_destroy(buffer);
    return glyphs;
  }
  // The glyph a character has on its own, unjoined.
  unsigned Nominal(char32_t character) const {
    hb_codepoint_t glyph = 0;
    hb_font_get_nominal_glyph(font, hb_codepoint_t(character), &glyph);
    return glyph;
  }
  hb_font_t* font = nullptr;
};

std::u32string Decoded(const std::string& utf8) {
  std::u32string text;
  for (size_t at = 0; at < utf8.size();) {
    FcChar32 character = 0;
    const int used =
        FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(utf8.data() + at), &character, int(utf8.size() - at));
    if (used <= 0) break;
    text.push_back(char32_t(character));
    at += size_t(used);
  }
  return text;
}

struct LayoutCase {
  const char* what;
  // The text in runs of one direction and script, left to right as seen;
  // the paragraph reads left to right, so this is also the order typed.
  std::vector<std::string> runs;
  bool rightToLeft;  // the whole text is one right-to-left run
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.what; }

class TitleLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(TitleLayoutTest, GlyphsAndOrderAreHarfBuzzsInTheFontsChosen) {
  const LayoutCase& c = GetParam();
  std::string text;
  for (const std::string& run : c.runs) text += run;
  SKIP_WITHOUT_FONTS_FOR(Decoded(text));
  const int height = 40;
  TitleLayout layout(text);
  ASSERT_TRUE(layout.LayOut(height)) << c.what;
  EXPECT_TRUE(layout.Missing().empty()) << c.what << ": " << CodePoint(layout.Missing()[0]);
  ASSERT_EQ(layout.Characters(), Decoded(text));

  std::vector<PlacedGlyph> expected;
  long penX = 0;
  size_t runStart = 0;
  for (const std::string& run : c.runs) {
    const size_t runEnd = runStart + Decoded(run).size();
    // Each run is drawn in one font, one that has its characters.
    int font = -1;
    for (const PlacedGlyph& glyph : layout.Glyphs()) {
      if (glyph.character < runStart || glyph.character >= runEnd) continue;
      if (font < 0) font = glyph.font;
      EXPECT_EQ(glyph.font, font) << c.what << ": run \"" << run << "\" is in more than one font";
    }
    ASSERT_GE(font, 0) << c.what << ": nothing laid out for \"" << run << "\"";
    const HarfBuzzFont harfBuzz(layout.Fonts()[size_t(font)]);
    for (char32_t character : Decoded(run)) {
      EXPECT_NE(harfBuzz.Nominal(character), 0u)
          << c.what << ": " << layout.Fonts()[size_t(font)].family << " has no " << CodePoint(character);
    }
    for (const PlacedGlyph& glyph : harfBuzz.Shape(run, height, penX)) expected.push_back(glyph);
    runStart = runEnd;
  }
  std::vector<unsigned> laidOutGlyphs, expectedGlyphs;
  for (const PlacedGlyph& glyph : layout.Glyphs()) laidOutGlyphs.push_back(glyph.glyph);
  for (const PlacedGlyph& glyph : expected) expectedGlyphs.push_back(glyph.glyph);
  ASSERT_EQ(laidOutGlyphs, expectedGlyphs) << c.what;
  // The places too; the layout's fonts round each advance to whole pixels.
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(layout.Glyphs()[i].x, expected[i].x, 32 * long(i + 2)) << c.what << ", glyph " << i;
  }
  EXPECT_NEAR(layout.Width(), penX, 32 * long(expected.size() + 1)) << c.what;
  // A right-to-left run's first letter is at its right end.
  for (size_t i = 1; c.rightToLeft && i < layout.Glyphs().size(); ++i) {
    EXPECT_LT(layout.Glyphs()[i].character, layout.Glyphs()[i - 1].character) << c.what << ", glyph " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, TitleLayoutTest,
    testing::Values(LayoutCase{"Arabic", {"\u0643\u062A\u0628 \u0627\u0644\u0639\u0631\u0628\u064A\u0629"}, true},
                    LayoutCase{"Hebrew", {"\u05E9\u05DC\u05D5\u05DD"}, true},
                    // "Summer 2026 " then קיץ, whose letters are seen right to left.
                    LayoutCase{"Latin and Hebrew", {"Summer 2026 ", "\u05E7\u05D9\u05E5"}, false},
                    LayoutCase{"Latin and Chinese", {"Summer ", "\u590F\u5929"}, false},
                    LayoutCase{"Devanagari", {"\u0928\u092E\u0938\u094D\u0924\u0947"}, false}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
      std::string name = info.param.what;
      std::erase(name, ' ');
      return name;
    });

TEST(TitleLayout, ArabicLettersJoin) {
  // Kaf, teh, beh: its first letter, its middle one and its last, each in
  // its joined form.
  const std::string word = "\u0643\u062A\u0628";
  SKIP_WITHOUT_FONTS_FOR(Decoded(word));
  TitleLayout layout(word);
  ASSERT_TRUE(layout.LayOut(40));
  ASSERT_EQ(layout.Glyphs().size(), 3u);
  const HarfBuzzFont harfBuzz(layout.Fonts()[size_t(layout.Glyphs()[0].font)]);
  for (const PlacedGlyph& glyph : layout.Glyphs()) {
    const char32_t character = layout.Characters()[glyph.character];
    EXPECT_NE(glyph.glyph, harfBuzz.Nominal(character)) << CodePoint(character) << " is drawn unjoined";
  }
  // The first letter at the right end.
  EXPECT_EQ(layout.Glyphs().back().character, 0u);
}

TEST(TitleLayout, ACharacterThePreferredFontLacksComesFromAnother) {
  const char32_t summer = U'\u590F';
  SKIP_WITHOUT_FONTS_FOR(std::u32string(1, summer));
  TitleLayout layout("A\u590F");
  ASSERT_TRUE(layout.FontFound());
  if (HarfBuzzFont(layout.Fonts()[0]).Nominal(summer) != 0)
    GTEST_SKIP() << "the preferred font " << layout.FontName() << " has " << CodePoint(summer) << " itself";
  ASSERT_TRUE(layout.LayOut(40));
  EXPECT_TRUE(layout.Missing().empty());
  ASSERT_EQ(layout.Glyphs().size(), 2u);
  EXPECT_EQ(layout.Glyphs()[0].font, 0);
  const PlacedGlyph& drawn = layout.Glyphs()[1];
  EXPECT_NE(drawn.font, 0);
  EXPECT_EQ(drawn.glyph, HarfBuzzFont(layout.Fonts()[size_t(drawn.font)]).Nominal(summer));

  // On the opening picture: drawn, and no message about it.
  const Picture base = MakePicture(256, 256, Rgb{90, 90, 90});
  std::vector<std::string> messages;
  const Picture card = MakeOpeningCard(base, "\u590F", "", messages);
  EXPECT_TRUE(messages.empty()) << messages[0];
  int light = 0;
  for (const Rgb& pixel : card.pixels) light += pixel.r > 200;
  EXPECT_GT(light, 200);
}

TEST(TitleLayout, ACharacterNoFontHasIsNamedAndLeftOut) {
  TitleLayout layout("a\U0010FFFDb\x01");
  ASSERT_TRUE(layout.LayOut(40));
  EXPECT_EQ(layout.Missing(), std::vector<char32_t>{U'\U0010FFFD'});
  EXPECT_EQ(layout.Characters(), U"ab");
  EXPECT_EQ(layout.Glyphs().size(), 2u);
}
}  // namespace
