// Which installed font draws each character of a title: fontconfig's bold
// sans-serif first, and for a character it lacks, the next font in
// fontconfig's order that has it.
#pragma once

#include <string>
#include <vector>

struct FontFile {
  std::string file;
  int index = 0;  // the face within the file
  std::string family;
};

struct FontChoice {
  // fonts[0] is the preferred font, whether or not the text uses it; the
  // others are the fallbacks the text uses. Empty when fontconfig finds none.
  std::vector<FontFile> fonts;
  // For each character, its font's place in `fonts`, or -1 when no
  // installed font has it.
  std::vector<int> fontOf;
};

// Spaces, digits, punctuation and combining marks stay in the font of the
// character before them when it has them, so that a run of one script is
// drawn, and joined, in one font.
FontChoice ChooseFonts(const std::u32string& characters);
