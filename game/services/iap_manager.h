#pragma once
// Gold packs sold through the app store. One store connection serves the
// whole run: the first scene with an IAPManager opens it, and its one
// listener (owned by the runtime, so it lives as long as the connection)
// answers every notification, whichever scene is loaded by then. A pack
// goes to the controller of the scene now loaded ("MainMenuManager" or
// "LevelSelect"), never to a component of a scene that has gone; with
// neither loaded (the tutorial, a scene change) its gold goes straight to
// the stored total and the success panel waits for the next menu or game
// scene, since a purchase answered complete is never delivered again.
//
//   IAPManager on "/IAPManager": {"MainManager": "/MainMenuManager", "inGame": false}
//   market buttons bind IAPManager.buy10K / buy50K / buy100K / buy1mil
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Runtime;
class Store;
}  // namespace engine

namespace game {

class mainMenuManager;
class levelSelect;

class IAPManager : public engine::Behaviour<IAPManager> {
 public:
  // The store's product ids, assigned once for the run.
  static inline const std::string gold10k = "gold10k";
  static inline const std::string gold50k = "gold50k";
  static inline const std::string gold100k = "gold100k";
  static inline const std::string gold1mil = "gold1mil";

  engine::Ref<mainMenuManager> MainManager;  // credited when inGame is false
  engine::Ref<levelSelect> LevelSelect;      // credited when inGame is true
  bool inGame = false;                       // set in the scene

  void buy10K() { BuyProductID(gold10k); }
  void buy50K() { BuyProductID(gold50k); }
  void buy100K() { BuyProductID(gold100k); }
  void buy1mil() { BuyProductID(gold1mil); }
  void BuyProductID(const std::string& productId);
  void RestorePurchases();
  void InitializePurchasing();
  // The store connection of this component's runtime is open.
  bool IsInitialized() const;

  void start() override;

  // What the listener answers a purchase to process: always complete, so
  // the store never delivers it again.
  enum class PurchaseProcessingResult { Complete, Pending };
  // The listener's answer to a completed purchase of `productId` in `rt`
  // (the store calls it; tests deliver products the sandbox would not sell).
  static PurchaseProcessingResult ProcessPurchase(engine::Runtime& rt, const std::string& productId);
  // Completed packs whose success panel waits for the next menu or game scene.
  static int pendingSuccessPanels(engine::Runtime& rt);

 private:
  struct Listener;
  // Class-wide: the connection and its listener, set when the store reports
  // it is initialised, cleared when the runtime that owns them goes.
  static inline engine::Store* m_StoreController = nullptr;
  static inline engine::Store* m_StoreExtensionProvider = nullptr;
  static inline Listener* listener_ = nullptr;
};

}  // namespace game
