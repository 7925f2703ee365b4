#include <gtest/gtest.h>

#include <filesystem>

#include "engine/data/files.h"
#include "fuzz/localization_entry.h"

// The localisation fuzzer's seeds (the shipped files among them) go through
// its entry point in every CI run.
TEST(TextFuzzCorpus, EverySeedRunsThroughTheFuzzEntry) {
  const std::filesystem::path corpus = std::filesystem::path(TOYLAUNCH_SOURCE_DIR) / "fuzz" / "corpus" / "localization";
  bool shipped = false;
  for (const auto& e : std::filesystem::directory_iterator(corpus)) {
    const std::string bytes = engine::readFile(e.path()).value();
    fuzzentry::localization(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (e.path().filename() == "es.json") {
      shipped = true;
      EXPECT_TRUE(game::parseLocalizationData(bytes, "es.json").error.empty());
    }
  }
  EXPECT_TRUE(shipped);
}
