#include "game/services/iap_manager.h"

#include <array>
#include <utility>

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/core/pref_keys.h"
#include "game/menu/level_select.h"
#include "game/menu/main_menu_manager.h"
#include "game/menu/menu_events.h"

namespace game {

namespace {

struct Pack {
  const std::string* id;
  int gold;
  void (mainMenuManager::*menuCredit)();
  void (levelSelect::*gameCredit)();
};

// In the order a product id is compared with them.
const std::array<Pack, 4>& packs() {
  static const std::array<Pack, 4> table{{
      {&IAPManager::gold10k, 10000, &mainMenuManager::buyGold10K, &levelSelect::buyGold10K},
      {&IAPManager::gold50k, 50000, &mainMenuManager::buyGold50K, &levelSelect::buyGold50K},
      {&IAPManager::gold100k, 100000, &mainMenuManager::buyGold100K, &levelSelect::buyGold100K},
      {&IAPManager::gold1mil, 1000000, &mainMenuManager::buyGold1mil, &levelSelect::buyGold1mil},
  }};
  return table;
}

// The first enabled T on the active object of that name, if the scene has one.
template <class T>
T* controllerNamed(engine::Scene& scene, const char* name) {
  engine::GameObject* o = scene.tryFind(name);
  if (!o) return nullptr;
  T* c = o->getComponent<T>();
  return c && c->enabled() && !c->destroyRequested() ? c : nullptr;
}

const char* platformName() {
#if defined(__linux__)
  return "Linux";
#elif defined(_WIN32)
  return "Windows";
#else
  return "Unknown";
#endif
}

}  // namespace

// The store's one listener, a system of the runtime whose store it listens
// to: it lives exactly as long as that connection can call it.
struct IAPManager::Listener : engine::System {
  explicit Listener(engine::Runtime& r) : rt(r) {
    rt.subscribeSceneLoaded([this](engine::Scene& s) { sceneLoaded(s); });
  }
  ~Listener() override {
    if (listener_ == this) {
      listener_ = nullptr;
      m_StoreController = nullptr;
      m_StoreExtensionProvider = nullptr;
    }
  }

  void OnInitialized() {
    initializing = false;
    engine::Log::info("OnInitialized: PASS");
    listener_ = this;
    m_StoreController = &rt.services().store();
    // The desktop store has no platform extensions of its own; the
    // connection stands for them, so the pair is present together.
    m_StoreExtensionProvider = m_StoreController;
  }

  void OnInitializeFailed(const std::string& reason) {
    initializing = false;
    engine::Log::info("OnInitializeFailed InitializationFailureReason:" + reason);
  }

  void OnPurchaseFailed(const std::string& storeSpecificId, const std::string& reason) {
    engine::Log::info("OnPurchaseFailed: FAIL. Product: '" + storeSpecificId + "', PurchaseFailureReason: " + reason);
  }

  PurchaseProcessingResult processPurchase(const std::string& productId) {
    engine::Scene* scene = rt.hasScene() ? &rt.scene() : nullptr;
    // The component of the scene now loaded chooses the controller and
    // remembers what it found, as each scene's instance does.
    IAPManager* manager = scene ? scene->findObjectOfType<IAPManager>() : nullptr;
    mainMenuManager* menu = scene ? controllerNamed<mainMenuManager>(*scene, "MainMenuManager") : nullptr;
    levelSelect* game = scene ? controllerNamed<levelSelect>(*scene, "LevelSelect") : nullptr;
    bool inGame = game && !menu;
    if (manager) {
      if (menu) manager->MainManager = menu;
      if (game) manager->LevelSelect = game;
      inGame = manager->inGame;
      menu = manager->MainManager.get();
      game = manager->LevelSelect.get();
    }
    for (const Pack& pack : packs()) {
      if (productId != *pack.id) continue;
      engine::Log::info("ProcessPurchase: PASS. Product: '" + productId + "'");
      if (inGame && game && !game->destroyRequested()) {
        (game->*pack.gameCredit)();
      } else if (!inGame && menu && !menu->destroyRequested()) {
        (menu->*pack.menuCredit)();
      } else {
        creditStoredGold(productId, pack.gold);
      }
      return PurchaseProcessingResult::Complete;
    }
    engine::Log::info("ProcessPurchase: FAIL. Unrecognized product: '" + productId + "'");
    return PurchaseProcessingResult::Complete;
  }

