#include <gtest/gtest.h>

#include <climits>

#include "game/core/player_data.h"
#include "game/core/player_data_name.h"
#include "game/core/save_file.h"

using game::PlayerData;

TEST(CorePlayerData, FreshRecordOwnsTheDefaultsAndCaseMatters) {
  PlayerData d;
  EXPECT_EQ(d.GetLife(), 0);
  EXPECT_EQ(d.GetMoney(), 0);
  EXPECT_EQ(d.GetScore(), 0);
  EXPECT_EQ(d.GetHighestScore(), 0);
  EXPECT_EQ(d.GetCurrentCar(), "car1");
  EXPECT_EQ(d.GetCurrentChar(), "char1");
  EXPECT_EQ(d.GetCurrentLevel(), "level1");
  EXPECT_EQ(d.GetPurchasedItemList(), (std::vector<std::string>{"level1", "char1", "car1"}));
  for (const char* id : {"car1", "char1", "level1"}) EXPECT_TRUE(d.CheckIfItemPurchased(id)) << id;
  for (const char* id : {"Car1", "car2", "", "car1 "}) EXPECT_FALSE(d.CheckIfItemPurchased(id)) << id;
  // The names are not the file's keys.
  EXPECT_STREQ(game::PlayerDataName::CurrentCar, "CurrentCar");
}

TEST(CorePlayerData, HighestScoreIsOnlyRaised) {
  struct Case {
    int stored, offered, expected;
  } cases[] = {
      {100, 100, 100}, {100, 99, 100}, {100, 101, 101}, {-50, -40, -40}, {-50, -60, -50}, {0, INT_MIN, 0},
  };
  for (const auto& c : cases) {
    // A negative best can only come from a file.
    PlayerData d = game::playerDataFromJson("{\"HighestScore\": " + std::to_string(c.stored) + "}");
    d.SetHighestScore(c.offered);
    EXPECT_EQ(d.GetHighestScore(), c.expected) << c.stored << " offered " << c.offered;
  }
}

TEST(CorePlayerData, SettersAndTheOwnedList) {
  PlayerData d;
  d.SetMoney(500);
  d.SetMoneyAdditive(-800);  // the record does not check for enough gold
  EXPECT_EQ(d.GetMoney(), -300);
  d.SetLife(3);
  d.SetLifeAdditive(-1);
  d.SetScoreAdditive(250);
  EXPECT_EQ(d.GetLife(), 2);
  EXPECT_EQ(d.GetScore(), 250);
  // Sums beyond 32 bits stop at the limit rather than wrapping round.
  d.SetMoney(INT_MAX - 5);
  d.SetMoneyAdditive(100);
  EXPECT_EQ(d.GetMoney(), INT_MAX);
  d.SetScore(INT_MIN + 1);
  d.SetScoreAdditive(-10);
  EXPECT_EQ(d.GetScore(), INT_MIN);

  d.SetCurrentCar("car7");  // not owned, and nothing checks that
  EXPECT_EQ(d.GetCurrentCar(), "car7");
  EXPECT_FALSE(d.CheckIfItemPurchased("car7"));

  auto& list = d.GetPurchasedItemList();
  d.AddItemToPurchasedList("car1");
  EXPECT_EQ(list.size(), 4u);  // a second copy, seen through the list
  EXPECT_TRUE(d.CheckIfItemPurchased("car1"));
  list.push_back("char9");
  EXPECT_TRUE(d.CheckIfItemPurchased("char9"));
}
