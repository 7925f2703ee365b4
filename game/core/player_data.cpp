/*
 * Keeps the record's values in memory and does no file work, so a change lasts only once the owner
 * has saved it. Plain setters store whatever they are given, negative numbers included, while the
 * additive ones share one saturating sum. Ids are stored unchecked: a current car need not be
 * among the purchased items.
 */
#include "game/core/player_data.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace game {
namespace {

// The sum is made in 64 bits, where two ints cannot overflow, and then clamped: 2147483000 + 1000
// gives 2147483647. A negative b subtracts, and the result may fall below zero.
int saturatedAdd(int a, int b) {
  const int64_t s = int64_t{a} + int64_t{b};
  return static_cast<int>(std::clamp<int64_t>(s, INT_MIN, INT_MAX));
}

}  // namespace

// The three starting choices are also entered as purchased, so a new record owns what it has
// selected.
PlayerData::PlayerData()
    : currentCar("car1"), currentChar("char1"), currentLevel("level1"), PurchasedItems{"level1", "char1", "car1"} {}

void PlayerData::SetLife(int value) { Life = value; }
void PlayerData::SetLifeAdditive(int value) { Life = saturatedAdd(Life, value); }
int PlayerData::GetLife() const { return Life; }
void PlayerData::SetMoney(int value) { Money = value; }
void PlayerData::SetMoneyAdditive(int value) { Money = saturatedAdd(Money, value); }
int PlayerData::GetMoney() const { return Money; }
void PlayerData::SetScore(int value) { Score = value; }
void PlayerData::SetScoreAdditive(int value) { Score = saturatedAdd(Score, value); }
int PlayerData::GetScore() const { return Score; }

// A lower or equal value is ignored without notice, so callers may pass every score.
void PlayerData::SetHighestScore(int value) {
  if (value > HighestScore) HighestScore = value;
}
int PlayerData::GetHighestScore() const { return HighestScore; }

void PlayerData::SetCurrentCar(const std::string& id) { currentCar = id; }
const std::string& PlayerData::GetCurrentCar() const { return currentCar; }
void PlayerData::SetCurrentChar(const std::string& id) { currentChar = id; }
const std::string& PlayerData::GetCurrentChar() const { return currentChar; }
void PlayerData::SetCurrentLevel(const std::string& id) { currentLevel = id; }
const std::string& PlayerData::GetCurrentLevel() const { return currentLevel; }

void PlayerData::AddItemToPurchasedList(const std::string& itemId) { PurchasedItems.push_back(itemId); }

// Exact, case-sensitive comparison; duplicates in the list do no harm here.
bool PlayerData::CheckIfItemPurchased(const std::string& itemId) const {
  return std::find(PurchasedItems.begin(), PurchasedItems.end(), itemId) != PurchasedItems.end();
}

std::vector<std::string>& PlayerData::GetPurchasedItemList() { return PurchasedItems; }
const std::vector<std::string>& PlayerData::GetPurchasedItemList() const { return PurchasedItems; }

}  // namespace game
