/*
 * Turns qeb-page's arguments into PageOptions and holds its help text, which main prints. Values
 * come as "--name VALUE" or "--name=VALUE", and each option may be given once. --data and -o are
 * required; --program may stay empty for main to fill in.
 */
#include "page_options.h"

const char* const pageUsage =
    "usage: qeb-page --data DIR -o OUT [--force] [--program DIR]\n"
    "\n"
    "Writes a web page that shows the data set DIR (the folder that holds Data/)\n"
    "into the folder OUT: the page's program as the package qeb-web installs it\n"
    "(index.html, qeb.js, qeb.wasm, the data's loaders, LICENSE.txt), the data set\n"
    "packed beside it (qeb.data, and the soundtrack apart in qeb-soundtrack.data,\n"
    "fetched once the first frame is up), and preview.png, the data set's opening\n"
    "picture, for shared links. Any static file host serves OUT; file:// cannot\n"
    "load the .wasm.\n"
    "\n"
    "  --data DIR     the data set; it is only read. Files and folders whose names\n"
    "                 start with a dot stay out, and so does whatever lies outside\n"
    "                 Data/ and its anim1, anim2 and anim3 folders but the files\n"
    "                 beside Data/ (the demo reads nothing else), files a link\n"
    "                 leads outside DIR (Data/ itself may be a link), names that\n"
    "                 are not UTF-8 and a file over 2 GiB\n"
    "  -o OUT         the page's folder (also --output OUT), written beside its\n"
    "                 place and renamed into it when complete\n"
    "  --force        replace OUT if it is a page (it holds .qeb-web-page) or an\n"
    "                 empty folder; any other OUT is never replaced\n"
    "  --program DIR  take the page's program from DIR instead of the installed\n"
    "                 one\n"
    "  -h, --help     print this help and exit\n"
    "\n"
    "Exit status: 0 when the page was written, 2 for a wrong command line, a data\n"
    "folder without Data/ or with more than a page can hold (2 GiB for the\n"
    "soundtrack, 2 GiB for the rest), or an OUT that may not be replaced, 1 when\n"
    "reading or writing failed (nothing is left behind).\n";

PageParse ParsePageOptions(int argc, char** argv, PageOptions& options, std::string& message) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Returns at once, before later arguments are looked at, so "--help --bogus" still prints
    // help.
    if (argument == "-h" || argument == "--help") return PageParse::help;
    if (argument == "--force") {
      options.force = true;
      continue;
    }
    // "--name FOLDER" or "--name=FOLDER".
    const size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    std::string* value = nullptr;
    if (name == "--data") value = &options.data;
    if (name == "-o" || name == "--output") value = &options.output;
    if (name == "--program") value = &options.program;
    if (!value) {
      message = "unknown argument '" + argument + "'";
      return PageParse::error;
    }
    // Without '=', the next argument is taken whatever it is, so "-o --force" makes OUT "--force".
    // With no argument left, the value is "".
    const char* folder = equals != std::string::npos ? argv[i] + equals + 1 : i + 1 < argc ? argv[++i] : "";
    // Also catches "--data=", whose value is empty.
    if (folder[0] == '\0') {
      message = name + " needs a folder";
      return PageParse::error;
    }
    // Since an empty value is refused above, a nonempty field means the option came before, even
    // with the same value.
    if (!value->empty()) {
      message = name + " given twice";
      return PageParse::error;
    }
    *value = folder;
  }
  // Checked after the loop, so options may come in any order.
  if (options.data.empty()) {
    message = "no data set: give --data DIR, the folder that holds Data/";
    return PageParse::error;
  }
  if (options.output.empty()) {
    message = "no page folder: give -o OUT";
    return PageParse::error;
  }
  return PageParse::run;
}
