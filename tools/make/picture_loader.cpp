#include "picture_loader.h"
#include "media_handles.h"
#include "picture_date.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {
// What the libraries said on this thread while it decoded a picture: the decoders name a size
// they refuse only in their log.
thread_local std::string lastLibraryMessage;

std::string MediaError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

bool IsPictureCodec(AVCodecID id) {
  switch (id) {
    case AV_CODEC_ID_MJPEG:
    case AV_CODEC_ID_PNG:
    case AV_CODEC_ID_APNG:
    case AV_CODEC_ID_WEBP:
    case AV_CODEC_ID_GIF:
    case AV_CODEC_ID_BMP:
    case AV_CODEC_ID_TIFF:
      return true;
    default:
      return false;
  }
}

bool IsPictureFormat(const char* name) {
  for (const char* known : {"jpeg_pipe", "png_pipe", "webp_pipe", "gif", "gif_pipe", "bmp_pipe", "tiff_pipe", "apng"}) {
    if (std::strcmp(name, known) == 0) return true;
  }
  return false;
}

// Video clips, in the containers whose headers give the picture's size (so
// nothing is decoded before the pixel budget is checked). Other demuxers
// are never used: some follow play lists to other files.
bool IsClipFormat(const char* name) {
  for (const char* known : {"mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "avi"}) {
    if (std::strcmp(name, known) == 0) return true;
  }
  return false;
}

// Files that may hold more than one frame: animated GIF and PNG, and clips.
bool IsAnimationFormat(const char* name) {
  return std::strcmp(name, "gif") == 0 || std::strcmp(name, "apng") == 0 || IsClipFormat(name);
}

// A picture in RGBA, top row first.
struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
};

// The frame's region (x, y, w, h) scaled to width x height.
bool ScaleRegion(const AVFrame* source, int x, int y, int w, int h, int width, int height, int flags, Rgba& out) {
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(source->format));
  if (!format) return false;
  const bool whole = x == 0 && y == 0 && w == source->width && h == source->height;
  if (!whole && (format->flags & AV_PIX_FMT_FLAG_BITSTREAM)) {
    // Formats of less than a byte a pixel cannot be cropped in place:
    // convert the whole picture first, then crop that.
    Rgba converted;
    if (!ScaleRegion(source, 0, 0, source->width, source->height, source->width, source->height, SWS_POINT, converted))
      return false;
    FramePtr rgba(av_frame_alloc());
    if (!rgba) return false;
    rgba->format = AV_PIX_FMT_RGBA;
    rgba->data[0] = converted.bytes.data() + (size_t(y) * converted.width + x) * 4;
    rgba->linesize[0] = converted.width * 4;
    rgba->width = w;
    rgba->height = h;
    return ScaleRegion(rgba.get(), 0, 0, w, h, width, height, flags, out);
  }
  FramePtr frame(av_frame_clone(source));
  if (!frame) return false;
  frame->crop_left = size_t(x);
  frame->crop_top = size_t(y);
  frame->crop_right = size_t(source->width - x - w);
  frame->crop_bottom = size_t(source->height - y - h);
  if (av_frame_apply_cropping(frame.get(), AV_FRAME_CROP_UNALIGNED) < 0 || frame->width != w || frame->height != h)
    return false;
  SwsContext* scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), width, height,
                                      AV_PIX_FMT_RGBA, flags | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!scaler) return false;
  out.width = width;
  out.height = height;
  out.bytes.assign(size_t(width) * height * 4, 0);
  uint8_t* planes[4] = {out.bytes.data(), nullptr, nullptr, nullptr};
  int strides[4] = {width * 4, 0, 0, 0};
  const int rows = sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
  sws_freeContext(scaler);
  return rows == height;
}

// The EXIF orientation, 1 to 8 (1: as stored), from the decoder's metadata
// or the display matrix it attached.
int OrientationOf(const AVFrame* frame) {
  if (const AVDictionaryEntry* entry = av_dict_get(frame->metadata, "Orientation", nullptr, 0)) {
    const int value = std::atoi(entry->value);
    if (value >= 1 && value <= 8) return value;
  }
  if (const AVFrameSideData* side = av_frame_get_side_data(frame, AV_FRAME_DATA_DISPLAYMATRIX)) {
    if (side->size < 9 * sizeof(int32_t)) return 1;
    const int32_t* matrix = reinterpret_cast<const int32_t*>(side->data);
    const bool flipped = double(matrix[0]) * matrix[4] - double(matrix[1]) * matrix[3] < 0;
    const double angle = av_display_rotation_get(matrix);  // counter-clockwise
    if (std::isnan(angle)) return 1;
    const int quarter = int(std::lround(-angle / 90.0)) & 3;  // clockwise quarter turns
    const int plain[4] = {1, 6, 3, 8}, mirrored[4] = {2, 7, 4, 5};
    return flipped ? mirrored[quarter] : plain[quarter];
  }
  return 1;
}

