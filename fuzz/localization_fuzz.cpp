// libFuzzer target: the localisation file parse of LocalizationManager.
//   cmake --preset fuzz && cmake --build build/fuzz -j4 --target fuzz_localization
//   build/fuzz/fuzz/fuzz_localization -max_total_time=600 /tmp/corpus fuzz/corpus/localization
#include "fuzz/localization_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzentry::localization(data, size); }
