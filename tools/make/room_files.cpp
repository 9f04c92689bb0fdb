/*
 * Gives a show's room either from generated data, with DefaultRoom encoding the world text, camera
 * script and four textures as BMP bytes, or from a folder through ReadRoom. ReadRoom locates each
 * of six Data files with FindDataFile, which tolerates letter-case differences, and reads each
 * whole with ReadBytes.
 */
#include "room_files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "datagen/bmp_writer.h"
#include "datagen/camera_script.h"
#include "datagen/world_file.h"
#include "datagen/world_textures.h"
#include "platform/regular_file.h"

namespace fs = std::filesystem;

namespace {
bool SameLetters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values;
    // only letters the C locale folds are matched.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The whole file, opened as the demo opens its data: a pipe or a device is
// refused at once rather than waited on. False with a reason.
bool ReadBytes(const std::string& path, std::string& bytes, std::string& error) {
  // Cleared so that a refusal which sets no errno is told apart from a failed system call.
  errno = 0;
  std::unique_ptr<FILE, int (*)(FILE*)> file(OpenRegularFile(path.c_str(), "rb"), std::fclose);
  if (!file) {
    // Only a failed system call sets errno; a file that is not regular does not.
    error = errno ? std::strerror(errno) : "not a regular file";
    return false;
  }
  char block[1 << 16];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) bytes.append(block, got);
  if (std::ferror(file.get())) {
    error = std::strerror(errno);
    return false;
  }
  if (bytes.empty()) {
    error = "empty";
    return false;
  }
  return true;
}
}  // namespace

RoomFiles DefaultRoom() {
  RoomFiles room;
  room.world = MakeWorldText();
  room.camera = MakeCameraScript();
  room.maps[0] = EncodeBmp24(MakeCeilingTexture());
  room.maps[1] = EncodeBmp24(MakeRoomWallTexture());
  room.maps[2] = EncodeBmp24(MakeFloorTexture());
  // The closing picture is encoded at 8 bits, the other maps at 24.
  room.maps[3] = EncodeBmp8(MakeClosingPicture());
  return room;
}

std::string FindDataFile(const std::string& folder, const std::string& relative) {
  fs::path found = folder;
  std::error_code error;
  // Each part tries the exact spelling, then the first entry whose name differs only in case; with
  // "DATA/World.TXT" present, "Data/world.txt" resolves to it.
  for (const fs::path& part : fs::path(relative)) {
    if (fs::exists(found / part, error)) {
      found /= part;
      continue;
    }
    bool matched = false;
    // An unreadable directory ends the scan as if nothing matched.
    for (fs::directory_iterator it(found, error), end; !error && it != end; it.increment(error)) {
      if (SameLetters(it->path().filename().string(), part.string())) {
        found = it->path();
        matched = true;
        break;
      }
    }
    if (!matched) return {};
  }
  return found.string();
}

bool ReadRoom(const std::string& folder, RoomFiles& room, std::string& error) {
  const char* names[] = {"Data/world.txt", "Data/cam.txt",  "Data/map1.bmp",
                         "Data/map2.bmp",  "Data/map3.bmp", "Data/map4.bmp"};
  std::string contents[6];
  // Stops at the first missing, unreadable or empty file, and `room` is left untouched until all
  // six are read.
  for (int i = 0; i < 6; ++i) {
    const std::string path = FindDataFile(folder, names[i]);
    std::string problem;
    if (path.empty()) {
      error = folder + ": no readable " + names[i];
      return false;
    }
    if (!ReadBytes(path, contents[i], problem)) {
      error = path + ": " + problem;
      return false;
    }
  }
  room.world = contents[0];
  room.camera = contents[1];
  for (int i = 0; i < 4; ++i) room.maps[i].assign(contents[2 + i].begin(), contents[2 + i].end());
  return true;
}