// The picture turned and mirrored as its EXIF orientation says. Orientations
// 5 to 8 swap the axes; each then mirrors across none, one or both of them.
Rgba Orient(const Rgba& in, int orientation) {
  if (orientation < 2 || orientation > 8) return in;
  const bool swap = orientation >= 5;
  const bool mirrorX = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
  const bool mirrorY = orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
  Rgba out;
  out.width = swap ? in.height : in.width;
  out.height = swap ? in.width : in.height;
  out.bytes.resize(in.bytes.size());
  const int w = in.width, h = in.height;
  for (int Y = 0; Y < out.height; ++Y) {
    for (int X = 0; X < out.width; ++X) {
      const int x = swap ? Y : X, y = swap ? X : Y;
      std::memcpy(&out.bytes[(size_t(Y) * out.width + X) * 4],
                  &in.bytes[(size_t(mirrorY ? h - 1 - y : y) * w + (mirrorX ? w - 1 - x : x)) * 4], 4);
    }
  }
  return out;
}

// Lays `layer` over `picture` at (left, top), blending by its alpha.
void Composite(Picture& picture, const Rgba& layer, int left, int topRow) {
  for (int y = 0; y < layer.height; ++y) {
    for (int x = 0; x < layer.width; ++x) {
      const uint8_t* p = &layer.bytes[(size_t(y) * layer.width + x) * 4];
      Rgb& target = PixelAt(picture, left + x, topRow + y);
      const int a = p[3];
      auto mix = [a](int over, int under) { return uint8_t((over * a + under * (255 - a) + 127) / 255); };
      target = Rgb{mix(p[0], target.r), mix(p[1], target.g), mix(p[2], target.b)};
    }
  }
}

// The whole frame (as stored) scaled to the picture's square.
bool Fit(const AVFrame* frame, const FitSettings& settings, Picture& picture) {
  const int orientation = OrientationOf(frame);
  const bool swap = orientation >= 5;
  const int w = frame->width, h = frame->height, side = std::min(w, h);
  const int size = settings.size;
  picture = MakePicture(size, size, settings.background);
  // The centred square, as in the cover fit.
  const int squareX = (w - side) / 2, squareY = (h - side) / 2;
  if (settings.fit == PictureFit::cover) {
    Rgba square;
    if (!ScaleRegion(frame, squareX, squareY, side, side, size, size, SWS_AREA, square)) return false;
    Composite(picture, Orient(square, orientation), 0, 0);
    return true;
  }
  // Contain: the bands show the cover fit drawn very small and enlarged
  // again, which blurs it, and darkened so the picture stands out.
  Rgba tiny, blurred;
  const int tinySide = std::max(4, size / 32);
  if (!ScaleRegion(frame, squareX, squareY, side, side, tinySide, tinySide, SWS_AREA, tiny)) return false;
  for (size_t i = 0; i < tiny.bytes.size(); i += 4) {
    for (int c = 0; c < 3; ++c) tiny.bytes[i + c] = uint8_t(tiny.bytes[i + c] * 3 / 5);
  }
  FramePtr tinyFrame(av_frame_alloc());
  if (!tinyFrame) return false;
  tinyFrame->format = AV_PIX_FMT_RGBA;
  tinyFrame->width = tinySide;
  tinyFrame->height = tinySide;
  tinyFrame->data[0] = tiny.bytes.data();
  tinyFrame->linesize[0] = tinySide * 4;
  if (!ScaleRegion(tinyFrame.get(), 0, 0, tinySide, tinySide, size, size, SWS_BICUBIC, blurred)) return false;
  Composite(picture, Orient(blurred, orientation), 0, 0);

  const int shownW = swap ? h : w, shownH = swap ? w : h;  // as the picture is seen
  int fitW = size, fitH = size;
  if (shownW >= shownH) {
    fitH = std::max(1, int(std::lround(double(size) * shownH / shownW)));
  } else {
    fitW = std::max(1, int(std::lround(double(size) * shownW / shownH)));
  }
  Rgba whole;
  if (!ScaleRegion(frame, 0, 0, w, h, swap ? fitH : fitW, swap ? fitW : fitH, SWS_AREA, whole)) return false;
  Composite(picture, Orient(whole, orientation), (size - fitW) / 2, (size - fitH) / 2);
  return true;
}

