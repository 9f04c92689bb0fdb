// One package of a page's data, in the form the loaders of Emscripten's file
// packager read when their metadata is kept apart (--separate-metadata,
// without LZ4): the data file holds the files one after another, and the
// metadata, JSON, names each file's place in it, the data file's size and
// an identifier of the package.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "page_files.h"

// Writes `data` and `metadata`; false with a reason when a file cannot be
// read or written (what was written is left to the caller to remove).
bool WritePackage(const std::vector<PageFile>& files, const std::filesystem::path& data,
                  const std::filesystem::path& metadata, std::string& error);
