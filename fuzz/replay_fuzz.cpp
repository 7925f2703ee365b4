// libFuzzer target: --replay recordings, and the parsed recording played.
//   cmake --preset fuzz && cmake --build build/fuzz -j4 --target fuzz_replay
//   build/fuzz/fuzz/fuzz_replay -max_total_time=600 /tmp/corpus fuzz/corpus/replay
#include "fuzz/input_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzentry::replay(data, size); }
