/*
 * Carries one sale from offer to close. Showing an item keeps it in marketItem and puts its price
 * on the button; a click on that button charges the record, marks the item owned, tells the
 * listeners and closes the popup. Cancelling drops the offer and leaves the record alone.
 */
#include "game/shop/purchase_popup.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/data/log.h"
#include "engine/scene/errors.h"
#include "engine/scene/scene.h"
#include "game/core/player_data_handler.h"

namespace game {

int ItemPurchasedEvent::add(Handler h) {
  const int token = next_++;
  handlers_.emplace_back(token, std::move(h));
  return token;
}

void ItemPurchasedEvent::remove(int token) {
  std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
}

void ItemPurchasedEvent::raise(PurchasePopup& sender) const {
  // An add or remove by a handler would invalidate a loop over handlers_ itself.
  const auto snapshot = handlers_;
  const PurchaseEventArgs args;
  for (const auto& [token, h] : snapshot) h(sender, args);
}

void PurchasePopup::start() {
  engine::Ref<PurchasePopup> self(this);
  purchaseButton->onClick.addListener([self] {
    if (self) self->OnPurchaseButtonPressed();
  });
}

void PurchasePopup::ShowPurchaseItemPopup(MarketItem& mi) {
  marketItem = &mi;
  purchaseButton->gameObject().component<engine::Text>().text = std::to_string(mi.price);
  purchaseItemPopup->setActive(true);
}

void PurchasePopup::ShowPurchaseItemPopupAt(const std::string& path) {
  engine::GameObject* o = scene().findPath(path);
  MarketItem* mi = o ? o->getComponent<MarketItem>() : nullptr;
  if (!mi) throw engine::LookupError("no MarketItem on \"" + path + "\" to offer");
  ShowPurchaseItemPopup(*mi);
}

void PurchasePopup::OnPurchaseButtonPressed() {
  // Both closing paths clear the offer, so a further press lands here and charges nothing.
  if (!marketItem) {
    engine::Log::error("market item in purchasepopup is null");
    return;
  }
  PlayerData& data = *PlayerDataHandler::Instance(*this).inGamePlayerData;
  // No balance test, by design; only a sum beyond 32 bits stops at the limit.
  const int64_t gold = int64_t{data.GetMoney()} - marketItem->price;
  // 50 gold and a price of 80 leave -30.
  data.SetMoney(static_cast<int>(std::clamp<int64_t>(gold, INT_MIN, INT_MAX)));
  data.AddItemToPurchasedList(marketItem->id);
  marketItem->isPurchased = true;
  // Raised before marketItem is cleared, so handlers can still read the sold item from the sender
  // and see the new balance.
  if (!OnItemPurchased.empty()) OnItemPurchased.raise(*this);
  purchaseItemPopup->setActive(false);
  marketItem.reset();
  gameObject().setActive(false);
}

void PurchasePopup::OnCancelButtonPressed() {
  purchaseMoneyPopup->setActive(false);
  purchaseItemPopup->setActive(false);
  marketItem.reset();
  gameObject().setActive(false);
}

void PurchasePopup::ShowPurchaseMoneyPopup() { purchaseMoneyPopup->setActive(true); }

}  // namespace game
