#pragma once
// One sellable level, car or hero of a scene, sold against the gold of the
// save-file record (PlayerData), never the preference-store gold the menus
// and the game scene pay with. It reads whether the player owns it once,
// when its scene starts; later purchases reach it through the popup or
// Purchase.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class MarketItem : public engine::Behaviour<MarketItem> {
 public:
  std::string id;                                // scene: as stored in the record ("car1")
  int price = 0;                                 // scene: gold
  std::string myInfo;                            // scene: the item's description
  engine::Ref<engine::GameObject> myVirtualCamera;  // the first camera below the item
  bool isPurchased = false;

  void start() override;

  bool GetIsPurchased() { return isPurchased; }
  std::string GetMyInfo() { return myInfo; }
  // The record's current item becomes this one, owned or not.
  void SetCurrentCar();
  void SetCurrentChar();
  void SetCurrentLevel();
  // Marks the item owned here only; the record is the popup's business.
  void Purchase() { isPurchased = true; }
  void SetVirtualCameraState(bool state);
  void InitVirtualCamera();
  void OnPurchaseButtonPressed() {}
  void LockState(bool) {}
};

}  // namespace game
