#pragma once
namespace engine {
class Registry;
}

namespace game {
// MarketItem, PurchasePopup and UIManager: their scene fields and the
// operations a scene can bind.
void registerShopComponents(engine::Registry& r);
}  // namespace game