// The date taken, in UTC: an EXIF date with the offset from UTC written
// beside it (FFmpeg names the offsets' tags by their numbers), else a
// clip's creation time. A value that is no date is passed over.
std::string DateOf(const AVFormatContext* format, const AVFrame* frame) {
  struct ExifDate {
    const char *date, *offset, *offsetNumber;
  };
  const ExifDate exifDates[] = {{"DateTimeOriginal", "OffsetTimeOriginal", "0x9011"},
                                {"DateTimeDigitized", "OffsetTimeDigitized", "0x9012"},
                                {"DateTime", "OffsetTime", "0x9010"}};
  for (const AVDictionary* dictionary : {frame->metadata, format->metadata}) {
    for (const ExifDate& tag : exifDates) {
      const AVDictionaryEntry* date = av_dict_get(dictionary, tag.date, nullptr, 0);
      if (!date) continue;
      const AVDictionaryEntry* offset = av_dict_get(dictionary, tag.offset, nullptr, 0);
      if (!offset) offset = av_dict_get(dictionary, tag.offsetNumber, nullptr, 0);
      if (std::string utc = UtcDateFromExif(date->value, offset ? offset->value : ""); !utc.empty()) return utc;
    }
    if (const AVDictionaryEntry* created = av_dict_get(dictionary, "creation_time", nullptr, 0)) {
      if (std::string utc = UtcDateFromCreationTime(created->value); !utc.empty()) return utc;
    }
  }
  return {};
}

// The wall-clock time by which a clip's reading ends. FFmpeg's reads ask it
// through their interrupt callback; the decoding loop asks it after each
// packet and frame.
struct Deadline {
  std::chrono::steady_clock::time_point at;
  double seconds = 0;

  explicit Deadline(double budget)
      : at(std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(budget))),
        seconds(budget) {}
  bool Passed() const { return std::chrono::steady_clock::now() >= at; }
  std::string Reason() const {
    char text[64];
    std::snprintf(text, sizeof text, "still not read after %g s", seconds);
    return text;
  }
  static int Interrupt(void* deadline) { return static_cast<const Deadline*>(deadline)->Passed(); }
};

// A file opened for its pictures: the demuxer, the picture stream and its
// decoder.
struct OpenedMedia {
  FormatPtr format;
  int stream = -1;
  CodecPtr codec;
  bool pictureCodec = false;  // a still-picture codec (else a clip's video codec)
  bool mayAnimate = false;    // a kind of file that can hold more than one frame
};

// Only the file named is read: other protocols (network addresses, a
// "concat:" or "subfile," spelling in a file's name) are never used.
AVDictionary* FileOnly() {
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  return options;
}

// The kind of file its bytes tell, probed as FFmpeg probes a file it opens:
// a growing head of the file, up to FFmpeg's usual limit (1 MiB), until one
// kind is sure enough. A photo editor's JPEG can carry tens of KB of
// metadata (with a small JPEG preview in it) before its picture, which a
// shorter look takes for something else. Gives the file's size in `bytes`.
const AVInputFormat* ProbeKind(const std::string& url, const AVIOInterruptCB* interrupt, int64_t& bytes,
                               std::string& error) {
  AVIOContext* io = nullptr;
  AVDictionary* options = FileOnly();
  int status = avio_open2(&io, url.c_str(), AVIO_FLAG_READ, interrupt, &options);
  av_dict_free(&options);
  if (status < 0) {
    error = MediaError(status);
    return nullptr;
  }
  bytes = avio_size(io);
  const AVInputFormat* kind = nullptr;
  if (bytes == 0) {
    error = "empty file";
  } else if (status = av_probe_input_buffer2(io, &kind, "", nullptr, 0, 0); status < 0) {
    error = status == AVERROR_INVALIDDATA ? "not a picture" : MediaError(status);
    kind = nullptr;
  }
  avio_closep(&io);
  return kind;
}

