#include "preview.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "datagen/png_writer.h"
#include "image/dib_image.h"
#include "platform/message_box.h"

// qeb-page opens no window: the decoder's message boxes have no owner.
WindowHandle GetFocusWindow() { return nullptr; }

namespace {
// The decoder says what is wrong in a message box; here it becomes the
// reason, on standard error.
std::string decoderMessage;

int KeepMessage(WindowHandle, const char* text, const char*, unsigned type) {
  decoderMessage = text;
  while (!decoderMessage.empty() && (decoderMessage.back() == '\n' || decoderMessage.back() == '.')) {
    decoderMessage.pop_back();
  }
  return EndingAnswer(type);
}

// A picture larger than any texture the demo draws is no preview.
constexpr uint64_t previewPixels = 4096ULL * 4096;
}  // namespace

bool WritePreview(const std::filesystem::path& bmp, const std::filesystem::path& png, PreviewSize& size,
                  std::string& error) {
  decoderMessage.clear();
  SetMessageBoxAnswerer(KeepMessage);
  RgbImage* image = LoadDibImage(bmp.c_str(), previewPixels);
  SetMessageBoxAnswerer(nullptr);
  if (!image) {
    error = bmp.string() + ": " + (decoderMessage.empty() ? "cannot be decoded" : decoderMessage);
    return false;
  }
  Picture picture;
  picture.width = image->width;
  picture.height = image->height;
  picture.pixels.resize(size_t(image->width) * image->height);
  // The decoder's rows run bottom first, a PNG's top first.
  for (int y = 0; y < image->height; ++y) {
    std::memcpy(&picture.pixels[size_t(y) * image->width],
                image->data + size_t(image->height - 1 - y) * image->width * 3, size_t(image->width) * 3);
  }
  std::free(image->data);
  std::free(image);
  const std::vector<uint8_t> file = EncodePng(picture);
  FILE* out = file.empty() ? nullptr : std::fopen(png.c_str(), "wb");
  const bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if ((out && std::fclose(out) != 0) || !written) {
    error = "cannot write " + png.string();
    return false;
  }
  size = {picture.width, picture.height};
  return true;
}
