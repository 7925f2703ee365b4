#pragma once
// The player's record kept in the save file: lives, gold, score, best score,
// the current car, hero and level, and the market items owned. One live
// instance at a time, owned by PlayerDataHandler; the market items, the
// purchase popup and the in-game interface change it in place.
#include <string>
#include <vector>

namespace game {

class PlayerData {
 public:
  PlayerData();

  void SetLife(int value);
  // The additive setters saturate at the 32-bit limits instead of wrapping:
  // a wrapped sum would turn a rich player into a debtor.
  void SetLifeAdditive(int value);
  int GetLife() const;
  void SetMoney(int value);
  void SetMoneyAdditive(int value);
  int GetMoney() const;
  void SetScore(int value);
  void SetScoreAdditive(int value);
  int GetScore() const;
  // Only ever raised.
  void SetHighestScore(int value);
  int GetHighestScore() const;

  void SetCurrentCar(const std::string& id);
  const std::string& GetCurrentCar() const;
  void SetCurrentChar(const std::string& id);
  const std::string& GetCurrentChar() const;
  void SetCurrentLevel(const std::string& id);
  const std::string& GetCurrentLevel() const;

  // Appends even when already owned; callers check first if they care.
  void AddItemToPurchasedList(const std::string& itemId);
  bool CheckIfItemPurchased(const std::string& itemId) const;
  // The record's own list: changes through it change the record.
  std::vector<std::string>& GetPurchasedItemList();
  const std::vector<std::string>& GetPurchasedItemList() const;

  bool operator==(const PlayerData&) const = default;

 private:
  friend struct PlayerDataJson;  // the save file's reader and writer
  // Declaration order is the save file's key order.
  int Life = 0;
  int Money = 0;
  int Score = 0;
  int HighestScore = 0;
  std::string currentCar;
  std::string currentChar;
  std::string currentLevel;
  std::vector<std::string> PurchasedItems;
};

}  // namespace game
