/*
 * Replays the stored seed files through the fuzzer's entry point and checks that the .save ones
 * decode and encode back to the same bytes. A second test, disabled by default, produces such
 * seeds: it changes a fresh record, lets the game write it by pausing, and stores both the
 * encrypted file and its clear text in the corpus folder that the first test reads.
 */
#include <gtest/gtest.h>

#include "core_support.h"
#include "fuzz/save_text_entry.h"

namespace {
const std::filesystem::path kCorpus = std::filesystem::path(TOYLAUNCH_SOURCE_DIR) / "fuzz" / "corpus" / "save_text";
}

// The fuzzer's seeds go through its entry point in every CI run.
TEST(CoreFuzzCorpus, EverySeedRunsThroughTheFuzzEntry) {
  int seeds = 0, saves = 0;
  for (const auto& e : std::filesystem::directory_iterator(kCorpus)) {
    const std::string bytes = engine::readFile(e.path()).value();
    fuzzentry::saveText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++seeds;
    // The .save seeds are files the game wrote, and must stay readable by it.
    if (e.path().extension() == ".save") {
      ++saves;
      const game::PlayerData d = game::decodeSaveText(bytes, "QH748#");
      // Encryption uses a fixed salt and IV, so encoding the decoded record again must give
      // identical bytes.
      EXPECT_EQ(game::encodeSaveText(d, "QH748#"), bytes) << e.path();
    }
  }
  EXPECT_GE(saves, 5);
  // Fails if only .save files are left: the folder must also hold other inputs, such as the clear
  // .json texts.
  EXPECT_GT(seeds, saves);
}

// Rewrites the seed corpus from the game's own save path:
//   build/default/tests/game_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteSeedCorpus'
TEST(CoreFuzzCorpus, DISABLED_WriteSeedCorpus) {
  coretest::registerAll();
  coretest::CleanKeySetting keys;
  std::vector<std::pair<std::string, std::function<void(game::PlayerData&)>>> records = {
      {"default", [](game::PlayerData&) {}},
      {"shopping",
       [](game::PlayerData& d) {
         d.SetMoney(48250);
         d.SetLife(3);
         d.SetScore(12000);
         d.SetHighestScore(91500);
         d.AddItemToPurchasedList("car2");
         d.AddItemToPurchasedList("char3");
         d.AddItemToPurchasedList("level2");
         d.SetCurrentCar("car2");
         d.SetCurrentLevel("level2");
       }},
      {"in_debt", [](game::PlayerData& d) { d.SetMoneyAdditive(-700); }},
      {"limits",
       [](game::PlayerData& d) {
         d.SetMoney(2147483647);
         // 2147483648 does not fit an int, so the minimum is written as a difference.
         d.SetScore(-2147483647 - 1);
         d.SetLife(-1);
       }},
      {"unicode_ids",
       [](game::PlayerData& d) {
         d.SetCurrentChar("h\xC3\xA9ros \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x97");
         d.AddItemToPurchasedList("\"quoted\\\" \t tab");
       }},
      {"many_items",
       [](game::PlayerData& d) {
         for (int i = 2; i < 40; ++i) d.AddItemToPurchasedList("car" + std::to_string(i));
         // car2 is already in from the loop, so this seed holds a duplicate.
         d.AddItemToPurchasedList("car2");
       }},
      {"empty_list", [](game::PlayerData& d) { d.GetPurchasedItemList().clear(); }},
  };
  std::filesystem::create_directories(kCorpus);
  for (auto& [name, change] : records) {
    // A fresh folder per record, so that no record starts from the one saved before it.
    testsupport::TempDir dir;
    engine::Runtime rt(coretest::config(dir));
    auto& h = game::PlayerDataHandler::Instance(rt.newEmptyScene());
    change(*h.inGamePlayerData);
    rt.setPaused(true);  // the game's own write
    const std::string file = engine::readFile(dir / "PlayerData.json").value();
    engine::writeFileAtomic(kCorpus / (name + ".save"), file);
    engine::writeFileAtomic(kCorpus / (name + ".json"), game::StringCipher::Decrypt(file, "QH748#"));
  }
}
