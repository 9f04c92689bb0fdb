// The picture a shared link to the page shows (its og:image): the data set's
// opening picture, read with the demo's own BMP decoder and written as PNG.
#pragma once

#include <filesystem>
#include <string>

struct PreviewSize {
  int width = 0, height = 0;
};

// Writes `png` from the BMP file `bmp`; false with the decoder's or the
// writer's reason.
bool WritePreview(const std::filesystem::path& bmp, const std::filesystem::path& png, PreviewSize& size,
                  std::string& error);
