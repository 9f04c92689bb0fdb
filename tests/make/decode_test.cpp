// qeb-make's picture and clip loader on files that have led it astray:
// photographs as photo editors save them, clips whose frames would keep the
// decoder going, and dates taken in different zones.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "media_fixtures.h"
#include "picture_date.h"
#include "picture_loader.h"
#include "temporary_directory.h"

namespace fs = std::filesystem;

namespace {
using Bytes = std::vector<uint8_t>;

RgbaPicture Solid(int side, uint8_t r, uint8_t g, uint8_t b) {
  return MakeRgba(side, side, [&](int, int, uint8_t* p) {
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = 255;
  });
}

void Put16(Bytes& bytes, uint32_t value) { bytes.insert(bytes.end(), {uint8_t(value), uint8_t(value >> 8)}); }
void Put32(Bytes& bytes, uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

// One entry of an EXIF directory: ASCII (type 2) text or one LONG (type 4).
struct ExifEntry {
  uint16_t tag;
  std::string text;  // with its closing NUL added; empty for a LONG
  uint32_t number = 0;
};

size_t DirectorySize(const std::vector<ExifEntry>& entries) {
  size_t size = 2 + 12 * entries.size() + 4;
  for (const ExifEntry& entry : entries) {
    if (entry.text.size() + 1 > 4) size += entry.text.size() + 1;
  }
  return size;
}

// A little-endian EXIF directory at the end of the TIFF block so far, its
// longer values after it; `next` is the next directory's offset (0: none).
void PutDirectory(Bytes& tiff, const std::vector<ExifEntry>& entries, uint32_t next) {
  uint32_t values = uint32_t(tiff.size() + 2 + 12 * entries.size() + 4);
  Bytes after;
  Put16(tiff, uint32_t(entries.size()));
  for (const ExifEntry& entry : entries) {
    Put16(tiff, entry.tag);
    if (entry.text.empty()) {
      Put16(tiff, 4);
      Put32(tiff, 1);
      Put32(tiff, entry.number);
      continue;
    }
    const uint32_t count = uint32_t(entry.text.size() + 1);
    Put16(tiff, 2);
    Put32(tiff, count);
    Bytes text(entry.text.begin(), entry.text.end());
    text.push_back(0);
    if (count <= 4) {
      text.resize(4, 0);
      tiff.insert(tiff.end(), text.begin(), text.end());
    } else {
      Put32(tiff, values);
      values += count;
      after.insert(after.end(), text.begin(), text.end());
    }
  }
  Put32(tiff, next);
  tiff.insert(tiff.end(), after.begin(), after.end());
}

// An APP segment: marker, length, and its bytes.
Bytes Segment(uint8_t marker, const Bytes& body) {
  Bytes segment = {0xFF, marker, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)};
  segment.insert(segment.end(), body.begin(), body.end());
  return segment;
}

Bytes Tagged(std::string_view name, const Bytes& body) {
  Bytes tagged(name.begin(), name.end());
  tagged.push_back(0);
  tagged.insert(tagged.end(), body.begin(), body.end());
  return tagged;
}

// An EXIF block ("Exif\0\0" and a TIFF block) of the directories given: the
// first, then either a sub-directory it points to (`subTag`) or a second
// directory chained after it, then `trailer` (a preview's bytes).
Bytes Exif(const std::vector<ExifEntry>& first, const std::vector<ExifEntry>& second, uint16_t subTag,
           const Bytes& trailer = {}) {
  std::vector<ExifEntry> head = first;
  if (subTag) head.push_back({subTag, "", 0});
  const uint32_t secondAt = uint32_t(8 + DirectorySize(head));
  if (subTag) head.back().number = secondAt;
  Bytes tiff = {'I', 'I', 42, 0};
  Put32(tiff, 8);
  PutDirectory(tiff, head, subTag ? 0 : secondAt);
  PutDirectory(tiff, second, 0);
  tiff.insert(tiff.end(), trailer.begin(), trailer.end());
  Bytes block = {'E', 'x', 'i', 'f', 0, 0};
  block.insert(block.end(), tiff.begin(), tiff.end());
  return block;
}

// A JPEG with the APP0 (JFIF) and comment segments of FFmpeg's encoder
// replaced by `segments`, as a photo editor writes its metadata.
Bytes WithSegments(const Bytes& jpeg, const std::vector<Bytes>& segments) {
  size_t at = 2;  // after the start-of-image marker
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && ((jpeg[at + 1] & 0xF0) == 0xE0 || jpeg[at + 1] == 0xFE))
    at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  for (const Bytes& segment : segments) out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(at), jpeg.end());
  return out;
}

