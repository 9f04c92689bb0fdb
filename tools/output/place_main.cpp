// qeb-place: puts a page that scripts/make-web.sh has finished in its place,
// under the rule qeb-make and qeb-page keep (output_folder.h), so that the
// script replaces nothing those tools would not.
#include <cstdio>
#include <cstring>
#include <string>

#include "output_folder.h"

int main(int argc, char** argv) {
  if (argc != 3 || argv[1][0] == '\0' || argv[2][0] == '\0') {
    std::fputs(
        "usage: qeb-place STAGED OUT\n"
        "Renames the finished page STAGED (on OUT's file system) to OUT. An OUT\n"
        "that exists is replaced only when it is a page (it holds .qeb-web-page)\n"
        "or an empty folder. Exit status: 0 placed, 1 the rename failed, 2 OUT\n"
        "may not be replaced.\n",
        stderr);
    return 2;
  }
  std::filesystem::path target;
  std::string error;
  if (!ResolveOutput(argv[2], target, error)) {
    std::fprintf(stderr, "qeb-place: %s\n", error.c_str());
    return outputFailed;
  }
  const int status = PlaceFolder(argv[1], target, argv[2], OutputKind::page, true, error);
  if (!error.empty()) std::fprintf(stderr, "qeb-place: %s\n", error.c_str());
  return status;
}
