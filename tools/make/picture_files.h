// Which files the show's pictures come from: the files given, and the
// pictures in the folders given and their sub-folders, in the order asked.
#pragma once

#include <string>
#include <vector>

#include "make_options.h"

struct PictureFile {
  std::string path;  // as the system finds it, from the input as given
  // As the show's note records it: below the folder given, starting with
  // that folder's own name, or the file name of a file given; never a path
  // of the maker's machine.
  std::string name;
};

// Regular files named on the command line are always tried; in folders only
// names ending in a picture's extension are taken. Folders are listed by
// name (the "given" order keeps the arguments' order and lists each folder
// by name). A folder that holds a show or a page (made by qeb-make or
// qeb-page: it holds qeb-make.txt or .qeb-web-page) is left out with its
// sub-folders: a show is never read as pictures. A path that does not
// exist or is not a regular file or a folder, and each folder left out,
// is reported in `problems`.
std::vector<PictureFile> CollectPictureFiles(const std::vector<std::string>& inputs, PictureOrder order,
                                             std::vector<std::string>& problems);

// The last name of `path`, resolved when it is "." or "..": what the show's
// note records of a folder or a file given.
std::string OwnName(const std::string& path);

// Orders names as a person expects: "img2" before "img10", letter case aside.
bool NaturalLess(const std::string& a, const std::string& b);
