/*
 * Makes test media with FFmpeg and reads songs back: RGBA pictures, single-picture files, JPEGs
 * with an EXIF segment spliced in, animations or clips, and stereo tone songs. Pictures go through
 * ConvertFrame into the encoder's pixel format, then through Encode, which sends one frame or the
 * flush and passes the packets out to a callback. Muxed files open with OpenMuxer, which already
 * writes the header, so metadata and side data are set before it. They must end with CloseMuxer
 * after the encoder is flushed. DecodeSong reads packets, decodes them and resamples everything to
 * 44.1 kHz planar float stereo.
 */
#include "media_fixtures.h"
#include "media_handles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>

namespace {

// Allocates a frame of the picture's size in `format` and runs a point-sampling scaler at the same
// size, so only the pixel layout changes; returns null when the buffer or scaler cannot be made.
FramePtr ConvertFrame(const RgbaPicture& picture, AVPixelFormat format) {
  FramePtr frame(av_frame_alloc());
  frame->format = format;
  frame->width = picture.width;
  frame->height = picture.height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  SwsContext* scaler = sws_getContext(picture.width, picture.height, AV_PIX_FMT_RGBA, picture.width, picture.height,
                                      format, SWS_POINT, nullptr, nullptr, nullptr);
  if (!scaler) return nullptr;
  // RGBA is one packed plane, so only the first plane and stride are set and the rest stay zero; a
  // row of 3 pixels has a stride of 12 bytes.
  const uint8_t* planes[4] = {picture.bytes.data()};
  const int strides[4] = {picture.width * 4};
  sws_scale(scaler, planes, strides, 0, picture.height, frame->data, frame->linesize);
  sws_freeContext(scaler);
  return frame;
}

// Sends one frame (or the flush) and hands every packet that comes out to `take`.
template <typename Take>
bool Encode(AVCodecContext* codec, const AVFrame* frame, Take take) {
  // A refused send returns false at once, without draining anything.
  if (avcodec_send_frame(codec, frame) < 0) return false;
  PacketPtr packet(av_packet_alloc());
  for (;;) {
    const int status = avcodec_receive_packet(codec, packet.get());
    // EAGAIN means the encoder wants more input and EOF means the flush is fully drained, so both
    // count as success.
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
    if (status < 0) return false;
    if (!take(packet.get())) return false;
    // Unreferencing before the next receive lets the one packet be reused for each output.
    av_packet_unref(packet.get());
  }
}

// The time base of 1/10 makes each pts tick a tenth of a second, the unit FrameTime uses; returns
// null when the encoder will not open.
CodecPtr OpenVideoEncoder(const AVCodec* codec, int width, int height, AVPixelFormat format, int quality = 0,
                          bool globalHeader = false) {
  CodecPtr context(avcodec_alloc_context3(codec));
  if (globalHeader) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (quality > 0) {
    context->flags |= AV_CODEC_FLAG_QSCALE;
    // A fixed quantiser is given in lambda units, so the 1..31 scale is multiplied by
    // FF_QP2LAMBDA.
    context->global_quality = quality * FF_QP2LAMBDA;
  }
  context->width = width;
  context->height = height;
  context->pix_fmt = format;
  context->time_base = AVRational{1, 10};
  // Lets the encoder open with formats or settings it marks as unofficial.
  context->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}
}  // namespace

// Calls `colour` once for each pixel, row by row, with its 4 bytes at (y*width+x)*4: x=1, y=2,
// width=3 gives offset 28. The size_t casts keep large sizes from overflowing int.
RgbaPicture MakeRgba(int width, int height, const std::function<void(int x, int y, uint8_t* rgba)>& colour) {
  RgbaPicture picture{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) colour(x, y, &picture.bytes[(size_t(y) * width + x) * 4]);
  }
  return picture;
}