// Opens the file as the kind its bytes tell, never its name, finds its
// picture stream, refuses a size beyond the budget and opens the decoder;
// false with a reason. Reads stop once `deadline` (when given) has passed.
bool OpenMedia(const std::string& path, const FitSettings& settings, const Deadline* deadline, OpenedMedia& media,
               std::string& error) {
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    error = "a folder";
    return false;
  }
  const std::string url = "file:" + path;
  const AVIOInterruptCB interrupt{deadline ? &Deadline::Interrupt : nullptr, const_cast<Deadline*>(deadline)};
  int64_t bytes = 0;
  const AVInputFormat* kind = ProbeKind(url, &interrupt, bytes, error);
  if (!kind) return false;
  if (!(IsPictureFormat(kind->name) || IsClipFormat(kind->name))) {
    error = "not a picture";
    return false;
  }
  // A clip's demuxer reads one frame's packet at a time; a picture's
  // gathers the whole file first.
  if (!IsClipFormat(kind->name) && bytes > 0 && uint64_t(bytes) > settings.fileBudget) {
    error = "too large a file (" + std::to_string(bytes / 1'000'000) + " MB)";
    return false;
  }
  AVFormatContext* opened = avformat_alloc_context();
  if (!opened) {
    error = "out of memory";
    return false;
  }
  opened->interrupt_callback = interrupt;
  AVDictionary* options = FileOnly();
  const int status = avformat_open_input(&opened, url.c_str(), kind, &options);
  av_dict_free(&options);
  if (status < 0) {
    error = status == AVERROR_INVALIDDATA ? "not a picture" : MediaError(status);
    return false;
  }
  media.format.reset(opened);
  media.mayAnimate = IsAnimationFormat(kind->name);
  const int stream = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const bool clip = IsClipFormat(kind->name);
  if (stream < 0 || (!clip && !IsPictureCodec(opened->streams[stream]->codecpar->codec_id)) ||
      (opened->streams[stream]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
    error = "not a picture";
    return false;
  }
  media.stream = stream;
  const AVCodecParameters* parameters = opened->streams[stream]->codecpar;
  media.pictureCodec = IsPictureCodec(parameters->codec_id);
  if (uint64_t(std::max(parameters->width, 0)) * uint64_t(std::max(parameters->height, 0)) > settings.pixelBudget) {
    error = "too many pixels (" + std::to_string(parameters->width) + "x" + std::to_string(parameters->height) + ")";
    return false;
  }
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  media.codec.reset(decoder ? avcodec_alloc_context3(decoder) : nullptr);
  if (!media.codec || avcodec_parameters_to_context(media.codec.get(), parameters) < 0) {
    error = "no decoder for this kind of picture";
    return false;
  }
  // The decoder refuses a picture larger than the budget when it reads the
  // size from the header, before it allocates anything for the pixels.
  media.codec->max_pixels = int64_t(settings.pixelBudget);
  media.codec->thread_count = 1;  // the pictures are decoded in parallel instead
  // A truncated or damaged picture is refused rather than shown half grey.
  // The TIFF decoder would refuse every tag it does not know, so it keeps
  // its ordinary checks, as do the clips' decoders.
  if (media.pictureCodec && parameters->codec_id != AV_CODEC_ID_TIFF)
    media.codec->err_recognition = AV_EF_EXPLODE | AV_EF_CRCCHECK;
  if (avcodec_open2(media.codec.get(), decoder, nullptr) < 0) {
    error = "no decoder for this kind of picture";
    return false;
  }
  return true;
}

// The reason a decoder gave no picture: the size it refused, which the
// decoders name only in their log, or a damaged or truncated file.
std::string DecodeFailure(bool flushed, int status) {
  unsigned width = 0, height = 0;
  if (const size_t at = lastLibraryMessage.find("Picture size ");
      at != std::string::npos &&
      std::sscanf(lastLibraryMessage.c_str() + at, "Picture size %ux%u", &width, &height) == 2) {
    return "too many pixels (" + std::to_string(width) + "x" + std::to_string(height) + ")";
  }
  return flushed && status == AVERROR_EOF ? "truncated or corrupt picture"
                                          : "corrupt picture (" + MediaError(status) + ")";
}

// A clip filmed on its side (a telephone held upright) says so in its
// stream's display matrix, not in its frames: the frame takes it, so that
// it is turned as a picture is.
void AttachStreamTurn(const OpenedMedia& media, AVFrame* frame) {
  size_t size = 0;
  const uint8_t* matrix =
      av_stream_get_side_data(media.format->streams[media.stream], AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!matrix || size < 9 * sizeof(int32_t) || av_frame_get_side_data(frame, AV_FRAME_DATA_DISPLAYMATRIX)) return;
  if (AVFrameSideData* side = av_frame_new_side_data(frame, AV_FRAME_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)))
    std::memcpy(side->data, matrix, 9 * sizeof(int32_t));
}

