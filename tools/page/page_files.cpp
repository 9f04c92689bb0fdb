#include "page_files.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>

#include "output_folder.h"

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

namespace {
bool IsSoundtrack(const std::string& name) { return name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".mp3"; }

// Whether `text` is well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    unsigned low = 0x80, high = 0xbf;  // the second byte's range
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      if (lead == 0xe0) low = 0xa0;
      if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      if (lead == 0xf0) low = 0x90;
      if (lead == 0xf4) high = 0x8f;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) return false;
    }
    i += length;
  }
  return true;
}

struct Walk {
  std::vector<fs::path> roots;                 // the data folder and its Data/, links resolved
  std::map<std::string, PageFile> byName;      // sorted by the page's name
  std::map<std::string, std::string> spelled;  // each name's file as spelled below the data folder
  std::vector<std::string> leftOut;
  std::string dataLeadsTo;
  std::string error;

  // `relative` is the folder below the data folder as spelled there,
  // `folder` as the page spells it (both empty for the data folder).
  bool Folder(const fs::path& path, const std::string& relative, const std::string& folder) {
    std::error_code code;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(path, code), end; !code && it != end; it.increment(code)) entries.push_back(*it);
    if (code) {
      error = "cannot read the folder " + path.string() + ": " + code.message();
      return false;
    }
    std::sort(entries.begin(), entries.end());
    for (const fs::directory_entry& entry : entries) {
      const std::string name = entry.path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      const std::string below = relative.empty() ? name : relative + "/" + name;
      if (!IsUtf8(name)) {
        leftOut.push_back(below + ": its name is not UTF-8");
        continue;
      }
      const fs::file_type type = entry.status(code).type();  // links followed
      if (folder.empty() && Lower(name) == OutputMarker(OutputKind::show)) {
        // The note of how a show was made names its maker's files: it stays
        // on the maker's machine.
        leftOut.push_back(below + ": qeb-make's note, not part of the show");
      } else if (type == fs::file_type::regular) {
        // A page is published: a link may lead only to what the data set holds.
        const fs::path real = fs::canonical(entry.path(), code);
        const uint64_t size = code ? 0 : entry.file_size(code);
        if (code) {
          leftOut.push_back(below + ": " + code.message());
        } else if (!Inside(real)) {
          leftOut.push_back(below + ": a link leads it outside the data set");
        } else if (size > pagePackageLimit) {
          leftOut.push_back(below + ": larger than a page can hold");
        } else {
          File(PageFile{entry.path(), (folder.empty() ? "" : "/" + folder) + "/" + name, size}, below);
        }
      } else if (type == fs::file_type::directory) {
        const std::string lower = Lower(folder.empty() ? name : folder + "/" + name);
        const auto& folders = PageFolders();
        auto known =
            std::find_if(folders.begin(), folders.end(), [&](const std::string& f) { return Lower(f) == lower; });
        if (known == folders.end()) {
          leftOut.push_back(below + "/: the demo reads no files there");
          continue;
        }
        // Data/ itself may be a link (the launcher takes one): where it
        // leads belongs to the data set too.
        if (folder.empty()) {
          const fs::path real = fs::canonical(entry.path(), code);
          if (!code && !LiesWithin(real, roots.front())) dataLeadsTo = real.string();
          if (!code) roots.push_back(real);
        }
        if (!Folder(entry.path(), below, *known)) return false;
      } else {
        leftOut.push_back(below + ": neither a file nor a folder");
      }
    }
    return true;
  }

  bool Inside(const fs::path& real) const {
    return std::any_of(roots.begin(), roots.end(), [&](const fs::path& root) { return LiesWithin(real, root); });
  }

  void File(const PageFile& file, const std::string& below) {
    const std::string& name = file.name;
    auto found = byName.find(name);
    if (found != byName.end()) {
      // The folders are walked by name, so the later file is dropped unless
      // it alone is spelled as the page spells it.
      const bool spelledAsPage = "/" + below == name;
      const std::string dropped = spelledAsPage ? spelled[name] : below;
      leftOut.push_back(dropped + ": another file is packed as " + name);
      if (!spelledAsPage) return;
    }
    byName[name] = file;
    spelled[name] = below;
  }
};
}  // namespace

const std::vector<std::string>& PageFolders() {
  static const std::vector<std::string> folders = [] {
    std::vector<std::string> list;
    const std::string all = QEB_PAGE_FOLDERS;  // "Data:Data/anim1:..."
    for (size_t start = 0; start <= all.size();) {
      size_t end = all.find(':', start);
      if (end == std::string::npos) end = all.size();
      if (end > start) list.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    return list;
  }();
  return folders;
}

bool ListPageFiles(const fs::path& data, PageFiles& files, std::string& error) {
  Walk walk;
  std::error_code code;
  walk.roots.push_back(fs::canonical(data, code));
  if (code) {
    error = "cannot read the folder " + data.string() + ": " + code.message();
    return false;
  }
  if (!walk.Folder(data, "", "")) {
    error = walk.error;
    return false;
  }
  for (auto& [name, file] : walk.byName) (IsSoundtrack(name) ? files.soundtrack : files.program).push_back(file);
  files.leftOut = std::move(walk.leftOut);
  files.dataLeadsTo = std::move(walk.dataLeadsTo);
  return true;
}
