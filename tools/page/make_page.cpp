/*
 * Checks everything it can before it writes anything: the data folder, OUT, the installed program
 * and the size of each package. Only then does OutputFolder make the page's folder, into which go
 * the program's files, one or two packages, an optional preview, the rewritten index.html and the
 * page marker. Commit then renames that folder to OUT. Every failure returns before Commit, with
 * the status that make_page.h gives.
 */
#include "make_page.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "file_package.h"
#include "output_folder.h"
#include "page_files.h"
#include "page_index.h"
#include "preview.h"

namespace fs = std::filesystem;

namespace {
void Say(const std::string& message) { std::fprintf(stderr, "qeb-page: %s\n", message.c_str()); }

// What the program ships; the soundtrack's loader is copied only for a
// data set with a soundtrack.
const char* const programFiles[] = {"index.html", "qeb.js", "qeb.wasm", "qeb.data.js", "qeb-soundtrack.data.js",
                                    "LICENSE.txt"};

// Matches "data" in any letter case. is_directory follows links, so a Data that is a link to a
// folder counts. A data folder that cannot be read yields false and is reported as having no Data
// folder.
bool HasDataFolder(const fs::path& data) {
  std::error_code code;
  for (fs::directory_iterator it(data, code), end; !code && it != end; it.increment(code)) {
    if (Lower(it->path().filename().string()) == "data" && it->is_directory(code)) return true;
  }
  return false;
}

// A failed open sets failbit on `in`, so good() and eof() are both false. Once it is open, reading
// through rdbuf() leaves `in` good, so an empty file also counts as read.
bool ReadText(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return in.good() || in.eof();
}

// close() flushes, and a flush that fails sets failbit, so checking after close also catches data
// lost on the final write.
bool WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  return !out.fail();
}
}  // namespace

int MakePage(const PageOptions& options) {
  std::error_code code;
  const fs::path data = options.data;
  // A link to a folder is accepted; an error reported in `code` counts as no folder.
  if (!fs::is_directory(data, code)) {
    Say("no such folder: " + options.data);
    return 2;
  }
  if (!HasDataFolder(data)) {
    Say(options.data + " holds no Data folder: give --data the folder that holds Data/");
    return 2;
  }
  HandleEndingSignals();
  OutputFolder folder(OutputKind::page, "qeb-page");
  std::string problem;
  fs::path target;
  if (!ResolveOutput(options.output, target, problem)) {
    Say(problem);
    return outputFailed;
  }
  // Refused both ways: the page may not lie inside the data set, and the data set may not lie
  // inside OUT, where a forced replacement of OUT would take it along.
  if (Within(target, data) || Within(data, target)) {
    Say("the page cannot go into the data set or hold it: choose an OUT outside " + options.data);
    return outputRefused;
  }
  // A nonzero status comes with `problem` set. Checking here, before any packing, makes a refused
  // OUT cheap to find; Commit checks it again.
  if (const int status = CheckOutput(target, options.output, OutputKind::page, options.force, problem)) {
    Say(problem);
    return status;
  }
  const fs::path program = options.program;
  // All six files must exist, even qeb-soundtrack.data.js for a data set without a soundtrack.
  for (const char* name : programFiles) {
    if (!fs::is_regular_file(program / name, code)) {
      Say("the page's program is missing: no " + (program / name).string() +
          " (install the package qeb-web, or give --program the folder that holds it)");
      return 1;
    }
  }

  PageFiles files;
  if (!ListPageFiles(data, files, problem)) {
    Say(problem);
    return 1;
  }
  for (const std::string& out : files.leftOut) Say("left out " + out);
  if (!files.dataLeadsTo.empty())
    Say("Data/ is a link to " + files.dataLeadsTo + ": its files go into the page, as qeb --data " + options.data +
        " plays them");
  // Each package is bounded on its own. For example, 1.5 GiB of program files and 1.5 GiB of
  // soundtrack both pass. bytes >> 20 reports whole MiB, rounded down.
  for (const std::vector<PageFile>* package : {&files.program, &files.soundtrack}) {
    uint64_t bytes = 0;
    for (const PageFile& file : *package) bytes += file.size;
    if (bytes > pagePackageLimit) {
      Say(options.data + ": the files come to " + std::to_string(bytes >> 20) + " MiB, more than the " +
          std::to_string(pagePackageLimit >> 20) + " MiB a page can hold");
      return 2;
    }
  }

  // Created only after every check, so a run refused above creates no folder.
  if (const int status = folder.Create(options.output, options.force, problem)) {
    Say(problem);
    return status;
  }
  const fs::path page = folder.Path();
  for (const char* name : programFiles) {
    // index.html is written later, from PageIndex's rewrite.
    if (std::string(name) == "index.html") continue;
    if (std::string(name) == "qeb-soundtrack.data.js" && files.soundtrack.empty()) continue;
    if (!fs::copy_file(program / name, page / name, code)) {
      Say("cannot copy " + (program / name).string() + ": " + code.message());
      return 1;
    }
  }
  // The soundtrack package is written only when there are soundtrack files, just as its loader is
  // copied only then.
  if (!WritePackage(files.program, page / "qeb.data", page / "qeb.data.js.metadata", problem) ||
      (!files.soundtrack.empty() && !WritePackage(files.soundtrack, page / "qeb-soundtrack.data",
                                                  page / "qeb-soundtrack.data.js.metadata", problem))) {
    Say(problem);
    return 1;
  }

  // The preview: the opening picture, where the data set has one the
  // demo's decoder reads.
  PreviewSize preview;
  // Lower makes the match ignore letter case. begin.bmp is not an .mp3, so it is always in
  // files.program.
  const PageFile* opening = nullptr;
  for (const PageFile& file : files.program) {
    if (Lower(file.name) == "/data/begin.bmp") opening = &file;
  }
  // A missing or unreadable picture is not a failure: `preview` stays of zero size, since
  // WritePreview sets it only on success, and PageIndex then drops the og:image lines.
  if (!opening) {
    Say("no Data/begin.bmp: the page has no preview picture for shared links");
  } else if (!WritePreview(opening->source, page / "preview.png", preview, problem)) {
    Say(problem + ": the page has no preview picture for shared links");
    fs::remove(page / "preview.png", code);
  }

  std::string index;
  if (!ReadText(program / "index.html", index)) {
    Say("cannot read " + (program / "index.html").string());
    return 1;
  }
  if (!WriteText(page / "index.html", PageIndex(index, preview)) ||
      !WriteText(page / OutputMarker(OutputKind::page),
                 "A page made by qeb-page, which replaces this folder when asked to with --force.\n")) {
    Say("cannot write into " + page.string());
    return 1;
  }
  // A web server reads the page as another user: the folder gets the
  // permissions of any new folder, not the temporary folder's 0700.
  const mode_t mask = umask(0);
  // umask can be read only by setting it, so the old mask is restored at once. With a mask of 022,
  // the folder gets 0755.
  umask(mask);
  fs::permissions(page, fs::perms(0777 & ~mask), code);
  // OUT is checked again as the page takes its place.
  const int status = folder.Commit(problem);
  if (!problem.empty()) Say(problem);
  if (status) return status;
  uint64_t bytes = 0;
  // Counts the regular files at the top of the page only.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.Target(), code)) {
    if (entry.is_regular_file(code)) bytes += entry.file_size(code);
  }
  // Divides by 1e6 for decimal MB, unlike the MiB of the size limit.
  std::printf("qeb-page: %s (%.1f MB); serve it with any static file host\n", options.output.c_str(), bytes / 1e6);
  return 0;
}
