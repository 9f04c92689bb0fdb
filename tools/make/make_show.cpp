#include "make_show.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "datagen/bmp_writer.h"
#include "datagen/data_set.h"
#include "datagen/mp3_encoder.h"
#include "datagen/soundtrack.h"
#include "output_folder.h"
#include "picture_files.h"
#include "picture_loader.h"
#include "room_files.h"
#include "show_cards.h"
#include "slot_plan.h"
#include "song.h"
#include "terminal_line.h"
#include "title_text.h"

namespace fs = std::filesystem;

namespace {
void Say(const std::string& text) { std::fprintf(stderr, "qeb-make: %s\n", text.c_str()); }

// What a step of the run comes to: done (status 0), or the exit status and
// why not.
struct Outcome {
  int status = outputWritten;
  std::string message;
};

Outcome Done() { return {}; }
Outcome Failed(int status, std::string message) { return {status, std::move(message)}; }

struct Candidate {
  std::string path;  // as the system finds it
  std::string name;  // as the note records it
  bool usable = false;
  std::string problem, date;
  bool animated = false;  // more than one frame
  bool sampled = false;   // its frames staged for a series
  double seconds = 0;     // the animation's duration
  int writeError = 0;     // the errno of a failed staged write
};

// What the run has gathered so far, step by step.
struct Show {
  explicit Show(const MakeOptions& given) : options(given) {}
  const MakeOptions& options;
  RoomFiles room;
  std::vector<int16_t> soundtrack;
  std::string musicNote = "the default soundtrack";
  std::vector<Candidate> candidates;
  std::vector<size_t> usable;        // in the show's order
  std::vector<size_t> seriesSource;  // the animation of each series taken, in order
  std::vector<size_t> stills;        // the still pictures, in the show's order
  std::vector<int> plan;             // the still picture of each still slot
  int firstStillSlot = 0;
  std::vector<size_t> leftOut;
  std::string folder;  // the temporary folder
  std::string data;    // its Data/
  std::ostringstream note;
};

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::string StagedPath(const std::string& folder, size_t index) {
  return folder + "/staging/" + std::to_string(index) + ".rgb";
}

std::string StagedFramePath(const std::string& folder, size_t index, int frame) {
  return StagedPath(folder, index) + "-" + std::to_string(frame);
}

// 0, or the errno of the failure.
int WriteStaged(const std::string& path, const Picture& picture) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return errno;
  const size_t size = picture.pixels.size() * 3;
  int error = std::fwrite(picture.pixels.data(), 1, size, file) == size ? 0 : errno;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  return error;
}

Outcome ReadStaged(const std::string& path, int size, Picture& picture) {
  picture = MakePicture(size, size, Rgb{0, 0, 0});
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  const size_t bytes = picture.pixels.size() * 3;
  if (!file) return Failed(outputFailed, "cannot read " + path + ": " + std::strerror(errno));
  if (std::fread(picture.pixels.data(), 1, bytes, file.get()) != bytes) {
    return Failed(outputFailed,
                  "cannot read " + path + ": " +
                      (std::ferror(file.get()) ? std::strerror(errno) : "it is shorter than it was written"));
  }
  return Done();
}

Outcome WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return Failed(outputFailed, "nothing to write into " + path);
  errno = 0;
  if (WriteFileBytes(path, bytes)) return Done();
  return Failed(outputFailed, "cannot write " + path + ": " + std::strerror(errno ? errno : EIO));
}