std::vector<uint8_t> EncodePicture(const char* encoder, const RgbaPicture& picture, int quality) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
  if (!codec || !codec->pix_fmts) return {};
  // RGBA where the encoder takes it (to keep the alpha), else its first format.
  AVPixelFormat format = codec->pix_fmts[0];
  // Keeps the last RGBA or ARGB entry in the list; when there is none, the first format stays.
  for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
    if (*f == AV_PIX_FMT_RGBA || *f == AV_PIX_FMT_ARGB) format = *f;
  }
  CodecPtr context = OpenVideoEncoder(codec, picture.width, picture.height, format, quality);
  FramePtr frame = ConvertFrame(picture, format);
  if (!context || !frame) return {};
  // With AV_CODEC_FLAG_QSCALE the encoder reads the quantiser from each frame, so it is put on the
  // frame as well.
  if (quality > 0) frame->quality = context->global_quality;
  std::vector<uint8_t> bytes;
  auto take = [&](const AVPacket* packet) {
    bytes.insert(bytes.end(), packet->data, packet->data + packet->size);
    return true;
  };
  // One frame, then the flush; every packet is appended, so the result is the whole file the
  // encoder wrote.
  if (!Encode(context.get(), frame.get(), take) || !Encode(context.get(), nullptr, take)) return {};
  return bytes;
}

// The segment goes in right after the first two bytes, so `jpeg` must start with the
// start-of-image marker.
std::vector<uint8_t> WithExif(std::vector<uint8_t> jpeg, int orientation, const std::string& dateTime) {
  // APP1 "Exif": a little-endian TIFF header and one directory: Orientation
  // (0x0112, a SHORT) and DateTime (0x0132, 20 ASCII bytes stored after it).
  const uint8_t entries = dateTime.empty() ? 1 : 2;
  // "II" marks little-endian, 42 is the TIFF magic, and 8 is the offset of the directory, which
  // starts with the entry count.
  std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, entries, 0};
  // Tag, type 3, count 1, and the value kept inline in the low bytes of the value field.
  tiff.insert(tiff.end(), {0x12, 0x01, 3, 0, 1, 0, 0, 0, uint8_t(orientation), 0, 0, 0});
  // The date follows the directory and its next-offset; with 2 entries that is 8+2+24+4 = 38,
  // counted from the start of the TIFF header.
  const uint8_t dataOffset = uint8_t(8 + 2 + 12 * entries + 4);
  if (!dateTime.empty()) tiff.insert(tiff.end(), {0x32, 0x01, 2, 0, 20, 0, 0, 0, dataOffset, 0, 0, 0});
  tiff.insert(tiff.end(), {0, 0, 0, 0});  // no next directory
  if (!dateTime.empty()) {
    std::string text = dateTime;
    // Pads or cuts the text to exactly the 20 bytes the entry's count declares.
    text.resize(20, '\0');
    tiff.insert(tiff.end(), text.begin(), text.end());
  }
  std::vector<uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  // The length counts itself and all that follows but not the marker: a dated block has 58 TIFF
  // bytes, a 68-byte segment and length 66.
  const size_t length = segment.size() - 2;
  segment[2] = uint8_t(length >> 8);
  segment[3] = uint8_t(length);
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());  // after the start-of-image marker
  return jpeg;
}

