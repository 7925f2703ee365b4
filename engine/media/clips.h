#pragma once
// The sound clips the game uses. The front end synthesises the catalogue's
// clips at start-up and reads the recorded ones (WAV files in the sound
// folder); headless runs only need their lengths.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ClipInfo {
  const char* name;
  double length;  // seconds at pitch 1
};

// engine_hum, thud, thud_soft, break, glass, coin, jetpack, rocket, whoosh,
// click, pop, buzz, web, life, cheer, roll, music.
const std::vector<ClipInfo>& clipCatalog();
// Length in seconds, of a catalogue clip or a recorded one; 0 for an unknown
// clip (which then plays nothing).
double clipLength(std::string_view name);

// A recorded clip: a WAV file, named by its file name without ".wav".
struct FileClip {
  std::string name;
  double length = 0;
  std::filesystem::path file;
};
// The recorded clips become the readable WAV files of this folder (those of
// a folder read before are dropped); a file that does not read is logged
// with the reason and left out. A missing folder leaves none.
void addClipFolder(const std::filesystem::path& dir);
const std::vector<FileClip>& fileClips();
// The folder given last to addClipFolder (empty if none).
const std::filesystem::path& clipFolder();

// A PCM WAV file (8 or 16 bits, any channels, mixed down to mono): samples
// in -1..1 and their rate. With headerOnly, only the length is worked out
// (`samples` stays empty). False with the reason in `why`.
struct WavData {
  std::vector<float> samples;
  int sampleRate = 0;
  double seconds = 0;
};
bool readWav(const std::filesystem::path& file, WavData& out, std::string& why, bool headerOnly = false);

}  // namespace engine
