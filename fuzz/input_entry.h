#pragma once
// What the input-script and replay fuzzers run on each input, shared with the
// plain tests that run the seed corpora in CI. A script is parsed from its
// text, a recording from a file holding the input; a parsed one is played
// for a few hundred frames through an empty game. A ContentError is the
// reader refusing bad content, which is fine; anything else is a bug.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/scene/errors.h"
#include "engine/runtime/runtime.h"

namespace fuzzentry {

inline void playFor(const std::shared_ptr<engine::InputSource>& source, int frames) {
  engine::Runtime rt;
  rt.newEmptyScene();
  rt.input().addSource(source);
  for (int i = 0; i < frames && !rt.input().sourcesFinished(); ++i) rt.frame();
}

inline int inputScript(const uint8_t* data, size_t size) {
  std::shared_ptr<engine::InputSource> s;
  try {
    s = engine::makeScriptSourceFromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.script");
  } catch (const engine::ContentError&) {
    return 0;
  }
  playFor(s, 300);
  return 0;
}

inline int replay(const uint8_t* data, size_t size) {
  // The reader takes a file: one per process, rewritten for each input.
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("toylaunch-fuzz-replay-" + std::to_string(::getpid()) + ".jsonl");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::shared_ptr<engine::InputSource> s;
  try {
    (void)engine::readRecordingHeader(file);
    s = engine::makeReplaySource(file);
  } catch (const engine::ContentError&) {
    return 0;
  }
  playFor(s, 300);
  return 0;
}

}  // namespace fuzzentry
