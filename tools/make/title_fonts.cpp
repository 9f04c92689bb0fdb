#include "title_fonts.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <memory>

namespace {
struct PatternCloser {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetCloser {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

// A colour font holds pictures instead of outlines, and a bitmap font only
// some sizes; titles are outlined at any size, so neither will do.
bool Drawable(FcPattern* font) {
  FcBool scalable = FcFalse, colour = FcFalse;
  if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch) scalable = FcTrue;
  if (FcPatternGetBool(font, FC_COLOR, 0, &colour) != FcResultMatch) colour = FcFalse;
  return scalable && !colour;
}

FontFile Describe(FcPattern* font) {
  FontFile described;
  FcChar8* text = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &text) == FcResultMatch) described.file = reinterpret_cast<char*>(text);
  if (FcPatternGetString(font, FC_FAMILY, 0, &text) == FcResultMatch) described.family = reinterpret_cast<char*>(text);
  if (FcPatternGetInteger(font, FC_INDEX, 0, &described.index) != FcResultMatch) described.index = 0;
  return described;
}

// Characters of no script of their own (the Unicode script Common or
// Inherited), which take the script of the text around them.
bool SharedByScripts(char32_t character) {
  const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), hb_codepoint_t(character));
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED;
}
}  // namespace

FontChoice ChooseFonts(const std::u32string& characters) {
  FontChoice choice;
  choice.fontOf.assign(characters.size(), -1);
  if (!FcInit()) return choice;
  std::unique_ptr<FcPattern, PatternCloser> pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:bold")));
  if (!pattern) return choice;
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  // Trimmed: a font that adds no character to those before it is left out,
  // and it would never be the first to have one.
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcFontSet, FontSetCloser> sorted(FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result));
  if (!sorted) return choice;
  std::vector<FcPattern*> candidates;
  std::vector<FcCharSet*> charsets;
  for (int i = 0; i < sorted->nfont; ++i) {
    FcCharSet* charset = nullptr;
    if (!Drawable(sorted->fonts[i]) ||
        FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) {
      continue;
    }
    candidates.push_back(sorted->fonts[i]);
    charsets.push_back(charset);
  }
  if (candidates.empty()) return choice;

  // Which candidate each font in `choice.fonts` is; the first is the preferred font.
  std::vector<size_t> used{0};
  choice.fonts.push_back(Describe(candidates[0]));
  auto place = [&](size_t candidate) {
    for (size_t i = 0; i < used.size(); ++i) {
      if (used[i] == candidate) return int(i);
    }
    used.push_back(candidate);
    choice.fonts.push_back(Describe(candidates[candidate]));
    return int(used.size() - 1);
  };
  int previous = -1;
  for (size_t at = 0; at < characters.size(); ++at) {
    const FcChar32 character = FcChar32(characters[at]);
    if (previous >= 0 && SharedByScripts(characters[at]) && FcCharSetHasChar(charsets[used[previous]], character)) {
      choice.fontOf[at] = previous;
      continue;
    }
    for (size_t candidate = 0; candidate < candidates.size(); ++candidate) {
      if (FcCharSetHasChar(charsets[candidate], character)) {
        choice.fontOf[at] = place(candidate);
        break;
      }
    }
    if (choice.fontOf[at] >= 0) previous = choice.fontOf[at];
  }
  return choice;
}
