/*
 * Looks up sound clip lengths, from a built-in table and from the WAV files of one folder, and
 * decodes WAV data to mono floats. addClipFolder rebuilds the recorded list by running readWav on
 * each file in header-only mode; clipLength then searches the table first and that list second.
 * The list and the folder path are function-local statics shared by all callers without a lock, so
 * a folder change must not overlap with lookups on another thread.
 */
#include "engine/media/clips.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/data/log.h"

namespace engine {

// The looping sounds (engine_hum, jetpack, buzz, music) are short loops;
// the rest are one-shots, long enough to read as what they are.
const std::vector<ClipInfo>& clipCatalog() {
  static const std::vector<ClipInfo> clips = {
      {"engine_hum", 2.0}, {"thud", 0.35},   {"thud_soft", 0.25}, {"break", 0.6},  {"glass", 0.8},  {"coin", 0.3},
      {"jetpack", 1.5},    {"rocket", 1.2},  {"whoosh", 0.6},     {"click", 0.08}, {"pop", 0.2},    {"buzz", 1.0},
      {"web", 0.7},        {"life", 0.8},    {"cheer", 2.5},      {"roll", 1.8},   {"music", 32.0},
      {"pin", 0.5},
  };
  return clips;
}

namespace {
// fileClips hands out this same vector, so pointers to its elements do not survive the next
// addClipFolder.
std::vector<FileClip>& recorded() {
  static std::vector<FileClip> clips;
  return clips;
}
std::filesystem::path& lastFolder() {
  static std::filesystem::path dir;
  return dir;
}

// Assembling the value byte by byte works on any host byte order and alignment. The top byte is
// widened first because shifting it as an int could run into the sign bit.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

// A recorded file that shares a catalogue name gets the catalogue's length, since the table is
// searched first.
double clipLength(std::string_view name) {
  for (const ClipInfo& c : clipCatalog())
    if (name == c.name) return c.length;
  for (const FileClip& c : recorded())
    if (name == c.name) return c.length;
  return 0;
}

const std::vector<FileClip>& fileClips() { return recorded(); }
const std::filesystem::path& clipFolder() { return lastFolder(); }

// Use `out` only when this returns true: a rejected file may already have set its sample rate.
bool readWav(const std::filesystem::path& file, WavData& out, std::string& why, bool headerOnly) {
  out = {};
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "cannot be opened";
    return false;
  }
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    why = "is not a RIFF WAVE file";
    return false;
  }
  int channels = 0, bits = 0;
  bool haveFormat = false;
  // Chunks may come in any number before the data; the walk ends at the data chunk or when no full
  // 8-byte header is left.
  for (;;) {
    unsigned char head[8];
    if (!in.read(reinterpret_cast<char*>(head), 8)) {
      why = haveFormat ? "has no data chunk" : "has no format chunk";
      return false;
    }
    const uint32_t size = le32(head + 4);
    if (std::memcmp(head, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) {
        why = "has a short format chunk";
        return false;
      }
      // Chunks are padded to an even size, so the skip covers any extension plus the pad: a size
      // of 18 skips 2 bytes, 19 skips 4.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
      const uint16_t format = le16(fmt);
      channels = le16(fmt + 2);
      out.sampleRate = static_cast<int>(le32(fmt + 4));
      bits = le16(fmt + 14);
      // These checks also keep the divisions by frame size and sample rate below away from zero.
      if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || out.sampleRate < 1000 ||
          out.sampleRate > 192000) {
        why = "is not 8- or 16-bit PCM";
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!haveFormat) {
        why = "has its data before its format";
        return false;
      }
      // A writer that streams to a pipe leaves the size at its maximum: the
      // data then runs to the end of the file.
      const auto here = in.tellg();
      in.seekg(0, std::ios::end);
      const auto left = static_cast<uint64_t>(in.tellg() - here);
      in.seekg(here);
      const uint64_t bytes = std::min<uint64_t>(size, left);
      const uint64_t frameBytes = static_cast<uint64_t>(channels) * (bits / 8);
      // An incomplete last frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
      // frames.
      const uint64_t frames = bytes / frameBytes;
      out.seconds = static_cast<double>(frames) / out.sampleRate;
      if (headerOnly) return true;
      std::vector<unsigned char> raw(frames * frameBytes);
      in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
      out.samples.resize(frames);
      for (uint64_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
          const unsigned char* p = raw.data() + f * frameBytes + c * (bits / 8);
          // 16-bit samples are signed, 8-bit ones unsigned around 128, so bytes 0, 128 and 255
          // become -1, 0 and about 0.99.
          sum += bits == 16 ? static_cast<int16_t>(le16(p)) / 32768.0f : (p[0] - 128) / 128.0f;
        }
        out.samples[f] = sum / channels;
      }
      return true;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
}

void addClipFolder(const std::filesystem::path& dir) {
  lastFolder() = dir;
  auto& clips = recorded();
  // Cleared before the folder check, so a missing folder also drops the earlier clips.
  clips.clear();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".wav") files.push_back(e.path());
  // Directory iteration has no specified order; sorting makes the list the same on every run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    WavData w;
    std::string why;
    if (!readWav(f, w, why, true)) {
      Log::warning("sound file " + f.string() + " " + why + "; left out");
      continue;
    }
    clips.push_back({f.stem().string(), w.seconds, f});
  }
}

}  // namespace engine
