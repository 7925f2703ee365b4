// Recorded clips: WAV files read for their length (headless) and samples
// (the front end), a folder of them as the game's clips, and what a file
// that does not read costs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/log.h"
#include "engine/media/clips.h"
#include "support/temp_dir.h"

namespace {

using engine::WavData;

// Low byte first, as WAV requires, whatever the machine's own order: 16384 is 0x4000 and is
// written as 00 40.
void put16(std::string& s, uint16_t v) { s += char(v & 0xff), s += char(v >> 8); }
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
}

// A PCM file: `frames` frames of `channels` channels at `bits`, each sample
// the given value; `format` 1 is PCM.
std::string wav(int channels, int bits, int rate, int frames, int value, uint16_t format = 1) {
  std::string data;
  // A frame holds one sample per channel. The cast to void gives both branches of the conditional
  // the same type, since put16 returns nothing.
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) bits == 16 ? put16(data, static_cast<uint16_t>(value)) : void(data += char(value));
  std::string s = "RIFF";
  put32(s, static_cast<uint32_t>(36 + data.size()));
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, format);
  put16(s, static_cast<uint16_t>(channels));
  put32(s, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame: 16-bit stereo at 8000 Hz gives 32000 and 4.
  put32(s, static_cast<uint32_t>(rate * channels * bits / 8));
  put16(s, static_cast<uint16_t>(channels * bits / 8));
  put16(s, static_cast<uint16_t>(bits));
  s += "LIST";  // a chunk a reader must step over
  put32(s, 3);
  s += "abc";
  // Chunks start at even offsets, so a body of 3 bytes is followed by a padding byte that its
  // length does not count. A reader that skips only 3 would miss the "data" tag.
  s += char(0);
  s += "data";
  put32(s, static_cast<uint32_t>(data.size()));
  return s + data;
}

// Binary mode keeps newline bytes as they are, and the temporary stream closes at the end of the
// statement, so the file is complete before it is read.
void write(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

TEST(ClipFiles, ReadsPcmAsMonoAndRefusesWhatIsNot) {
  testsupport::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    double seconds;
    float sample;
    const char* why;
  };
  // Length counts frames, not samples: 4000 stereo frames at 8000 Hz last 0.5 s. 16-bit samples
  // are signed, so 16384 / 32768 is 0.5; 8-bit ones are centred on 128, so (192 - 128) / 128 is
  // 0.5 too. The 44 bytes of "nodata" end just after the LIST header, before any data chunk.
  const std::vector<Case> cases = {
      {"stereo16", wav(2, 16, 8000, 4000, 16384), true, 0.5, 0.5f, ""},
      {"mono8", wav(1, 8, 22050, 22050, 192), true, 1.0, 0.5f, ""},
      {"text", "not a sound at all", false, 0, 0, "is not a RIFF WAVE file"},
      {"float", wav(1, 16, 8000, 10, 0, 3), false, 0, 0, "is not 8- or 16-bit PCM"},
      {"nodata", wav(1, 16, 8000, 0, 0).substr(0, 44), false, 0, 0, "has no data chunk"},
  };
  for (const Case& c : cases) {
    const auto file = dir / (std::string(c.name) + ".wav");
    write(file, c.bytes);
    WavData w;
    std::string why;
    EXPECT_EQ(engine::readWav(file, w, why), c.ok) << c.name;
    if (!c.ok) {
      // The reason leaves out the file's name; the warning in the next test puts the path in front
      // of it.
      EXPECT_EQ(why, c.why) << c.name;
      continue;
    }
    EXPECT_NEAR(w.seconds, c.seconds, 1e-9) << c.name;
    // Must stop the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(w.samples.empty()) << c.name;
    EXPECT_NEAR(w.samples.front(), c.sample, 1e-3) << c.name;
    // With the last argument true only the length is wanted: it must equal that of the full read
    // while no samples are kept.
    WavData head;
    EXPECT_TRUE(engine::readWav(file, head, why, true));
    EXPECT_TRUE(head.samples.empty());
    EXPECT_NEAR(head.seconds, c.seconds, 1e-9);
  }
}

TEST(ClipFiles, AFolderIsTheRecordedClipsAndABadFileIsOneWarning) {
  testsupport::TempDir a, b;
  write(a / "hello.wav", wav(1, 16, 8000, 8000, 100));
  write(a / "broken.wav", "RIFF");
  write(a / "notes.txt", "not a clip");
  write(b / "other.wav", wav(1, 16, 8000, 2000, 100));
  // In place before the folder is added, so a warning is caught whether it comes then or at a
  // later look-up.
  engine::LogCapture log;
  engine::addClipFolder(a.path());
  EXPECT_NEAR(engine::clipLength("hello"), 1.0, 1e-9);
  // A file that does not read and a name that is no clip look alike to the caller: both have
  // length 0.
  EXPECT_EQ(engine::clipLength("broken"), 0);
  EXPECT_EQ(engine::clipLength("notes"), 0);
  EXPECT_EQ(log.count("sound file " + (a / "broken.wav").string() + " is not a RIFF WAVE file; left out"), 1);
  // The text file is passed over silently; only a .wav that fails to read earns a warning.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_GT(engine::clipLength("coin"), 0) << "the synthesised clips stay";

  engine::addClipFolder(b.path());
  EXPECT_EQ(engine::clipLength("hello"), 0) << "another folder's clips replace these";
  EXPECT_NEAR(engine::clipLength("other"), 0.25, 1e-9);
  // A folder that does not exist still replaces the previous one: its path is remembered and the
  // recorded clips are emptied.
  engine::addClipFolder(a / "missing");
  EXPECT_TRUE(engine::fileClips().empty());
  EXPECT_EQ(engine::clipFolder(), a / "missing");
}

// The build speaks the tutorial's lines: each clip is there, lasts as a
// spoken line does and is not silence.
TEST(ClipFiles, TheBuiltTutorialClipsAreSpeech) {
  for (int i = 0; i < 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "tutorial_en_%02d.wav", i);
    WavData w;
    std::string why;
    // Stops at the first clip that does not read, naming it and the reason, since the checks below
    // need its samples.
    ASSERT_TRUE(engine::readWav(std::filesystem::path(TOYLAUNCH_SOUND_DIR) / name, w, why)) << name << " " << why;
    EXPECT_GT(w.seconds, 0.6) << name;
    EXPECT_LT(w.seconds, 6.0) << name;
    double sum = 0;
    for (float s : w.samples) sum += double(s) * s;
    // The root mean square measures loudness over the whole clip, so a single click in silence
    // does not pass. With no samples the division gives NaN, and the comparison fails as it
    // should.
    EXPECT_GT(std::sqrt(sum / w.samples.size()), 0.02) << name;
  }
}

}  // namespace
