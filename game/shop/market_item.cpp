#include "game/shop/market_item.h"

#include "engine/data/log.h"
#include "engine/media/media.h"
#include "game/core/player_data_handler.h"

namespace game {
namespace {

PlayerData& record(const engine::Component& c) { return *PlayerDataHandler::Instance(c).inGamePlayerData; }

}  // namespace

void MarketItem::start() {
  isPurchased = record(*this).CheckIfItemPurchased(id);
  InitVirtualCamera();
}

void MarketItem::SetCurrentCar() { record(*this).SetCurrentCar(id); }
void MarketItem::SetCurrentChar() { record(*this).SetCurrentChar(id); }
void MarketItem::SetCurrentLevel() { record(*this).SetCurrentLevel(id); }

void MarketItem::SetVirtualCameraState(bool state) {
  if (myVirtualCamera) myVirtualCamera->setActive(state);
}

void MarketItem::InitVirtualCamera() {
  // Below the item only: the camera that frames an item is never the item
  // itself, and a hidden camera (one not live yet) still counts.
  engine::VirtualCamera* cam = nullptr;
  for (auto& child : gameObject().children())
    if ((cam = child->getComponentInChildren<engine::VirtualCamera>(true))) break;
  if (cam) {
    myVirtualCamera = &cam->gameObject();
    return;
  }
  myVirtualCamera.reset();
  engine::Log::error(gameObject().name() + " doesn't have virtual camera");
}

}  // namespace game
