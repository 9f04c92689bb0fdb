// qeb-make on photographs of 4000x3000 JPEG, against decoding the same files
// alone with the same library (FFmpeg's JPEG decoder) on the same cores, in
// one run; and qeb-make's peak memory for a quarter of the pictures and for
// all of them.
//
//   qeb_make_bench [--pictures=N] [Google Benchmark's options]
//
// N is 120 by default (the show's 120 places); the test command's smoke run
// gives a small N. The photographs are written once, with FFmpeg's JPEG
// encoder, into the build folder and reused.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include "heap_state.h"
#include "media_fixtures.h"
#include "media_handles.h"

namespace fs = std::filesystem;

namespace {
constexpr int photoWidth = 4000, photoHeight = 3000;

// The pictures of the run and the song given with them.
struct Inputs {
  std::vector<std::string> photos;
  std::string song;
};

// A photograph-like picture: a sky-to-ground gradient that differs per
// picture, a few soft bright and dark patches, and a grain of noise, so
// that the encoder has detail to code everywhere, as in a photograph.
RgbaPicture Photo(int index) {
  const double hue = index * 0.37;
  struct Patch {
    double x, y, radius, strength;
  };
  std::vector<Patch> patches;
  uint32_t seed = 2166136261u ^ uint32_t(index * 16777619);
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int i = 0; i < 6; ++i) {
    patches.push_back({double(next() % photoWidth), double(next() % photoHeight), 200.0 + next() % 700,
                       (int(next() % 2) * 2 - 1) * (40.0 + next() % 60)});
  }
  return MakeRgba(photoWidth, photoHeight, [&](int x, int y, uint8_t* p) {
    const double v = double(y) / photoHeight, u = double(x) / photoWidth;
    double light = 0;
    for (const Patch& patch : patches) {
      const double dx = x - patch.x, dy = y - patch.y, d2 = (dx * dx + dy * dy) / (patch.radius * patch.radius);
      if (d2 < 4) light += patch.strength * (1 - d2 / 4);
    }
    const int grain = int(next() % 25) - 12;
    const double base[3] = {90 + 80 * std::sin(hue + 3 * v) + 30 * u, 110 + 60 * std::sin(hue + 1 + 2 * v),
                            150 - 90 * v + 40 * std::sin(hue + 2 + 5 * u)};
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp(base[c] + light + grain, 0.0, 255.0));
    p[3] = 255;
  });
}

