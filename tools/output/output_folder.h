// The one rule by which the tools write a folder: qeb-make its shows,
// qeb-page its pages, and scripts/make-web.sh its pages through qeb-page and
// qeb-place.
//
// - OUT is resolved once, as the system finds it: its parent made canonical,
//   its own name kept (a link named as OUT is never followed). That one path
//   is checked and replaced.
// - An OUT that exists is replaced only with --force, and only when it is a
//   folder of the tool's own kind (a show holds qeb-make.txt, a page holds
//   .qeb-web-page) or an empty folder. Anything else is refused, naming what
//   stands in the way.
// - The output is written into a temporary folder beside OUT and renamed into
//   place once complete. Where OUT does not exist, the rename never replaces
//   anything: of two runs at once, the second fails rather than swap the
//   first one's output away. Where OUT exists, the two folders are exchanged,
//   so OUT is never missing, and the old one, checked once more now that it
//   is out of the way, is removed.
// - SIGINT, SIGTERM and SIGHUP remove the temporary folder before the
//   program ends (HandleEndingSignals).
#pragma once

#include <filesystem>
#include <string>
#include <utility>

enum class OutputKind { show, page };

// The file every folder of the kind holds: "qeb-make.txt", ".qeb-web-page".
const char* OutputMarker(OutputKind kind);

// The exit statuses the tools give for their output.
constexpr int outputWritten = 0, outputFailed = 1, outputRefused = 2;

// `given` resolved: its parent canonical, its own name as given ("." and
// ".." resolved too). False with a reason when its parent cannot be found.
bool ResolveOutput(const std::string& given, std::filesystem::path& resolved, std::string& error);

// outputWritten when the resolved `target` may be written: it does not exist,
// or `force` is given and it is a folder of `kind` or empty. Else
// outputRefused, with a reason that calls it `given`.
int CheckOutput(const std::filesystem::path& target, const std::string& given, OutputKind kind, bool force,
                std::string& error);

// Moves the finished folder `staged` (on the same file system) to the
// resolved `target` under the rule above, checking `target` again at the
// moment of the move. outputWritten, or the status with a reason.
int PlaceFolder(const std::filesystem::path& staged, const std::filesystem::path& target, const std::string& given,
                OutputKind kind, bool force, std::string& error);

// Whether `path` is `folder` or lies in it, comparing their names as they
// stand (make both canonical first); a trailing separator counts for nothing.
bool LiesWithin(const std::filesystem::path& path, const std::filesystem::path& folder);

// Whether `inner` is `outer` or lies in it, both made absolute, links followed.
bool Within(const std::filesystem::path& inner, const std::filesystem::path& outer);

class OutputFolder {
 public:
  OutputFolder(OutputKind kind, std::string program) : kind_(kind), program_(std::move(program)) {}
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  // Removes the temporary folder unless it was committed.
  ~OutputFolder();

  // Resolves and checks `given`, then makes the temporary folder beside it
  // (`.NAME.PROGRAM-new-XXXXXX`). outputWritten, or the status with a reason.
  int Create(const std::string& given, bool force, std::string& error);
  // The resolved target and the temporary folder.
  const std::filesystem::path& Target() const { return target_; }
  const std::string& Path() const { return temporary_; }
  // Places the temporary folder at the target (PlaceFolder).
  int Commit(std::string& error);

 private:
  OutputKind kind_;
  std::string program_, given_, temporary_;
  std::filesystem::path target_;
  bool force_ = false, committed_ = false;
};

// Blocks the ending signals in this thread and those it starts, and starts
// the thread that takes them: it removes the folder being made and ends
// the program with status 128 + the signal. Call before starting threads.
void HandleEndingSignals();
