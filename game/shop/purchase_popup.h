#pragma once
// The confirmation popup of the shop: it offers one MarketItem, and on
// confirmation takes its price from the record's gold and records the
// ownership. It never compares gold with the price: choosing between the
// item popup and the not-enough-gold popup is its caller's business, and
// gold may go below zero.
//
//   int token = popup.OnItemPurchased.add([](PurchasePopup& sender, const PurchaseEventArgs&) { ... });
//   popup.ShowPurchaseItemPopup(item);
//   popup.OnItemPurchased.remove(token);
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "game/shop/market_item.h"

namespace game {

class PurchasePopup;

// The purchase event carries nothing beyond its sender.
struct PurchaseEventArgs {};

class ItemPurchasedEvent {
 public:
  using Handler = std::function<void(PurchasePopup& sender, const PurchaseEventArgs& e)>;

  ItemPurchasedEvent() = default;
  // A copy of the popup (a prefab instance) starts with no listeners: they
  // belong to the code that subscribed to the original.
  ItemPurchasedEvent(const ItemPurchasedEvent&) {}
  ItemPurchasedEvent& operator=(const ItemPurchasedEvent&) { return *this; }

  // Handlers run in subscription order; the token removes one.
  int add(Handler h);
  void remove(int token);
  bool empty() const { return handlers_.empty(); }
  // Each handler subscribed when the raise began runs once, even if one of
  // them unsubscribes or subscribes others meanwhile.
  void raise(PurchasePopup& sender) const;

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 1;
};

class PurchasePopup : public engine::Behaviour<PurchasePopup> {
 public:
  ItemPurchasedEvent OnItemPurchased;
  engine::Ref<engine::GameObject> purchaseItemPopup;   // scene
  engine::Ref<engine::GameObject> purchaseMoneyPopup;  // scene
  engine::Ref<engine::Button> purchaseButton;          // scene; a Text on its object shows the price
  engine::Ref<MarketItem> marketItem;                  // the item on offer, if any

  void start() override;

  void ShowPurchaseItemPopup(MarketItem& mi);
  // The form a scene binding calls: the path of the item's object
  // ("/Market/car2"), whose first MarketItem is offered.
  void ShowPurchaseItemPopupAt(const std::string& path);
  void OnPurchaseButtonPressed();
  void OnCancelButtonPressed();
  void ShowPurchaseMoneyPopup();
};

}  // namespace game
