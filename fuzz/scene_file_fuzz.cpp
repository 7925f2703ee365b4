// libFuzzer target: scene and prefab files through the loader and registry.
//   cmake --preset fuzz && cmake --build build/fuzz -j4 --target fuzz_scene_file
//   build/fuzz/fuzz/fuzz_scene_file -max_total_time=600 /tmp/corpus fuzz/corpus/scene_file
#include "fuzz/scene_file_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzentry::sceneFile(data, size, TOYLAUNCH_ASSET_DIR);
}
