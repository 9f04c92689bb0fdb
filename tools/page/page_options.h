// The command line of qeb-page: the data set, the page's folder, and where
// the page's program lies.
#pragma once

#include <string>

struct PageOptions {
  std::string data;     // the folder that holds Data/
  std::string output;   // the page's folder
  std::string program;  // the page's program files; empty: the caller's default
  bool force = false;
};

enum class PageParse { run, help, error };

// Fills `options`; on error `message` says what is wrong.
PageParse ParsePageOptions(int argc, char** argv, PageOptions& options, std::string& message);

extern const char* const pageUsage;
