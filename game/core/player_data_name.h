#pragma once
// Names of six of the record's values. They are not the save file's keys
// (those are the field names, "currentCar" with a small c); nothing looks
// anything up by them.
namespace game {

struct PlayerDataName {
  static constexpr const char* Life = "Life";
  static constexpr const char* Money = "Money";
  static constexpr const char* Score = "Score";
  static constexpr const char* HighestScore = "HighestScore";
  static constexpr const char* CurrentChar = "CurrentChar";
  static constexpr const char* CurrentCar = "CurrentCar";
};

}  // namespace game