  // Both controllers' credits only add to the stored total, so the same sum
  // lands there with no controller to make it.
  void creditStoredGold(const std::string& productId, int gold) {
    GamePrefs prefs(rt.prefs());
    const int64_t total = static_cast<int64_t>(prefs.getNumber(PrefKeys::DashM)) + gold;
    prefs.setNumber(PrefKeys::DashM, total);
    ++pendingSuccess;
    engine::Log::info("ProcessPurchase: no MainMenuManager or LevelSelect loaded; " + std::to_string(gold) + " gold of '" +
                      productId + "' added to DashM (now " + std::to_string(prefs.getNumber(PrefKeys::DashM)) +
                      "), the success panel shows at the next menu or game scene");
    if (auto* events = MenuEvents::of(rt))
      events->emit({{"event", "pack"}, {"product", productId}, {"gold", gold}, {"credited", "DashM"}});
  }

  // After the new scene's starts, so the panel is not laid over by them.
  void sceneLoaded(engine::Scene& scene) {
    if (pendingSuccess == 0) return;
    if (auto* menu = controllerNamed<mainMenuManager>(scene, "MainMenuManager")) {
      pendingSuccess = 0;
      menu->invoke("ShowBuySuccess", 0, [menu] { menu->ShowBuySuccess(); });
    } else if (auto* game = controllerNamed<levelSelect>(scene, "LevelSelect")) {
      pendingSuccess = 0;
      game->invoke("ShowBuySuccess", 0, [game] { game->ShowBuySuccess(); });
    }
  }

  engine::Runtime& rt;
  bool initializing = false;
  int pendingSuccess = 0;
};

bool IAPManager::IsInitialized() const {
  return listener_ && &listener_->rt == &runtime() && m_StoreController && m_StoreExtensionProvider;
}

void IAPManager::start() {
  if (!IsInitialized()) InitializePurchasing();
}

void IAPManager::InitializePurchasing() {
  if (IsInitialized()) return;
  engine::Runtime& rt = runtime();
  Listener* l = rt.system<Listener>();
  if (!l) l = &rt.addSystem(std::make_unique<Listener>(rt));
  // The store answers an initialisation exactly once; a scene that starts
  // while it is on its way waits for that answer rather than asking again.
  if (l->initializing) return;
  l->initializing = true;
  std::vector<std::string> ids;
  for (const Pack& pack : packs()) ids.push_back(*pack.id);
  rt.services().store().initialize(ids, [l](bool ok) {
    if (ok) l->OnInitialized();
    else l->OnInitializeFailed("PurchasingUnavailable");
  });
}

void IAPManager::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    engine::Log::info("BuyProductID FAIL. Not initialized.");
    return;
  }
  if (!m_StoreController->productAvailable(productId)) {
    engine::Log::info(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  engine::Log::info("Purchasing product asychronously: '" + productId + "'");
  Listener* l = listener_;
  m_StoreController->purchase(productId, [l](const engine::PurchaseResult& r) {
    if (r.success) l->processPurchase(r.productId);
    else l->OnPurchaseFailed(r.productId, r.failureReason);
  });
}

void IAPManager::RestorePurchases() {
  if (!IsInitialized()) {
    engine::Log::info("RestorePurchases FAIL. Not initialized.");
    return;
  }
  // Only Apple's stores restore consumables; the desktop build runs on none.
  engine::Log::info(std::string("RestorePurchases FAIL. Not supported on this platform. Current = ") + platformName());
}

IAPManager::PurchaseProcessingResult IAPManager::ProcessPurchase(engine::Runtime& rt, const std::string& productId) {
  Listener* l = rt.system<Listener>();
  if (!l) l = &rt.addSystem(std::make_unique<Listener>(rt));
  return l->processPurchase(productId);
}

int IAPManager::pendingSuccessPanels(engine::Runtime& rt) {
  const Listener* l = rt.system<Listener>();
  return l ? l->pendingSuccess : 0;
}

}  // namespace game
