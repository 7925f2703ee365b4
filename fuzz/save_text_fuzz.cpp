// libFuzzer target: StringCipher::Decrypt and the record's JSON parse.
//   cmake --preset fuzz && cmake --build build/fuzz -j6 --target fuzz_save_text
//   build/fuzz/fuzz/fuzz_save_text -max_total_time=600 /tmp/corpus fuzz/corpus/save_text
#include "fuzz/save_text_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzentry::saveText(data, size); }