Outcome WriteText(const std::string& path, const std::string& text) {
  return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

Outcome MakeFolder(const std::string& path) {
  std::error_code error;
  if (fs::create_directory(path, error)) return Done();
  return Failed(outputFailed, "cannot make the folder " + path + ": " + error.message());
}

// Runs work(0) ... work(count - 1) on all cores, one index a core at a time,
// with a progress line of `what` done. An exception in a worker (memory
// running out) stops them all and comes back as a failure.
Outcome OnAllCores(size_t count, const std::string& what, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  std::atomic<int> done{0};
  std::mutex failureMutex;
  std::string failure;
  TerminalLine progress(std::chrono::milliseconds(200));
  const int total = int(count);
  auto worker = [&] {
    for (size_t i = next++; i < count; i = next++) {
      std::string problem;
      try {
        work(i);
      } catch (const std::bad_alloc&) {
        problem = "out of memory";
      } catch (const std::exception& exception) {
        problem = exception.what();
      }
      if (!problem.empty()) {
        std::lock_guard<std::mutex> lock(failureMutex);
        if (failure.empty()) failure = what + ": " + problem;
        next = count;
        return;
      }
      const int doneNow = ++done;
      progress.Show(what + " " + std::to_string(doneNow) + "/" + std::to_string(total), doneNow == total);
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < std::min<size_t>(cores, count); ++i) workers.emplace_back(worker);
  worker();
  for (std::thread& thread : workers) thread.join();
  progress.Clear();
  return failure.empty() ? Done() : Failed(outputFailed, failure);
}

// The step that claims OUT: resolved once, checked, and its temporary folder
// made; an OUT that holds an input is refused. An OUT inside an input folder
// is safe: the pictures are listed before anything is written, the
// temporary folder's name starts with a dot, and a finished show is never
// read as pictures (picture_files.h).
Outcome ClaimOutput(const MakeOptions& options, OutputFolder& folder) {
  std::string problem;
  if (const int status = folder.Create(options.output, options.force, problem)) return Failed(status, problem);
  std::vector<std::string> given = options.inputs;
  if (!options.music.empty()) given.push_back(options.music);
  if (!options.room.empty()) given.push_back(options.room);
  for (const std::string& input : given) {
    if (Within(input, folder.Target())) {
      return Failed(outputRefused,
                    "the output folder " + options.output + " holds an input, " + input + "; choose another");
    }
  }
  return Done();
}

Outcome ReadRoomStep(Show& show) {
  std::string problem;
  if (show.options.room.empty()) {
    show.room = DefaultRoom();
  } else if (!ReadRoom(show.options.room, show.room, problem)) {
    return Failed(outputRefused, "cannot use the room: " + problem);
  }
  return Done();
}

// The song before any picture: a song that cannot be used stops the run
// before any picture is decoded.
Outcome PrepareSoundtrack(Show& show) {
  const std::string& music = show.options.music;
  TerminalLine progress(std::chrono::milliseconds(200));
  progress.Show("music", true);
  if (music.empty()) {
    show.soundtrack = SynthesiseSoundtrack();
    progress.Clear();
    return Done();
  }
  // A pipe or a device would keep the decoder waiting, perhaps for ever.
  PreparedSong song;
  std::string problem = IsRegularFile(music) ? "" : "not a regular file";
  if (problem.empty() && !PrepareSong(music, song, problem) && problem.empty()) problem = "cannot be decoded";
  progress.Clear();
  if (!problem.empty()) return Failed(outputRefused, "cannot use the song " + music + ": " + problem);
  char text[256];
  std::snprintf(text, sizeof text, "%.1f s, %.1f LUFS brought to %.1f LUFS, true peak %.1f dBFS%s", song.seconds,
                song.sourceLoudness, song.loudness, song.truePeak,
                song.fadedOut ? ", cut and faded out at the end of the show" : "");
  show.musicNote = OwnName(music) + " (" + text + ")";
  show.soundtrack = std::move(song.samples);
  return Done();
}

void ListPictures(Show& show) {
  std::vector<std::string> problems;
  for (PictureFile& file : CollectPictureFiles(show.options.inputs, show.options.order, problems)) {
    Candidate candidate;
    candidate.path = std::move(file.path);
    candidate.name = std::move(file.name);
    show.candidates.push_back(std::move(candidate));
  }
  for (const std::string& text : problems) Say(text);
}

FitSettings Settings(const MakeOptions& options) {
  FitSettings settings;
  settings.size = options.size;
  settings.fit = options.fit;
  return settings;
}

// Decodes and fits every candidate on all cores. Each fitted picture goes
// to a staging file at once, so memory does not grow with their number.
Outcome LoadPictures(Show& show) {
  // Folders inside the one being made are made one level at a time: if an
  // ending signal has just renamed it away, a recursive make would bring it
  // back under its old name and leave it behind.
  if (Outcome made = MakeFolder(show.folder + "/staging"); made.status) return made;
  const FitSettings settings = Settings(show.options);
  Outcome loaded = OnAllCores(show.candidates.size(), "pictures", [&](size_t i) {
    LoadedPicture picture;
    Candidate& candidate = show.candidates[i];
    // Checked again: what the listing found may have been swapped since.
    if (!IsRegularFile(candidate.path)) {
      candidate.problem = "not a regular file";
    } else if (LoadPicture(candidate.path, settings, picture, candidate.problem)) {
      candidate.writeError = WriteStaged(StagedPath(show.folder, i), picture.picture);
      candidate.usable = candidate.writeError == 0;
      candidate.date = picture.date;
      candidate.animated = picture.animated;
    }
  });
  if (loaded.status) return loaded;
  for (size_t i = 0; i < show.candidates.size(); ++i) {
    const Candidate& candidate = show.candidates[i];
    if (candidate.writeError) {
      return Failed(outputFailed, "cannot write " + StagedPath(show.folder, i) + ", the staged copy of " +
                                      candidate.path + ": " + std::strerror(candidate.writeError));
    }
    if (candidate.usable) {
      show.usable.push_back(i);
    } else {
      Say("skipped " + candidate.path + ": " + candidate.problem);
    }
  }
  if (show.usable.empty()) return Failed(outputRefused, "no usable picture; nothing made");
  return Done();
}

// Samples the chosen animations into a series' worth of frames each, staged
// as the pictures are; one that cannot be used is said and stays a still.
Outcome SampleAnimations(Show& show, const std::vector<size_t>& chosen) {
  const FitSettings settings = Settings(show.options);
  std::vector<std::string> problems(chosen.size());
  std::vector<int> writeErrors(chosen.size(), 0);
  Outcome sampled = OnAllCores(chosen.size(), "animations", [&](size_t n) {
    Candidate& candidate = show.candidates[chosen[n]];
    auto stage = [&](int frame, const Picture& picture) {
      writeErrors[n] = WriteStaged(StagedFramePath(show.folder, chosen[n], frame), picture);
      return writeErrors[n] == 0;
    };
    candidate.sampled = LoadAnimation(candidate.path, settings, seriesLength, stage, candidate.seconds, problems[n]);
  });
  if (sampled.status) return sampled;
  for (size_t n = 0; n < chosen.size(); ++n) {
    const Candidate& candidate = show.candidates[chosen[n]];
    if (writeErrors[n]) {
      return Failed(outputFailed, "cannot write the staged frames of " + candidate.path + " into " + show.folder +
                                      ": " + std::strerror(writeErrors[n]));
    }
    if (!candidate.sampled)
      Say(candidate.path + ": not used as an animation (" + problems[n] + "); used as a still picture");
  }
  return Done();
}

// Puts the usable pictures in the show's order and gives each slot its
// picture: the animations' series first, the still pictures after them.
Outcome PlacePictures(Show& show) {
  std::vector<Candidate>& candidates = show.candidates;
  if (show.options.order == PictureOrder::date) {
    // Dated pictures first, by date; the others after them, by name.
    std::stable_sort(show.usable.begin(), show.usable.end(), [&](size_t a, size_t b) {
      const std::string &da = candidates[a].date, &db = candidates[b].date;
      if (da.empty() != db.empty()) return db.empty();
      return da < db;
    });
  }
  // The first animations in the show's order take the series in timeline
  // order, three at most, and two when there are still pictures too, so
  // that they keep a series; the still pictures fill the other series.
  size_t seriesForAnimations = 3;
  for (size_t i : show.usable) {
    if (!candidates[i].animated) seriesForAnimations = 2;
  }
  std::vector<size_t> chosen;
  for (size_t i : show.usable) {
    if (!candidates[i].animated) continue;
    if (chosen.size() < seriesForAnimations) {
      chosen.push_back(i);
    } else {
      Say(candidates[i].path + ": an animation beyond the " + std::to_string(seriesForAnimations) +
          " series it may take; used as a still picture");
    }
  }
  if (Outcome sampled = SampleAnimations(show, chosen); sampled.status) return sampled;
  for (size_t i : chosen) {
    if (candidates[i].sampled) show.seriesSource.push_back(i);
  }
  for (size_t i : show.usable) {
    if (!candidates[i].sampled) show.stills.push_back(i);
  }
  // The still pictures take the places after the animations' series.
  show.firstStillSlot = int(show.seriesSource.size()) * seriesLength;
  const int stillSlots = pictureSlots - show.firstStillSlot;
  // Only animations, fewer than the series: their first frames fill the others.
  if (show.stills.empty() && stillSlots > 0) show.stills = show.seriesSource;
  show.plan = PlanSlots(int(show.stills.size()), stillSlots);
  const std::set<int> shown(show.plan.begin(), show.plan.end());
  for (int i = 0; i < int(show.stills.size()); ++i) {
    if (!shown.count(i)) show.leftOut.push_back(show.stills[size_t(i)]);
  }
  if (!show.leftOut.empty()) {
    Say(std::to_string(show.stills.size()) + " pictures for " + std::to_string(stillSlots) + " places; left out " +
        std::to_string(show.leftOut.size()) + ":");
    for (size_t i : show.leftOut) Say("  left out " + candidates[i].path);
  }
  return Done();
}

// The file names of the 120 slots, in the order the show plays them.
std::string SlotFile(int slot) { return AnimationFrameFile(slot / seriesLength, slot % seriesLength); }

Outcome WriteSlots(Show& show) {
  const MakeOptions& options = show.options;
  show.note << "Made by qeb-make " << QEB_VERSION << ".\n";
  show.note << "Order: "
            << (options.order == PictureOrder::name   ? "name"
                : options.order == PictureOrder::date ? "date"
                                                      : "given")
            << "; fit: " << (options.fit == PictureFit::cover ? "cover" : "contain") << "; size: " << options.size
            << "\n";
  show.note << "Room: " << (options.room.empty() ? "the default room" : OwnName(options.room)) << "\n";
  for (const std::string folder : {"", "anim1", "anim2", "anim3"}) {
    if (Outcome made = MakeFolder(show.data + folder); made.status) return made;
  }
  if (!show.seriesSource.empty()) {
    show.note << "Animations: the first in the show's order take the series, up to two beside still pictures and "
                 "three without; each series holds 40 frames sampled evenly over the animation's duration.\n";
  }
  Picture picture;
  show.note << "Pictures:\n";
  for (int slot = 0; slot < pictureSlots; ++slot) {
    const size_t series = size_t(slot / seriesLength);
    std::string staged, source;
    if (series < show.seriesSource.size()) {
      const Candidate& animation = show.candidates[show.seriesSource[series]];
      const int frame = slot % seriesLength;
      staged = StagedFramePath(show.folder, show.seriesSource[series], frame);
      char sample[96];
      std::snprintf(sample, sizeof sample, " (frame %d of %d over %.2f s)", frame + 1, seriesLength, animation.seconds);
      source = animation.name + sample;
    } else {
      const size_t candidate = show.stills[size_t(show.plan[size_t(slot - show.firstStillSlot)])];
      staged = StagedPath(show.folder, candidate);
      source = show.candidates[candidate].name;
    }
    if (Outcome read = ReadStaged(staged, options.size, picture); read.status) return read;
    if (Outcome written = WriteBytes(show.data + SlotFile(slot), EncodeBmp24(picture)); written.status) return written;
    show.note << "  " << SlotFile(slot) << "  " << source << "\n";
  }
  for (size_t i : show.leftOut) show.note << "Left out: " << show.candidates[i].name << "\n";
  for (const Candidate& candidate : show.candidates) {
    if (!candidate.usable) show.note << "Skipped: " << candidate.name << ": " << candidate.problem << "\n";
  }
  return Done();
}

// The opening picture is the first of the show's pictures with the title;
// the end pictures are its last and its first with the end text.
Outcome WriteCards(Show& show) {
  const MakeOptions& options = show.options;
  std::vector<std::string> textMessages;
  Picture first, last;
  Outcome outcome = ReadStaged(StagedPath(show.folder, show.usable.front()), options.size, first);
  if (!outcome.status) outcome = ReadStaged(StagedPath(show.folder, show.usable.back()), options.size, last);
  if (!outcome.status) {
    outcome = WriteBytes(show.data + "begin.bmp",
                         EncodeBmp24(MakeOpeningCard(first, options.title, options.subtitle, textMessages)));
  }
  if (!outcome.status)
    outcome = WriteBytes(show.data + "end1.bmp", EncodeBmp24(MakeEndCard(last, options.endText, textMessages)));
  if (!outcome.status)
    outcome = WriteBytes(show.data + "end2.bmp", EncodeBmp24(MakeEndCard(first, options.endText, textMessages)));
  ReleaseFonts();
  // Each text is drawn twice at most; each problem is said once.
  std::sort(textMessages.begin(), textMessages.end());
  textMessages.erase(std::unique(textMessages.begin(), textMessages.end()), textMessages.end());
  for (const std::string& text : textMessages) Say(text);
  show.note << "Title: " << options.title << "\nSubtitle: " << options.subtitle << "\nEnd: " << options.endText << "\n";
  std::error_code ignored;
  fs::remove_all(show.folder + "/staging", ignored);
  return outcome;
}

Outcome WriteRoomAndSong(Show& show) {
  Outcome outcome = WriteText(show.data + "world.txt", show.room.world);
  if (!outcome.status) outcome = WriteText(show.data + "cam.txt", show.room.camera);
  for (int i = 0; !outcome.status && i < 4; ++i)
    outcome = WriteBytes(show.data + "map" + std::to_string(i + 1) + ".bmp", show.room.maps[i]);
  if (!outcome.status) outcome = WriteBytes(show.data + "demo.mp3", EncodeMp3(show.soundtrack, soundtrackSampleRate));
  show.note << "Music: " << show.musicNote << "\n";
  return outcome;
}

// The note names the pictures below the folders given, never a path of the
// maker's machine: it travels with the show.
Outcome WriteNote(Show& show) { return WriteText(show.folder + "/" + OutputMarker(OutputKind::show), show.note.str()); }

int Run(const MakeOptions& options) {
  HandleEndingSignals();
  OutputFolder folder(OutputKind::show, "qeb-make");
  Show show(options);
  Outcome outcome = ClaimOutput(options, folder);
  show.folder = folder.Path();
  show.data = show.folder + "/Data/";
  if (!outcome.status) outcome = ReadRoomStep(show);
  if (!outcome.status) outcome = PrepareSoundtrack(show);
  if (!outcome.status) {
    ListPictures(show);
    outcome = LoadPictures(show);
  }
  for (Outcome (*step)(Show&) : {PlacePictures, WriteSlots, WriteCards, WriteRoomAndSong, WriteNote}) {
    if (!outcome.status) outcome = step(show);
  }
  if (!outcome.status) outcome.status = folder.Commit(outcome.message);
  if (!outcome.message.empty()) Say(outcome.message);
  return outcome.status;
}
}  // namespace

int MakeShow(const MakeOptions& options) {
  SilenceMediaLibraries();
  // Memory running out on this thread ends the run as any failure does: the
  // temporary folder is removed on the way out.
  try {
    return Run(options);
  } catch (const std::bad_alloc&) {
    Say("out of memory; nothing made");
  } catch (const std::exception& exception) {
    Say(std::string(exception.what()) + "; nothing made");
  }
  return outputFailed;
}