namespace {
// Opens a muxer on `path` with one stream from the encoder context.
AVFormatContext* OpenMuxer(const std::string& path, const char* muxer, AVCodecContext* codec, AVStream** stream,
                           int clockwise = 0, const std::string& creationTime = "") {
  AVFormatContext* format = nullptr;
  // Picks the container from `muxer` and returns null when it is unknown.
  if (avformat_alloc_output_context2(&format, nullptr, muxer, path.c_str()) < 0) return nullptr;
  if (!creationTime.empty()) av_dict_set(&format->metadata, "creation_time", creationTime.c_str(), 0);
  *stream = avformat_new_stream(format, nullptr);
  // Copies the encoder's parameters, including any global header it made, into the stream.
  avcodec_parameters_from_context((*stream)->codecpar, codec);
  (*stream)->time_base = codec->time_base;
  if (clockwise != 0) {
    // The matrix that turns the picture `clockwise` degrees for display, as
    // a telephone writes it (av_display_rotation_get reads -90 for 90).
    int32_t* matrix =
        reinterpret_cast<int32_t*>(av_stream_new_side_data(*stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
    // If the side data cannot be allocated, the rotation is left out without an error.
    if (matrix) av_display_rotation_set(matrix, clockwise);
  }
  // The header is written here, so the metadata and display matrix must already be set; on failure
  // the output is closed and freed.
  if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(format, nullptr) < 0) {
    avio_closep(&format->pb);
    avformat_free_context(format);
    return nullptr;
  }
  return format;
}

// Writes the trailer, then closes and frees the context even when the trailer fails; call it only
// after the encoder is flushed.
bool CloseMuxer(AVFormatContext* format) {
  const bool ok = av_write_trailer(format) == 0;
  avio_closep(&format->pb);
  avformat_free_context(format);
  return ok;
}
}  // namespace

bool WriteAnimation(const std::string& path, const char* muxer, const char* encoder,
                    const std::vector<RgbaPicture>& frames, int clockwise, const std::string& creationTime,
                    const std::vector<FrameTime>& times) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
  const AVOutputFormat* container = av_guess_format(muxer, nullptr, nullptr);
  // A `times` list must hold exactly one entry for each frame, or nothing is written.
  if (!codec || !codec->pix_fmts || !container || frames.empty() || (!times.empty() && times.size() != frames.size()))
    return false;
  // Unlike EncodePicture, takes the encoder's first pixel format with no preference for alpha.
  const AVPixelFormat pixels = codec->pix_fmts[0];
  // MP4 keeps the decoder's set-up in its header, not in the first frame.
  CodecPtr context = OpenVideoEncoder(codec, frames[0].width, frames[0].height, pixels, 0,
                                      (container->flags & AVFMT_GLOBALHEADER) != 0);
  if (!context) return false;
  AVStream* stream = nullptr;
  AVFormatContext* format = OpenMuxer(path, muxer, context.get(), &stream, clockwise, creationTime);
  if (!format) return false;
  size_t written = 0;
  auto take = [&](AVPacket* packet) {
    packet->stream_index = 0;
    // Each frame lasts one tick; MP4 would drop a last frame without a
    // length. Times given are set on the packets, as the encoders insist on
    // rising times (they are given with encoders whose packets keep their
    // frames' order, such as MJPEG).
    packet->duration = 1;
    // `written` counts packets in output order and indexes `times`; without times the pts come
    // from the frame numbers.
    if (written < times.size()) {
      packet->pts = packet->dts = times[written].start;
      packet->duration = times[written].length;
    }
    ++written;
    // The muxer may change the stream's time base when it writes the header, so packets are
    // rescaled from the 1/10 ticks.
    av_packet_rescale_ts(packet, context->time_base, stream->time_base);
    return av_interleaved_write_frame(format, packet) >= 0;
  };
  bool ok = true;
  for (size_t i = 0; i < frames.size() && ok; ++i) {
    FramePtr frame = ConvertFrame(frames[i], pixels);
    // The pts is the frame's index in ticks: frame 3 starts at 0.3 s.
    frame->pts = int64_t(i);
    ok = frame && Encode(context.get(), frame.get(), take);
  }
  ok = ok && Encode(context.get(), nullptr, take);
  // CloseMuxer runs even after a failure, so the file is always closed.
  return CloseMuxer(format) && ok;
}