// How far one pass of decoding goes: at most `packets` of the stream's
// packets go to the decoder (which is then drained, as at the stream's end),
// at most `frames` frames come out of it, at most `reads` packets of all
// streams are read, and nothing goes on once `deadline` has passed.
struct PassBounds {
  int packets = std::numeric_limits<int>::max();
  int frames = std::numeric_limits<int>::max();
  int reads = 1'000'000;
  const Deadline* deadline = nullptr;
};

// Feeds the stream's packets to the decoder and hands each frame to `take`
// until it returns false, the stream or a bound ends, or a still picture's
// decoder fails (a clip's decoder skips a damaged packet). False with a
// reason when no frame came or the deadline passed; `packetsSent` counts the
// stream's packets sent.
template <typename Take>
bool DecodeFrames(OpenedMedia& media, Take take, const PassBounds& bounds, int& packetsSent, std::string& error) {
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  if (!packet || !frame) {
    error = "out of memory";
    return false;
  }
  lastLibraryMessage.clear();
  int status = 0, frames = 0, received = 0, reads = 0;
  bool flushed = false;
  for (;;) {
    if (bounds.deadline && bounds.deadline->Passed()) {
      error = bounds.deadline->Reason();
      return false;
    }
    status = avcodec_receive_frame(media.codec.get(), frame.get());
    if (status >= 0) {
      if (++received > bounds.frames) break;
      if (frame->width <= 0 || frame->height <= 0 || frame->decode_error_flags != 0 ||
          (frame->flags & AV_FRAME_FLAG_CORRUPT)) {
        if (media.pictureCodec) {
          error = "corrupt picture";
          return false;
        }
        av_frame_unref(frame.get());
        continue;
      }
      ++frames;
      AttachStreamTurn(media, frame.get());
      if (!take(frame)) return true;
      continue;
    }
    if (status != AVERROR(EAGAIN) || flushed) break;
    if (packetsSent >= bounds.packets || reads >= bounds.reads || av_read_frame(media.format.get(), packet.get()) < 0) {
      flushed = true;
      avcodec_send_packet(media.codec.get(), nullptr);
      continue;
    }
    ++reads;
    if (packet->stream_index == media.stream) {
      status = avcodec_send_packet(media.codec.get(), packet.get());
      ++packetsSent;
    }
    av_packet_unref(packet.get());
    if (status < 0 && status != AVERROR(EAGAIN) && media.pictureCodec) break;
  }
  if (bounds.deadline && bounds.deadline->Passed()) {
    error = bounds.deadline->Reason();
    return false;
  }
  if (frames > 0) return true;
  error = DecodeFailure(flushed, status);
  return false;
}

// True when the stream has another packet after those read so far.
bool HasAnotherPacket(OpenedMedia& media) {
  PacketPtr packet(av_packet_alloc());
  for (int reads = 0; packet && reads < 1000; ++reads) {
    if (av_read_frame(media.format.get(), packet.get()) < 0) return false;
    const bool ours = packet->stream_index == media.stream;
    av_packet_unref(packet.get());
    if (ours) return true;
  }
  return false;
}

}  // namespace

namespace {
void KeepLibraryMessage(void* context, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_WARNING) return;
  char line[512];
  int prefix = 1;
  av_log_format_line2(context, level, format, arguments, line, sizeof line, &prefix);
  if (lastLibraryMessage.size() < 4096) lastLibraryMessage += line;
}
}  // namespace

void SilenceMediaLibraries() { av_log_set_callback(KeepLibraryMessage); }

bool LoadPicture(const std::string& path, const FitSettings& settings, LoadedPicture& loaded, std::string& error) {
  OpenedMedia media;
  if (!OpenMedia(path, settings, nullptr, media, error)) return false;
  FramePtr first;
  int packetsSent = 0;
  auto keepFirst = [&first](FramePtr& frame) {
    first = std::move(frame);
    return false;
  };
  if (!DecodeFrames(media, keepFirst, PassBounds(), packetsSent, error)) return false;
  loaded.date = DateOf(media.format.get(), first.get());
  loaded.animated = media.mayAnimate && (packetsSent > 1 || HasAnotherPacket(media));
  if (!Fit(first.get(), settings, loaded.picture)) {
    error = "cannot convert its pixels";
    return false;
  }
  return true;
}

