// libFuzzer target: the --script parser, and the parsed script played.
//   cmake --preset fuzz && cmake --build build/fuzz -j4 --target fuzz_input_script
//   build/fuzz/fuzz/fuzz_input_script -max_total_time=600 /tmp/corpus fuzz/corpus/input_script
#include "fuzz/input_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzentry::inputScript(data, size); }