// A photograph saved by a photo editor: EXIF with a small preview of
// another colour, Photoshop's IPTC block, 60 KB of XMP and an ICC profile
// before the picture, and no JFIF segment.
Bytes EditorJpeg(const RgbaPicture& picture) {
  const Bytes preview = EncodePicture("mjpeg", Solid(16, 250, 0, 0));
  const Bytes jpeg = EncodePicture("mjpeg", picture);
  if (preview.empty() || jpeg.empty()) return {};
  // The preview's offset and length, in a second directory after the first.
  const std::vector<ExifEntry> software = {{0x0131, "Photo Editor 1.0"}};
  std::vector<ExifEntry> previewAt = {{0x0201, "", 0}, {0x0202, "", uint32_t(preview.size())}};
  previewAt[0].number = uint32_t(8 + DirectorySize(software) + DirectorySize(previewAt));
  const Bytes exif = Exif(software, previewAt, 0, preview);
  std::string xmp = "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">";
  xmp.resize(60000, ' ');
  xmp += "</x:xmpmeta><?xpacket end=\"w\"?>";
  Bytes iptc = {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0};
  iptc.resize(6000, 0);
  Bytes icc = {1, 1};
  icc.resize(3000, 0);
  return WithSegments(jpeg, {Segment(0xE1, exif), Segment(0xED, Tagged("Photoshop 3.0", iptc)),
                             Segment(0xE1, Tagged("http://ns.adobe.com/xap/1.0/", Bytes(xmp.begin(), xmp.end()))),
                             Segment(0xE2, Tagged("ICC_PROFILE", icc))});
}

// A photograph whose EXIF gives the date taken and, when not empty, the
// offset of the camera's clock from UTC.
Bytes DatedJpeg(const std::string& taken, const std::string& offset) {
  std::vector<ExifEntry> dates = {{0x9003, taken}};
  if (!offset.empty()) dates.push_back({0x9011, offset});
  return WithSegments(EncodePicture("mjpeg", Solid(16, 0, 0, 250)), {Segment(0xE1, Exif({}, dates, 0x8769))});
}

bool Near(const Rgb& colour, int r, int g, int b) {
  return std::abs(colour.r - r) < 24 && std::abs(colour.g - g) < 24 && std::abs(colour.b - b) < 24;
}