bool WriteAtomically(const fs::path& path, const std::vector<uint8_t>& bytes) {
  const fs::path part = path.string() + ".part";
  {
    std::ofstream stream(part, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (bytes.empty() || !stream) return false;
  }
  std::error_code error;
  fs::rename(part, path, error);
  return !error;
}

// The first `count` photographs and the song, written on first use.
const Inputs* GetInputs(int count) {
  static Inputs inputs;
  static std::string problem;
  const fs::path cache = fs::path(QEB_MAKE_BENCH_CACHE) / "photos-4000x3000";
  std::error_code error;
  fs::create_directories(cache, error);
  if (inputs.song.empty()) {
    const fs::path song = cache / "song.flac";
    // Two seconds: the song's part of the work is kept small, as the
    // benchmark is about the pictures.
    if (!fs::exists(song) && !WriteSong((cache / "song.part.flac").string(), "flac", "flac", 2, 0.2)) return nullptr;
    if (!fs::exists(song)) fs::rename(cache / "song.part.flac", song, error);
    inputs.song = song.string();
  }
  for (int i = int(inputs.photos.size()); i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo-%03d.jpg", i + 1);
    const fs::path path = cache / name;
    // Quantiser scale 2: a camera's fine setting, about 3 MB a picture.
    if (!fs::exists(path) && !WriteAtomically(path, EncodePicture("mjpeg", Photo(i), 2))) return nullptr;
    inputs.photos.push_back(path.string());
  }
  return &inputs;
}

double Seconds(std::chrono::steady_clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

double CpuSeconds(const rusage& usage) {
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

struct ChildRun {
  bool ok = false;
  double wall = 0, cpu = 0;  // seconds
  long peakKb = 0;
  std::string errors;
};

// qeb-make on the first `count` photographs, into a fresh folder.
ChildRun RunMake(const Inputs& inputs, int count) {
  const fs::path work = fs::temp_directory_path() / ("qeb-make-bench-" + std::to_string(getpid()));
  std::error_code error;
  fs::remove_all(work, error);
  fs::create_directories(work, error);
  const std::string out = (work / "show").string(), errors = (work / "stderr.txt").string();
  std::vector<std::string> arguments = {QEB_MAKE, "-o", out, "--music", inputs.song};
  arguments.insert(arguments.end(), inputs.photos.begin(), inputs.photos.begin() + count);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 2);
    execv(QEB_MAKE, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  const bool waited = child > 0 && wait4(child, &status, 0, &usage) == child;
  run.wall = Seconds(std::chrono::steady_clock::now() - start);
  run.cpu = CpuSeconds(usage);
  run.peakKb = usage.ru_maxrss;  // kilobytes on Linux
  run.ok = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(out + "/Data/anim3/frame40.bmp");
  std::ifstream stream(errors);
  run.errors.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  fs::remove_all(work, error);
  return run;
}

// Reads the file and decodes its one JPEG frame; true when it gave a
// picture of the photograph's size.
bool DecodeJpeg(const std::string& path) {
  std::error_code error;
  const size_t size = size_t(fs::file_size(path, error));
  if (error || size == 0) return false;
  std::vector<uint8_t> bytes(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  const size_t read = std::fread(bytes.data(), 1, size, file);
  std::fclose(file);
  if (read != size) return false;
  const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
  CodecPtr codec(decoder ? avcodec_alloc_context3(decoder) : nullptr);
  if (!codec) return false;
  codec->thread_count = 1;  // one picture a core, as qeb-make decodes them
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  if (avcodec_open2(codec.get(), decoder, nullptr) < 0 || !packet || !frame) return false;
  packet->data = bytes.data();
  packet->size = int(size);
  if (avcodec_send_packet(codec.get(), packet.get()) < 0 || avcodec_receive_frame(codec.get(), frame.get()) < 0)
    return false;
  return frame->width == photoWidth && frame->height == photoHeight;
}

// Decodes the first `count` photographs on all cores, one picture a core
// at a time; false when one failed.
bool DecodeAlone(const Inputs& inputs, int count) {
  std::atomic<int> next{0}, failed{0};
  auto work = [&] {
    for (int i = next++; i < count; i = next++) failed += !DecodeJpeg(inputs.photos[size_t(i)]);
  };
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> workers;
  for (int i = 1; i < std::min(cores, count); ++i) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  return failed == 0;
}

// One pair a repetition: the show made, and the same files decoded alone,
// in alternating order so that neither always runs first.
void BM_MakeAgainstDecoding(benchmark::State& state) {
  const int count = int(state.range(0));
  const Inputs* inputs = GetInputs(count);
  if (!inputs) return state.SkipWithError("cannot write the photographs");
  static int pairs = 0;
  ChildRun made;
  double decodeWall = 0, decodeCpu = 0;
  for (auto _ : state) {
    auto decode = [&] {
      rusage before{}, after{};
      getrusage(RUSAGE_SELF, &before);
      const auto start = std::chrono::steady_clock::now();
      const bool ok = DecodeAlone(*inputs, count);
      decodeWall = Seconds(std::chrono::steady_clock::now() - start);
      getrusage(RUSAGE_SELF, &after);
      decodeCpu = CpuSeconds(after) - CpuSeconds(before);
      return ok;
    };
    bool decoded = true;
    if (pairs++ % 2 == 0) {
      made = RunMake(*inputs, count);
      decoded = decode();
    } else {
      decoded = decode();
      made = RunMake(*inputs, count);
    }
    if (!made.ok) return state.SkipWithError(("qeb-make failed: " + made.errors).c_str());
    if (!decoded) return state.SkipWithError("a photograph did not decode");
  }
  state.counters["make_s"] = made.wall;
  state.counters["decode_s"] = decodeWall;
  state.counters["ratio_wall"] = made.wall / decodeWall;
  state.counters["ratio_cpu"] = made.cpu / decodeCpu;
}

// qeb-make's peak resident memory for a quarter of the pictures and for
// all of them: with each fitted picture staged to disk at once, the peak
// does not grow with their number.
void BM_PeakMemory(benchmark::State& state) {
  const int count = int(state.range(0)), few = std::max(1, count / 4);
  const Inputs* inputs = GetInputs(count);
  if (!inputs) return state.SkipWithError("cannot write the photographs");
  ChildRun small, large;
  for (auto _ : state) {
    small = RunMake(*inputs, few);
    large = RunMake(*inputs, count);
    if (!small.ok || !large.ok) return state.SkipWithError(("qeb-make failed: " + small.errors + large.errors).c_str());
  }
  state.counters["peak_kb_" + std::to_string(few)] = double(small.peakKb);
  state.counters["peak_kb_" + std::to_string(count)] = double(large.peakKb);
  state.counters["ratio_peak"] = double(large.peakKb) / double(small.peakKb);
}
}  // namespace

int main(int argc, char** argv) {
  FixHeapState();
  av_log_set_level(AV_LOG_ERROR);  // the encoder's advice while it writes the photographs
  int pictures = 120;
  // Our own option first; Google Benchmark refuses options it does not know.
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pictures=", 11) == 0) {
      pictures = std::max(1, std::atoi(argv[i] + 11));
    } else {
      rest.push_back(argv[i]);
    }
  }
  int restCount = int(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
  // Each repetition is one pair of runs of several seconds: one iteration.
  benchmark::RegisterBenchmark("BM_MakeAgainstDecoding", BM_MakeAgainstDecoding)
      ->Arg(pictures)
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("BM_PeakMemory", BM_PeakMemory)
      ->Arg(pictures)
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kSecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