bool WriteSong(const std::string& path, const char* muxer, const char* encoder, double seconds, double amplitude,
               bool clicks, int sampleRate) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
  if (!codec) return false;
  CodecPtr context(avcodec_alloc_context3(codec));
  context->sample_rate = sampleRate;
  context->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&context->ch_layout, 2);
  // A time base of one sample means the pts counts samples.
  context->time_base = AVRational{1, sampleRate};
  // Samples are written as interleaved int16, so an encoder that did not open with S16 as its
  // first format is refused.
  if (avcodec_open2(context.get(), codec, nullptr) < 0 || context->sample_fmt != AV_SAMPLE_FMT_S16) return false;
  AVStream* stream = nullptr;
  AVFormatContext* format = OpenMuxer(path, muxer, context.get(), &stream);
  if (!format) return false;
  auto take = [&](AVPacket* packet) {
    packet->stream_index = 0;
    av_packet_rescale_ts(packet, context->time_base, stream->time_base);
    return av_interleaved_write_frame(format, packet) >= 0;
  };
  // Encoders without a fixed frame size are fed 1024 samples at a time.
  const int chunk = context->frame_size > 0 ? context->frame_size : 1024;
  const long total = long(seconds * sampleRate);
  bool ok = true;
  for (long start = 0; start < total && ok; start += chunk) {
    FramePtr frame(av_frame_alloc());
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = sampleRate;
    av_channel_layout_default(&frame->ch_layout, 2);
    // The last chunk is shorter: 2.5 s at 44100 is 110250 samples, which gives 107 chunks of 1024
    // and a last one of 682.
    frame->nb_samples = int(std::min<long>(chunk, total - start));
    frame->pts = start;
    ok = av_frame_get_buffer(frame.get(), 0) >= 0;
    int16_t* samples = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int i = 0; ok && i < frame->nb_samples; ++i) {
      // A tone that rises and falls, so the song has some dynamics.
      const double t = double(start + i) / sampleRate;
      // The 0.5 Hz envelope swings between 0.2 and 1.0 of `amplitude` over a 440 Hz tone.
      double value = amplitude * (0.6 + 0.4 * std::sin(2 * M_PI * 0.5 * t)) * std::sin(2 * M_PI * 440 * t);
      // The first sampleRate/100 samples of every sampleRate/4 become a full-scale 1 kHz sine: at
      // 44100 Hz, 441 samples out of every 11025.
      if (clicks && (start + i) % (sampleRate / 4) < sampleRate / 100) value = std::sin(2 * M_PI * 1000 * t);
      // Both channels get the same value, scaled to the 16-bit range.
      samples[2 * i] = samples[2 * i + 1] = int16_t(std::lround(value * 32767));
    }
    ok = ok && Encode(context.get(), frame.get(), take);
  }
  ok = ok && Encode(context.get(), nullptr, take);
  return CloseMuxer(format) && ok;
}

std::vector<std::vector<float>> DecodeSong(const std::string& path) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return {};
  std::vector<std::vector<float>> channels(2);
  const AVCodec* decoder = nullptr;
  // The stream index is -1 when the stream info cannot be read, and that makes `ok` false below.
  const int stream = avformat_find_stream_info(format, nullptr) >= 0
                         ? av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0)
                         : -1;
  CodecPtr codec(decoder ? avcodec_alloc_context3(decoder) : nullptr);
  SwrContext* resampler = nullptr;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  // Each step runs only if the ones before it succeeded; when one fails, the loop is skipped and
  // the result is empty.
  bool ok = stream >= 0 && codec &&
            avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar) >= 0 &&
            avcodec_open2(codec.get(), decoder, nullptr) >= 0 &&
            swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLTP, 44100, &codec->ch_layout, codec->sample_fmt,
                                codec->sample_rate, 0, nullptr) >= 0 &&
            swr_init(resampler) >= 0;
  FramePtr frame(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  auto append = [&](const uint8_t** input, int count) {
    std::vector<float> out[2];
    // The resampler's estimate plus a margin of 64; the buffers are made anew on each call.
    const int room = swr_get_out_samples(resampler, count) + 64;
    out[0].resize(size_t(room));
    out[1].resize(size_t(room));
    uint8_t* output[2] = {reinterpret_cast<uint8_t*>(out[0].data()), reinterpret_cast<uint8_t*>(out[1].data())};
    // Only the `got` samples actually produced are appended; a negative result adds nothing.
    const int got = swr_convert(resampler, output, room, input, count);
    for (int c = 0; c < 2 && got > 0; ++c)
      channels[size_t(c)].insert(channels[size_t(c)].end(), out[c].begin(), out[c].begin() + got);
  };
  while (ok) {
    const bool ended = av_read_frame(format, packet.get()) < 0;
    if (ended) {
      // At the end of the file a null packet flushes the decoder so its buffered frames come out;
      // packets of other streams are skipped.
      avcodec_send_packet(codec.get(), nullptr);
    } else if (packet->stream_index == stream) {
      avcodec_send_packet(codec.get(), packet.get());
    }
    av_packet_unref(packet.get());
    while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
      append(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    }
    if (ended) {
      // A call with no input drains the samples the resampler still holds.
      append(nullptr, 0);
      break;
    }
  }
  // Both are released on every path before the result is returned.
  swr_free(&resampler);
  avformat_close_input(&format);
  if (!ok) return {};
  return channels;
}