bool LoadAnimation(const std::string& path, const FitSettings& settings, int count,
                   const std::function<bool(int, const Picture&)>& take, double& seconds, std::string& error,
                   const ClipLimits& limits) {
  const Deadline deadline(limits.decodeSeconds);
  // Said when a read stopped because the time ran out, whatever the
  // library made of the stop.
  auto failed = [&] {
    if (deadline.Passed()) error = deadline.Reason();
    return false;
  };
  // The frames' times, from the demuxer alone: where the animation starts
  // and ends.
  OpenedMedia media;
  if (!OpenMedia(path, settings, &deadline, media, error)) return failed();
  const double unit = av_q2d(media.format->streams[media.stream]->time_base);
  if (!(unit > 0)) {
    error = "no frame times";
    return false;
  }
  const int64_t longest = int64_t(limits.clipSeconds / unit);
  int64_t first = AV_NOPTS_VALUE, last = AV_NOPTS_VALUE, end = AV_NOPTS_VALUE;
  int packets = 0;
  {
    PacketPtr packet(av_packet_alloc());
    for (int reads = 0; packet && packets < limits.frames && reads < limits.reads &&
                        av_read_frame(media.format.get(), packet.get()) >= 0;
         ++reads) {
      const bool ours = packet->stream_index == media.stream;
      int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      if (time == AV_NOPTS_VALUE) time = last == AV_NOPTS_VALUE ? 0 : last + 1;
      const int64_t duration = std::max<int64_t>(packet->duration, 0);
      av_packet_unref(packet.get());
      if (!ours) continue;
      if (first == AV_NOPTS_VALUE) first = time;
      if (time - first > longest) break;
      first = std::min(first, time);
      last = last == AV_NOPTS_VALUE ? time : std::max(last, time);
      end = end == AV_NOPTS_VALUE ? time + duration : std::max(end, time + duration);
      ++packets;
    }
  }
  if (deadline.Passed()) return failed();
  if (packets < 2) {
    error = "a single frame";
    return false;
  }
  // Frames that all start at one time have no order to sample them in.
  if (last == first) {
    error = "its " + std::to_string(packets) + " frames all have one time";
    return false;
  }
  // Without durations, the last frame lasts as long as the average one.
  if (end <= last) end = last + std::max<int64_t>(1, (last - first) / (packets - 1));
  seconds = double(end - first) * unit;

  // Decoded from the start again, no further than the first pass counted:
  // sample k, at the middle of the k-th of `count` equal parts of the time,
  // shows the last frame that started before it. Each frame is fitted once,
  // however many samples show it.
  media = OpenedMedia();
  if (!OpenMedia(path, settings, &deadline, media, error)) return failed();
  FramePtr current(av_frame_alloc());
  Picture fitted;
  bool have = false, fittedCurrent = false, takeFailed = false;
  int next = 0, index = 0;
  auto sampleTime = [&](int k) { return double(first) + double(end - first) * (2 * k + 1) / (2.0 * count); };
  // Hands the current frame to every sample before `time`.
  auto emitUntil = [&](double time) {
    while (next < count && sampleTime(next) < time) {
      if (!fittedCurrent && !Fit(current.get(), settings, fitted)) {
        error = "cannot convert its pixels";
        return false;
      }
      fittedCurrent = true;
      if (!take(next, fitted)) {
        error = "cannot write its frames";
        return false;
      }
      ++next;
    }
    return true;
  };
  auto onFrame = [&](FramePtr& frame) {
    int64_t time = frame->best_effort_timestamp;
    if (time == AV_NOPTS_VALUE) time = first + (end - first) * index / packets;
    ++index;
    if (time - first > longest) return false;
    if (have && !emitUntil(double(time))) {
      takeFailed = true;
      return false;
    }
    av_frame_unref(current.get());
    av_frame_move_ref(current.get(), frame.get());
    have = true;
    fittedCurrent = false;
    return next < count;
  };
  PassBounds bounds;
  bounds.packets = packets;
  bounds.frames = limits.frames;
  bounds.reads = limits.reads;
  bounds.deadline = &deadline;
  int packetsSent = 0;
  if (!current || !DecodeFrames(media, onFrame, bounds, packetsSent, error) || takeFailed) return false;
  if (!have) {
    error = "no frame decoded";
    return false;
  }
  return emitUntil(std::numeric_limits<double>::infinity());
}
