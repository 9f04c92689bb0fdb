/*
 * Copies the installed index.html line by line. Without a preview, every og:image meta line is
 * dropped; with one, its width and height lines are replaced with the preview's size. All other
 * lines pass unchanged.
 */
#include "page_index.h"

#include <sstream>

namespace {
bool Holds(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }
}  // namespace

std::string PageIndex(const std::string& installed, const PreviewSize& preview) {
  std::istringstream in(installed);
  std::string out, line;
  const bool shown = preview.width > 0 && preview.height > 0;
  while (std::getline(in, line)) {
    if (Holds(line, "property=\"og:image")) {
      if (!shown) continue;
      if (Holds(line, "og:image:width")) {
        line = "<meta property=\"og:image:width\" content=\"" + std::to_string(preview.width) + "\">";
      } else if (Holds(line, "og:image:height")) {
        line = "<meta property=\"og:image:height\" content=\"" + std::to_string(preview.height) + "\">";
      }
    }
    out += line;
    // The last getline hits the end of the input only when that line has no newline, so the output
    // ends with a newline exactly when the input does.
    if (!in.eof()) out += '\n';
  }
  return out;
}
