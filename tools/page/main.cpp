// qeb-page: writes a web page for a data set from the installed page program.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "make_page.h"
#include "page_options.h"

namespace {
// The page's program as installed: QEB_WEB_FROM_PROGRAM below this
// program's own folder.
std::string InstalledProgram() {
  std::error_code code;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
  if (code) return {};
  return (self.parent_path() / QEB_WEB_FROM_PROGRAM).lexically_normal().string();
}
}  // namespace

int main(int argc, char** argv) {
  PageOptions options;
  std::string message;
  switch (ParsePageOptions(argc, argv, options, message)) {
    case PageParse::help:
      std::fputs(pageUsage, stdout);
      return 0;
    case PageParse::error:
      std::fprintf(stderr, "qeb-page: %s\nTry \"qeb-page --help\".\n", message.c_str());
      return 2;
    case PageParse::run:
      break;
  }
  if (options.program.empty()) options.program = InstalledProgram();
  return MakePage(options);
}
