// The files of a data set that go into its page, and the package each goes
// into: the soundtrack (any .mp3) apart from the rest, which the program
// needs before its first frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The most a package of a page may hold: a browser holds each one whole in
// a single buffer, and 2 GiB is what a page can count on in any of them.
constexpr uint64_t pagePackageLimit = uint64_t(2) << 30;

struct PageFile {
  std::filesystem::path source;
  std::string name;   // in the page's file system: "/Data/begin.bmp"
  uint64_t size = 0;  // when listed; no more is packed
};

struct PageFiles {
  std::vector<PageFile> program;     // what the first frame needs
  std::vector<PageFile> soundtrack;  // fetched once the first frame is up
  // Below the data folder, each with why it stays out of the page.
  std::vector<std::string> leftOut;
  // Where Data/ leads when it is a link out of the data folder: its files
  // are the data set's, as `qeb --data` plays them.
  std::string dataLeadsTo;
};

// `text` in lower case (ASCII letters only), for the demo's letter-case
// matching of data file names.
std::string Lower(std::string text);

// The folders the page's loaders create, as the demo spells them
// ("Data", "Data/anim1", ...).
const std::vector<std::string>& PageFolders();

// Lists `data`'s files, by name. Names starting with a dot stay out
// silently; qeb-make's note (qeb-make.txt beside Data/), folders other than PageFolders() (in any letter case), what is
// neither a file nor a folder, files a link leads outside `data` and outside
// where its Data/ leads (it may be a link), names that are not UTF-8 (a
// page spells its names in it) and files larger than pagePackageLimit are
// listed in leftOut. A folder spelled otherwise is packed under the page's
// spelling, which the demo's letter-case matching reads the same; of two
// files that then share a name, the one spelled as the page spells it is
// kept. False with a reason when a folder cannot be read.
bool ListPageFiles(const std::filesystem::path& data, PageFiles& files, std::string& error);