class DecodeTest : public ::testing::Test {
 protected:
  void SetUp() override { SilenceMediaLibraries(); }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const fs::path path = scratch.path() / name;
    EXPECT_TRUE(
        !bytes.empty() &&
        WriteFileCreatingFolders(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    return path.string();
  }
  TemporaryDirectory scratch{"qeb-decode-test"};
};

// A short look at the head of such a file finds the preview's complete
// JPEG but not the picture's frame, and takes it for something else.
TEST_F(DecodeTest, PhotographsWithAnEditorsMetadataAreTakenByTheirContent) {
  const Bytes photo = EditorJpeg(Solid(64, 0, 0, 250));
  ASSERT_GT(photo.size(), 65000u);
  const std::string path = Write("photo.bin", photo);  // told by its bytes, never its name
  FitSettings settings;
  settings.size = 32;
  LoadedPicture loaded;
  std::string error;
  ASSERT_TRUE(LoadPicture(path, settings, loaded, error)) << error;
  EXPECT_FALSE(loaded.animated);
  // The picture, not its red preview.
  EXPECT_TRUE(Near(PixelAt(loaded.picture, 16, 16), 0, 0, 250));
}

// Frames that all start at one time have no order to sample them in; the
// clip is said to be unusable as an animation instead of being decoded to
// its end.
TEST_F(DecodeTest, AClipWhoseFramesShareOneTimeIsNoAnimation) {
  const std::vector<RgbaPicture> frames(200, Solid(16, 0, 200, 0));
  const std::string clip = (scratch.path() / "one-time.mkv").string();
  ASSERT_TRUE(WriteAnimation(clip, "matroska", "mjpeg", frames, 0, "", std::vector<FrameTime>(200, {0, 1})));
  FitSettings settings;
  settings.size = 16;
  LoadedPicture loaded;
  std::string error;
  ASSERT_TRUE(LoadPicture(clip, settings, loaded, error)) << error;
  EXPECT_TRUE(loaded.animated);
  double seconds = 0;
  int samples = 0;
  auto take = [&](int, const Picture&) { return ++samples > 0; };
  EXPECT_FALSE(LoadAnimation(clip, settings, 8, take, seconds, error));
  EXPECT_EQ(error, "its 200 frames all have one time");
  EXPECT_EQ(samples, 0);
}

// The second pass decodes no further than the first counted. Frames that
// all start at one time after the first leave the last sample beyond every
// frame, which only the end of decoding settles: it shows the last frame
// counted (red), not the clip's last frame (blue).
TEST_F(DecodeTest, TheSecondPassStopsWhereTheFirstDid) {
  std::vector<RgbaPicture> frames;
  std::vector<FrameTime> times;
  for (int i = 0; i < 300; ++i) {
    frames.push_back(i < 50 ? Solid(16, 250, 0, 0) : Solid(16, 0, 0, 250));
    times.push_back({i == 0 ? 0 : 1, 1});
  }
  const std::string clip = (scratch.path() / "one-time-after-the-first.mkv").string();
  ASSERT_TRUE(WriteAnimation(clip, "matroska", "mjpeg", frames, 0, "", times));
  FitSettings settings;
  settings.size = 16;
  ClipLimits limits;
  limits.frames = 50;
  std::vector<Rgb> samples;
  auto take = [&](int, const Picture& picture) {
    samples.push_back(picture.pixels[size_t(8 * picture.width + 8)]);
    return true;
  };
  double seconds = 0;
  std::string error;
  ASSERT_TRUE(LoadAnimation(clip, settings, 40, take, seconds, error, limits)) << error;
  ASSERT_EQ(samples.size(), 40u);
  for (const Rgb& sample : samples) EXPECT_TRUE(Near(sample, 250, 0, 0)) << int(sample.r) << "," << int(sample.b);
}

// Reading a clip stops at its time budget, and says so. (A budget of no time
// at all is spent before anything is read.)
TEST_F(DecodeTest, AClipOutOfTimeIsStoppedWithItsReason) {
  const std::string clip = (scratch.path() / "clip.mkv").string();
  ASSERT_TRUE(WriteAnimation(clip, "matroska", "mjpeg", {Solid(16, 250, 0, 0), Solid(16, 0, 0, 250)}));
  FitSettings settings;
  settings.size = 16;
  ClipLimits limits;
  int samples = 0;
  auto take = [&](int, const Picture&) { return ++samples > 0; };
  double seconds = 0;
  std::string error;
  ASSERT_TRUE(LoadAnimation(clip, settings, 4, take, seconds, error, limits)) << error;
  EXPECT_EQ(samples, 4);
  limits.decodeSeconds = 0;
  samples = 0;
  EXPECT_FALSE(LoadAnimation(clip, settings, 4, take, seconds, error, limits));
  EXPECT_EQ(error, "still not read after 0 s");
  EXPECT_EQ(samples, 0);
}

// Sets the TZ variable for one test, and puts it back.
class Zone {
 public:
  explicit Zone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~Zone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST(PictureDate, DatesAreBroughtToUtc) {
  // Central European time, summer time from the last Sunday of March to the
  // last Sunday of October: a photograph's date without an offset is taken
  // as local time.
  const Zone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const struct {
    const char *local, *offset, *utc;
  } exif[] = {
      {"2026:07:01 14:30:00", "+02:00", "2026-07-01T12:30:00Z"},
      {"2026:01:01 01:00:00", "+05:30", "2025-12-31T19:30:00Z"},
      {"2026:07:01 22:00:00", "-03:00", "2026-07-02T01:00:00Z"},
      {"2026:07:01 14:00:00", "", "2026-07-01T12:00:00Z"},        // summer time
      {"2026:01:15 14:00:00", "", "2026-01-15T13:00:00Z"},        // winter time
      {"2026:07:01 14:00:00", "   :  ", "2026-07-01T12:00:00Z"},  // an offset left blank
      {"0000:00:00 00:00:00", "", ""},
      {"2026:02:30 10:00:00", "+00:00", ""},
      {"2026:07:01 24:00:00", "+00:00", ""},
      {"2026:07:01", "", ""},
      {"2026-07-01 14:00:00", "+00:00", ""},
  };
  for (const auto& c : exif) EXPECT_EQ(UtcDateFromExif(c.local, c.offset), c.utc) << c.local << " " << c.offset;
  const struct {
    const char *text, *utc;
  } created[] = {
      {"2026-07-01T13:00:00.000000Z", "2026-07-01T13:00:00Z"},
      {"2026-07-01 13:00:00", "2026-07-01T13:00:00Z"},
      {"1970-01-01T00:00:00.000000Z", "1970-01-01T00:00:00Z"},
      {"2026-13-01T13:00:00Z", ""},
      {"today", ""},
  };
  for (const auto& c : created) EXPECT_EQ(UtcDateFromCreationTime(c.text), c.utc) << c.text;
}

// A photograph taken at 14:30 two hours east of UTC was taken half an hour
// before a clip made at 13:00 UTC, though its clock showed a later time.
TEST_F(DecodeTest, PhotographsAndClipsCompareInOneZone) {
  const std::string photo = Write("photo.jpg", DatedJpeg("2026:07:01 14:30:00", "+02:00"));
  const std::string clip = (scratch.path() / "clip.mp4").string();
  ASSERT_TRUE(WriteAnimation(clip, "mp4", "mpeg4", {Solid(16, 250, 0, 0), Solid(16, 0, 250, 0)}, 0,
                             "2026-07-01T13:00:00.000000Z"));
  FitSettings settings;
  settings.size = 16;
  LoadedPicture photoLoaded, clipLoaded;
  std::string error;
  ASSERT_TRUE(LoadPicture(photo, settings, photoLoaded, error)) << error;
  ASSERT_TRUE(LoadPicture(clip, settings, clipLoaded, error)) << error;
  EXPECT_EQ(photoLoaded.date, "2026-07-01T12:30:00Z");
  EXPECT_EQ(clipLoaded.date, "2026-07-01T13:00:00Z");
  EXPECT_LT(photoLoaded.date, clipLoaded.date);
}
}  // namespace
