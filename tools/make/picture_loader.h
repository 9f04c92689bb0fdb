// One picture file into a square texture for the walls (or an animation
// into a series of them): decoded with
// FFmpeg's libraries, turned the way its EXIF orientation says, laid over the
// show's background colour where it is transparent, and fitted to the
// square by filling and cropping around the centre or by showing it whole
// over its own blurred copy. Scaled with libswscale's area filter, which
// averages every source pixel into the texture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "datagen/picture.h"
#include "make_options.h"

struct FitSettings {
  int size = 256;
  PictureFit fit = PictureFit::cover;
  Rgb background{128, 128, 128};  // the fog's grey, behind every wall
  // Pictures with more pixels are refused before anything is decoded.
  uint64_t pixelBudget = 100'000'000;
  // Still-picture files larger than this are refused before they are read:
  // FFmpeg gathers a picture's whole file in memory before it decodes it.
  // 8 bytes a pixel of the budget holds any picture within it, even
  // uncompressed at 16 bits a channel with alpha.
  uint64_t fileBudget = 800'000'000;
};

struct LoadedPicture {
  Picture picture;        // size x size, from the first frame
  std::string date;       // the date taken, "YYYY-MM-DDTHH:MM:SSZ" in UTC (picture_date.h), when the file gives one
  bool animated = false;  // more than one frame: an animated GIF or PNG, or a video clip
};

// False with a short reason in `error` ("not a picture", "empty file", ...).
bool LoadPicture(const std::string& path, const FitSettings& settings, LoadedPicture& loaded, std::string& error);

// How much of an animation or clip is read, so that a hostile file cannot
// keep the decoder busy for long. Each of the two passes over the file
// reads at most `reads` packets of all its streams (sound, subtitles and
// data too), and both end before `decodeSeconds` of wall-clock time.
struct ClipLimits {
  double clipSeconds = 300;  // the time sampled: the first five minutes...
  int frames = 20000;        // ...and the first 20000 frames (five minutes at 60 a second and more)
  int reads = 200000;
  // Half an hour: a five-minute 4K clip at 60 frames a second decodes in
  // less on one busy core.
  double decodeSeconds = 1800;
};

// An animation or clip as `count` frames sampled evenly over its duration
// (over the time and frames `limits` give at most): sample k shows the frame
// on screen at the middle of the k-th of `count` equal parts of the time.
// Each is fitted like a picture and handed to `take` in order as soon as it
// is decoded, so only one frame is held at a time; `take` returns false to
// stop. Gives the duration in `seconds`; false with a reason, such as
// frames that all have one time or a decode that ran out of time.
bool LoadAnimation(const std::string& path, const FitSettings& settings, int count,
                   const std::function<bool(int, const Picture&)>& take, double& seconds, std::string& error,
                   const ClipLimits& limits = {});

// Makes FFmpeg's libraries quiet: the tool says what went wrong itself.
void SilenceMediaLibraries();
