/*
 * Turns qeb-make's command line into MakeOptions. Plain words, a lone "-", an empty argument and
 * everything after "--" become inputs; --force sets a flag; every other option takes a value,
 * either as the next argument or after "=". Text options keep their value as given, and the choice
 * options must match one of their words through Choose. The result is help, an error with its
 * message, or run, which requires at least one input and an output folder.
 */
#include "make_options.h"

#include <cstddef>
#include <utility>

// The option names and choice words listed here are exactly the ones ParseMakeOptions below
// accepts.
const char* const makeUsage =
    "usage: qeb-make [OPTIONS] PICTURE|FOLDER... -o OUT\n"
    "Makes a data set for the demo from your pictures and, if given, a song:\n"
    "the folder OUT, which \"qeb --data OUT\" plays.\n"
    "\n"
    "  -o, --output OUT      the data set's folder (must not exist yet)\n"
    "  --force               replace OUT if it is a show (it holds qeb-make.txt)\n"
    "                        or an empty folder; nothing else is replaced\n"
    "  --music FILE          the soundtrack: MP3, FLAC, Ogg, Opus, WAV or M4A\n"
    "                        (default: the default data's soundtrack)\n"
    "  --title TEXT          the title on the opening picture\n"
    "  --subtitle TEXT       a line under the title\n"
    "  --end TEXT            the text on the end pictures (default \"THE END\")\n"
    "  --order name|date|given\n"
    "                        the pictures' order: by file name (default), by\n"
    "                        the date taken (else by name), or as given\n"
    "  --fit cover|contain   fill the square and crop around the centre\n"
    "                        (default), or show the whole picture over its own\n"
    "                        blurred copy\n"
    "  --size 256|512        the side of the pictures in pixels (default 256)\n"
    "  --room DIR            take world.txt, cam.txt and map1..map4.bmp from\n"
    "                        another data set (default: the default room)\n"
    "  -h, --help            show this help\n"
    "\n"
    "Pictures: JPEG, PNG, WebP, GIF, BMP, TIFF; a folder gives the pictures in\n"
    "it and its sub-folders. An animated GIF or PNG, or a video clip (MP4, MOV,\n"
    "MKV, WebM, AVI), becomes one of the three series of 40 pictures, sampled\n"
    "evenly over its length. Exit status: 0 done, 1 the output could not be\n"
    "written, 2 bad options or no usable picture or song.\n";

namespace {
template <typename T>
struct Choice {
  const char* word;
  T value;
};

// Sets `target` to the value that `word` names among `choices`; if none
// does, `message` says which words `option` takes.
template <typename T, size_t count>
bool Choose(const std::string& option, const std::string& word, const Choice<T> (&choices)[count], T& target,
            std::string& message) {
  // Reached in full only when nothing matches, because a match returns early. For the orders table
  // it builds "name, date or given" (i=0 adds "name", i=1 adds ", date", the last adds " or
  // given"), so "--order size" gives "--order takes name, date or given, not size".
  std::string words;
  for (size_t i = 0; i < count; ++i) {
    if (word == choices[i].word) {
      target = choices[i].value;
      return true;
    }
    words += (i == 0 ? "" : i + 1 == count ? " or " : ", ") + std::string(choices[i].word);
  }
  message = option + " takes " + words + ", not " + word;
  return false;
}
}  // namespace

ParseResult ParseMakeOptions(int argc, char** argv, MakeOptions& options, std::string& message) {
  bool onlyInputs = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // After "--", even "-x" is a picture. An argument that does not start with '-' is an input
    // wherever it appears, so inputs and options may be mixed.
    if (onlyInputs || argument.empty() || argument[0] != '-' || argument == "-") {
      options.inputs.push_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyInputs = true;
      continue;
    }
    // Help returns at once, before any later argument is read and before the checks for inputs and
    // an output.
    if (argument == "-h" || argument == "--help") return ParseResult::help;
    if (argument == "--force") {
      options.force = true;
      continue;
    }
    // The options that take a value, as "--name VALUE" or "--name=VALUE".
    std::string name = argument, value;
    bool hasValue = false;
    // Only a long option is split at '='. So "-o=x" stays whole and is reported as an unknown
    // option, and so is "--force=yes", since "--force" is matched only exactly above. "--title="
    // gives an empty title.
    if (const size_t equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
      hasValue = true;
    }
    // A text is taken as it is; a choice must be one of its words.
    const std::pair<const char*, std::string*> texts[] = {
        {"-o", &options.output},    {"--output", &options.output}, {"--music", &options.music},
        {"--room", &options.room},  {"--title", &options.title},   {"--subtitle", &options.subtitle},
        {"--end", &options.endText}};
    std::string* text = nullptr;
    // The names in the table are distinct, so at most one matches; `text` stays null for choices
    // and unknown names.
    for (const auto& [textName, target] : texts) text = name == textName ? target : text;
    const bool choice = name == "--order" || name == "--fit" || name == "--size";
    if (!text && !choice) {
      message = "unknown option " + argument;
      return ParseResult::error;
    }
    // The next argument is taken as the value even if it starts with '-': "--title -x" sets the
    // title to "-x". Taking it advances `i` past it.
    if (!hasValue) {
      if (i + 1 >= argc) {
        message = "option " + name + " needs a value";
        return ParseResult::error;
      }
      value = argv[++i];
    }
    // A repeated text option keeps its last value, while inputs accumulate.
    if (text) {
      *text = value;
      continue;
    }
    static constexpr Choice<PictureOrder> orders[] = {
        {"name", PictureOrder::name}, {"date", PictureOrder::date}, {"given", PictureOrder::given}};
    static constexpr Choice<PictureFit> fits[] = {{"cover", PictureFit::cover}, {"contain", PictureFit::contain}};
    static constexpr Choice<int> sizes[] = {{"256", 256}, {"512", 512}};
    // Choose writes the target only on a match. On a miss it writes `message`, for example "--size
    // takes 256 or 512, not 1024".
    const bool chosen = name == "--order" ? Choose(name, value, orders, options.order, message)
                        : name == "--fit" ? Choose(name, value, fits, options.fit, message)
                                          : Choose(name, value, sizes, options.size, message);
    if (!chosen) return ParseResult::error;
  }
  // Checked after every argument, so the order of the options does not matter.
  if (options.inputs.empty()) {
    message = "no pictures given";
    return ParseResult::error;
  }
  if (options.output.empty()) {
    message = "no output folder given (-o OUT)";
    return ParseResult::error;
  }
  return ParseResult::run;
}
