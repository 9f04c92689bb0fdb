#include "file_package.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/regular_file.h"

namespace {
using File = std::unique_ptr<FILE, int (*)(FILE*)>;

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// The loader marks these as sound, as the packager does by their ending.
bool IsAudio(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string ending = name.substr(name.size() - 4);
  return ending == ".ogg" || ending == ".wav" || ending == ".mp3";
}

// FNV-1a, for an identifier that is the same for the same package.
uint64_t Hash(uint64_t hash, const std::string& text) {
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

std::string PackageId(const std::string& files) {
  const uint64_t high = Hash(0xcbf29ce484222325ULL, files);
  const uint64_t low = Hash(high ^ 0x9e3779b97f4a7c15ULL, files);
  char id[40];
  // Laid out as a random (version 4) UUID, which the packager writes.
  std::snprintf(id, sizeof id, "%08" PRIx32 "-%04" PRIx32 "-4%03" PRIx32 "-%04" PRIx32 "-%012" PRIx64,
                uint32_t(high >> 32), uint32_t(high >> 16) & 0xffff, uint32_t(high) & 0xfff,
                (uint32_t(low >> 48) & 0x3fff) | 0x8000, uint64_t(low & 0xffffffffffffULL));
  return id;
}

// Opens a file that was listed as a regular one, as the demo opens its
// data (platform/regular_file.h): whatever stands there now is opened
// without waiting and refused unless it is a regular file. Null with a
// reason.
FILE* OpenListed(const std::filesystem::path& path, std::string& error) {
  errno = 0;
  if (FILE* file = OpenRegularFile(path.c_str(), "rb")) return file;
  // Only a failed system call sets errno; a file that is not regular does not.
  error = "cannot read " + path.string() + ": " + (errno ? std::strerror(errno) : "it is no longer a file");
  return nullptr;
}
}  // namespace

bool WritePackage(const std::vector<PageFile>& files, const std::filesystem::path& data,
                  const std::filesystem::path& metadata, std::string& error) {
  File out(std::fopen(data.c_str(), "wb"), std::fclose);
  if (!out) {
    error = "cannot write " + data.string() + ": " + std::strerror(errno);
    return false;
  }
  std::string list;
  uint64_t offset = 0;
  std::vector<char> buffer(1 << 20);
  for (const PageFile& file : files) {
    File in(OpenListed(file.source, error), std::fclose);
    if (!in) return false;
    // No more than was listed: a file that grows meanwhile cannot take
    // the package beyond its bound.
    const uint64_t start = offset;
    uint64_t left = file.size;
    size_t got;
    while (left > 0 &&
           (got = std::fread(buffer.data(), 1, size_t(std::min<uint64_t>(buffer.size(), left)), in.get())) > 0) {
      left -= got;
      if (std::fwrite(buffer.data(), 1, got, out.get()) != got) {
        error = "cannot write " + data.string() + ": " + std::strerror(errno);
        return false;
      }
      offset += got;
    }
    if (std::ferror(in.get())) {
      error = "cannot read " + file.source.string() + ": " + std::strerror(errno);
      return false;
    }
    if (!list.empty()) list += ',';
    list += "{\"filename\":" + JsonString(file.name) + ",\"start\":" + std::to_string(start) +
            ",\"end\":" + std::to_string(offset) + (IsAudio(file.name) ? ",\"audio\":1}" : "}");
  }
  if (std::fclose(out.release()) != 0) {
    error = "cannot write " + data.string() + ": " + std::strerror(errno);
    return false;
  }
  const std::string json = "{\"files\":[" + list + "],\"remote_package_size\":" + std::to_string(offset) +
                           ",\"package_uuid\":\"" + PackageId(list) + "\"}";
  File meta(std::fopen(metadata.c_str(), "wb"), std::fclose);
  if (!meta || std::fwrite(json.data(), 1, json.size(), meta.get()) != json.size() ||
      std::fclose(meta.release()) != 0) {
    error = "cannot write " + metadata.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
