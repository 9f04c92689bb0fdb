#include "output_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The folder being made, guarded so that the signal thread never removes
// it while it is renamed into place.
std::mutex folderMutex;
std::string folderBeingMade;

const char* KindName(OutputKind kind) { return kind == OutputKind::show ? "show" : "page"; }

std::string MakeTemporaryFolder(const fs::path& beside, const std::string& program, const std::string& kind) {
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on a
  // string literal + std::string here, wrongly.
  std::string hidden = ".";
  hidden += beside.filename().string();
  hidden += "." + program + "-" + kind + "-XXXXXX";
  const std::string pattern = (beside.parent_path() / hidden).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) return {};
  return name.data();
}

// `given`, and the resolved path where that reads otherwise.
std::string Named(const std::string& given, const fs::path& target) {
  std::error_code code;
  const fs::path plain = fs::absolute(given, code).lexically_normal();
  fs::path trimmed = plain;
  if (trimmed.filename().empty()) trimmed = trimmed.parent_path();
  return trimmed == target ? given : given + " (that is " + target.string() + ")";
}

// What a folder holds, for a refusal: its first few names.
std::string SomeNames(const fs::path& folder) {
  std::error_code code;
  std::string names;
  int count = 0;
  for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
    if (count++ == 3) return names + ", ...";
    names += (names.empty() ? "" : ", ") + it->path().filename().string();
  }
  return names;
}

// Empty when `folder` is a folder (not a link) of `kind` or empty; else what
// it is instead.
std::string NotReplaceable(const fs::path& folder, OutputKind kind) {
  std::error_code code;
  const fs::file_type type = fs::symlink_status(folder, code).type();
  if (type == fs::file_type::not_found) return {};
  if (type == fs::file_type::symlink) return "a link";
  if (type != fs::file_type::directory)
    return type == fs::file_type::regular ? "a file" : "neither a file nor a folder";
  if (fs::symlink_status(folder / OutputMarker(kind), code).type() == fs::file_type::regular) return {};
  const OutputKind other = kind == OutputKind::show ? OutputKind::page : OutputKind::show;
  if (fs::symlink_status(folder / OutputMarker(other), code).type() == fs::file_type::regular)
    return std::string("a ") + KindName(other) + ", not a " + KindName(kind);
  const std::string names = SomeNames(folder);
  if (names.empty()) return {};
  return std::string("a folder without ") + OutputMarker(kind) + ", holding " + names;
}
}  // namespace

const char* OutputMarker(OutputKind kind) { return kind == OutputKind::show ? "qeb-make.txt" : ".qeb-web-page"; }

bool ResolveOutput(const std::string& given, fs::path& resolved, std::string& error) {
  std::string text = given;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  fs::path path = text;
  std::error_code code;
  fs::path parent, name = path.filename();
  if (name == "." || name == ".." || name.empty()) {
    // The folder itself named: all of it exists, and resolves whole.
    const fs::path real = fs::canonical(path, code);
    if (!code && real.has_relative_path()) {
      parent = real.parent_path();
      name = real.filename();
    } else if (!code) {
      error = "cannot write " + given + ": it is the root folder";
      return false;
    }
  } else {
    parent = fs::canonical(path.parent_path().empty() ? fs::path(".") : path.parent_path(), code);
  }
  if (code) {
    error = "cannot make a folder beside " + given + ": " + code.message();
    return false;
  }
  resolved = parent / name;
  return true;
}

int CheckOutput(const fs::path& target, const std::string& given, OutputKind kind, bool force, std::string& error) {
  std::error_code code;
  if (fs::symlink_status(target, code).type() == fs::file_type::not_found) return outputWritten;
  if (!force) {
    error = Named(given, target) + " exists; give --force to replace it";
    return outputRefused;
  }
  const std::string instead = NotReplaceable(target, kind);
  if (instead.empty()) return outputWritten;
  error = Named(given, target) + " is not a " + KindName(kind) + " but " + instead + "; not replacing it (--force " +
          "replaces only a " + KindName(kind) + " or an empty folder)";
  return outputRefused;
}

int PlaceFolder(const fs::path& staged, const fs::path& target, const std::string& given, OutputKind kind, bool force,
                std::string& error) {
  // Twice at most: OUT may go while it is being replaced.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return outputWritten;
    if (errno != EEXIST) {
      error = "cannot rename " + staged.string() + " to " + target.string() + ": " + std::strerror(errno);
      return outputFailed;
    }
    if (const int status = CheckOutput(target, given, kind, force, error)) return status;
    if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
      if (errno == ENOENT) continue;
      error = "cannot put " + staged.string() + " in the place of " + target.string() + ": " + std::strerror(errno);
      return outputFailed;
    }
    // The old OUT now stands where the new one was written. It is removed
    // only if it is still what was checked: something swapped in just before
    // the exchange goes back.
    const std::string instead = NotReplaceable(staged, kind);
    if (!instead.empty()) {
      renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
      error = Named(given, target) + " changed into " + instead + " while it was replaced; left as it is";
      return outputRefused;
    }
    std::error_code code;
    fs::remove_all(staged, code);
    if (code) error = "the old " + target.string() + " could not be removed whole from " + staged.string();
    return outputWritten;
  }
  error = Named(given, target) + " kept changing while it was replaced; not replacing it";
  return outputRefused;
}

bool LiesWithin(const fs::path& path, const fs::path& folder) {
  auto inside = path.begin();
  for (const fs::path& part : folder) {
    if (part.empty()) continue;  // a trailing separator
    if (inside == path.end() || *inside != part) return false;
    ++inside;
  }
  return true;
}

bool Within(const fs::path& inner, const fs::path& outer) {
  std::error_code code;
  return LiesWithin(fs::weakly_canonical(inner, code), fs::weakly_canonical(outer, code));
}

OutputFolder::~OutputFolder() {
  if (temporary_.empty() || committed_) return;
  std::lock_guard<std::mutex> lock(folderMutex);
  std::error_code ignored;
  fs::remove_all(temporary_, ignored);
  folderBeingMade.clear();
}

int OutputFolder::Create(const std::string& given, bool force, std::string& error) {
  given_ = given;
  force_ = force;
  if (!ResolveOutput(given, target_, error)) return outputFailed;
  if (const int status = CheckOutput(target_, given, kind_, force, error)) return status;
  std::lock_guard<std::mutex> lock(folderMutex);
  temporary_ = MakeTemporaryFolder(target_, program_, "new");
  if (temporary_.empty()) {
    error = "cannot make a folder beside " + given + ": " + std::strerror(errno);
    return outputFailed;
  }
  folderBeingMade = temporary_;
  return outputWritten;
}

int OutputFolder::Commit(std::string& error) {
  std::lock_guard<std::mutex> lock(folderMutex);
  const int status = PlaceFolder(temporary_, target_, given_, kind_, force_, error);
  if (status == outputWritten) {
    committed_ = true;
    folderBeingMade.clear();
  }
  return status;
}

void HandleEndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals] {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) return;
    std::lock_guard<std::mutex> lock(folderMutex);
    if (!folderBeingMade.empty()) {
      // The workers may still be writing into the folder. Renamed first,
      // it takes no new file (they name their files by path), so removing
      // it then cannot race with them.
      const std::string doomed = folderBeingMade + "-ending";
      const std::string& target = std::rename(folderBeingMade.c_str(), doomed.c_str()) == 0 ? doomed : folderBeingMade;
      std::error_code ignored;
      fs::remove_all(target, ignored);
    }
    _exit(128 + signal);
  }).detach();
}
