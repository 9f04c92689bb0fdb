#include "page_files.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {
std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsSoundtrack(const std::string& name) { return name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".mp3"; }

struct Walk {
  std::map<std::string, PageFile> byName;      // sorted by the page's name
  std::map<std::string, std::string> spelled;  // each name's file as spelled below the data folder
  std::vector<std::string> leftOut;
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
      const fs::file_type type = entry.status(code).type();  // links followed
      if (type == fs::file_type::regular) {
        File(entry.path(), below, (folder.empty() ? "" : "/" + folder) + "/" + name);
      } else if (type == fs::file_type::directory) {
        const std::string lower = Lower(folder.empty() ? name : folder + "/" + name);
        const auto& folders = PageFolders();
        auto known =
            std::find_if(folders.begin(), folders.end(), [&](const std::string& f) { return Lower(f) == lower; });
        if (known == folders.end()) {
          leftOut.push_back(below + "/: the demo reads no files there");
        } else if (!Folder(entry.path(), below, *known)) {
          return false;
        }
      } else {
        leftOut.push_back(below + ": neither a file nor a folder");
      }
    }
    return true;
  }

  void File(const fs::path& path, const std::string& below, const std::string& name) {
    auto found = byName.find(name);
    if (found != byName.end()) {
      // The folders are walked by name, so the later file is dropped unless
      // it alone is spelled as the page spells it.
      const bool spelledAsPage = "/" + below == name;
      const std::string dropped = spelledAsPage ? spelled[name] : below;
      leftOut.push_back(dropped + ": another file is packed as " + name);
      if (!spelledAsPage) return;
    }
    byName[name] = PageFile{path, name};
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
  if (!walk.Folder(data, "", "")) {
    error = walk.error;
    return false;
  }
  for (auto& [name, file] : walk.byName) (IsSoundtrack(name) ? files.soundtrack : files.program).push_back(file);
  files.leftOut = std::move(walk.leftOut);
  return true;
}
