/*
 * Gathers the files a show's pictures come from: each input that is a regular file is taken as it
 * is, and each folder is walked with its sub-folders, keeping files with a known picture or clip
 * extension. Hidden entries and any folder holding a show or page marker are left out. Every
 * refusal is added to `problems` and the walk goes on. Each file found pairs its system path with
 * a name rooted at the folder's own name from OwnName; lists are ordered with NaturalLess.
 */
#include "picture_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "output_folder.h"

namespace fs = std::filesystem;

namespace {
bool HasPictureExtension(const fs::path& path) {
  // Lowercased first, so ".JPG" matches; a name without an extension gives an empty string and
  // matches nothing.
  std::string extension = path.extension().string();
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : {".jpg", ".jpeg", ".jpe", ".png", ".apng", ".webp", ".gif", ".bmp", ".dib", ".tif", ".tiff",
                            ".mp4", ".m4v", ".mov", ".mkv", ".webm", ".avi"}) {
    if (extension == known) return true;
  }
  return false;
}

// Whether `folder` holds a show or a page a tool made.
bool HoldsShowOrPage(const fs::path& folder) {
  std::error_code error;
  for (OutputKind kind : {OutputKind::show, OutputKind::page}) {
    // The marker must be a regular file itself; a symbolic link is not followed, and a failed
    // lookup counts as no marker.
    if (fs::symlink_status(folder / OutputMarker(kind), error).type() == fs::file_type::regular) return true;
  }
  return false;
}

std::string LeftOutShow(const fs::path& folder) {
  return folder.string() + ": holds a show or a page (" + OutputMarker(OutputKind::show) + " or " +
         OutputMarker(OutputKind::page) + "), not pictures; left out";
}

std::vector<PictureFile> PicturesInFolder(const std::string& input, std::vector<std::string>& problems) {
  std::vector<PictureFile> found;
  const fs::path folder = input;
  if (HoldsShowOrPage(folder)) {
    problems.push_back(LeftOutShow(folder));
    return found;
  }
  const std::string folderName = OwnName(input);
  std::error_code error;
  // Unreadable sub-folders are skipped instead of ending the walk.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
  if (error) {
    problems.push_back(folder.string() + ": " + error.message());
    return found;
  }
  // An error while walking is reported and ends the walk; the files found so far are still
  // returned.
  for (; it != end; it.increment(error)) {
    if (error) {
      problems.push_back(folder.string() + ": " + error.message());
      break;
    }
    const fs::path& path = it->path();
    if (path.filename().string().rfind('.', 0) == 0) {
      // Hidden files and folders (a thumbnail cache, a trash) are not pictures of the show.
      if (it->is_directory(error)) it.disable_recursion_pending();
      continue;
    }
    // Checked before the file test so that a marked folder is reported and never descended into.
    if (it->is_directory(error) && HoldsShowOrPage(path)) {
      problems.push_back(LeftOutShow(path));
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(error) && HasPictureExtension(path)) {
      const fs::path below = path.lexically_relative(folder);
      // For example, input "photos/" and file "photos/2024/a.jpg" give the name
      // "photos/2024/a.jpg"; with no own name, only the part below the folder is kept.
      found.push_back({path.string(), (folderName.empty() ? below : folderName / below).string()});
    }
  }
  // In the "given" order this sort alone orders each folder's files.
  std::sort(found.begin(), found.end(),
            [](const PictureFile& a, const PictureFile& b) { return NaturalLess(a.path, b.path); });
  return found;
}
}  // namespace

std::string OwnName(const std::string& path) {
  std::string text = path;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const fs::path name = fs::path(text).filename();
  if (!name.empty() && name != "." && name != "..") return name.string();
  std::error_code error;
  // Only "." and ".." and similar get here; when the path cannot be resolved the result is empty.
  return fs::canonical(text, error).filename().string();
}

bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned char ca = a[i], cb = b[j];
    if (std::isdigit(ca) && std::isdigit(cb)) {
      size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      // Compare the numbers by value: without leading zeros, the longer is larger.
      size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // Leading zeros are skipped but one digit is kept, so "img010" against "img9" compares "10"
      // with "9": the longer run is larger, and "img9" comes first.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      const int order = a.compare(si, ei - si, b, sj, ej - sj);
      if (order != 0) return order < 0;
      i = ei;
      j = ej;
      continue;
    }
    // Other characters compare without letter case.
    const int la = std::tolower(ca), lb = std::tolower(cb);
    if (la != lb) return la < lb;
    ++i;
    ++j;
  }
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  // Breaks ties the loop leaves, such as "img01" against "img1" or names differing only in case,
  // so the order stays strict.
  return a < b;
}

std::vector<PictureFile> CollectPictureFiles(const std::vector<std::string>& inputs, PictureOrder order,
                                             std::vector<std::string>& problems) {
  std::vector<PictureFile> files;
  for (const std::string& input : inputs) {
    std::error_code error;
    const fs::file_status status = fs::status(input, error);
    if (fs::is_directory(status)) {
      const std::vector<PictureFile> found = PicturesInFolder(input, problems);
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(status)) {
      files.push_back({input, OwnName(input)});
    } else if (fs::exists(status)) {
      // A pipe or a device would keep the decoder waiting, perhaps for ever.
      problems.push_back("skipped " + input + ": not a regular file");
    } else {
      problems.push_back(input + ": " + (error ? error.message() : "no such file or folder"));
    }
  }
  // Name order sorts across all the inputs; date order starts from it and
  // is sorted again once the dates are read.
  if (order != PictureOrder::given) {
    // Stable, so a path given twice keeps both entries in argument order.
    std::stable_sort(files.begin(), files.end(),
                     [](const PictureFile& a, const PictureFile& b) { return NaturalLess(a.path, b.path); });
  }
  return files;
}
