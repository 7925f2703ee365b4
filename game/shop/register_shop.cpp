/*
 * Binds the names used in scene data to members of the shop components, through one chained call
 * per type. A new public member stays out of a scene's reach until a line is added here. The
 * strings are separate from the C++ names, as the popup's item operation shows, and a changed
 * string no longer matches scenes that use the old one.
 */
#include "game/shop/register_shop.h"

#include "engine/scene/registry.h"
#include "game/shop/market_item.h"
#include "game/shop/purchase_popup.h"
#include "game/shop/ui_manager.h"

namespace game {

void registerShopComponents(engine::Registry& r) {
  // MarketItem goes in first and stands for the whole group: once it is found, a repeated call
  // adds nothing, PurchasePopup and UIManager included.
  if (r.find("MarketItem")) return;
  // myVirtualCamera and isPurchased are not scene fields: start works both out, from the item's
  // children and from the record.
  r.add<MarketItem>("MarketItem")
      .field("id", &MarketItem::id)
      .field("price", &MarketItem::price)
      .field("myInfo", &MarketItem::myInfo)
      .op("GetIsPurchased", &MarketItem::GetIsPurchased)
      .op("GetMyInfo", &MarketItem::GetMyInfo)
      .op("SetCurrentCar", &MarketItem::SetCurrentCar)
      .op("SetCurrentChar", &MarketItem::SetCurrentChar)
      .op("SetCurrentLevel", &MarketItem::SetCurrentLevel)
      .op("Purchase", &MarketItem::Purchase)
      .op("SetVirtualCameraState", &MarketItem::SetVirtualCameraState)
      .op("InitVirtualCamera", &MarketItem::InitVirtualCamera)
      .op("OnPurchaseButtonPressed", &MarketItem::OnPurchaseButtonPressed)
      .op("LockState", &MarketItem::LockState);
  // A binding offers an item by the path of its object.
  r.add<PurchasePopup>("PurchasePopup")
      .field("purchaseItemPopup", &PurchasePopup::purchaseItemPopup)
      .field("purchaseMoneyPopup", &PurchasePopup::purchaseMoneyPopup)
      .field("purchaseButton", &PurchasePopup::purchaseButton)
      .op("ShowPurchaseItemPopup", &PurchasePopup::ShowPurchaseItemPopupAt)
      .op("OnPurchaseButtonPressed", &PurchasePopup::OnPurchaseButtonPressed)
      .op("OnCancelButtonPressed", &PurchasePopup::OnCancelButtonPressed)
      .op("ShowPurchaseMoneyPopup", &PurchasePopup::ShowPurchaseMoneyPopup);
  // settings is not a scene field: start and loadPrefs fill it from the preference store. The
  // settings, market, language and team panels must be set, since start hides them without a test.
  r.add<UIManager>("UIManager")
      .field("pnlSettings", &UIManager::pnlSettings)
      .field("pnlMarket", &UIManager::pnlMarket)
      .field("pnlLevelSelect", &UIManager::pnlLevelSelect)
      .field("pnlLanguage", &UIManager::pnlLanguage)
      .field("pnlTeam", &UIManager::pnlTeam)
      .field("pnlPauseMenu", &UIManager::pnlPauseMenu)
      .field("pnlMainMenu", &UIManager::pnlMainMenu)
      .field("txtLives", &UIManager::txtLives)
      .field("txtMoney", &UIManager::txtMoney)
      .op("OnPauseButtonPressed", &UIManager::OnPauseButtonPressed)
      .op("OnResumeButtonPressed", &UIManager::OnResumeButtonPressed)
      .op("SettingsPanelShow", &UIManager::SettingsPanelShow)
      .op("SettingsPanelHide", &UIManager::SettingsPanelHide)
      .op("selectLevelShow", &UIManager::selectLevelShow)
      .op("selectLevelHide", &UIManager::selectLevelHide)
      .op("marketShow", &UIManager::marketShow)
      .op("marketHide", &UIManager::marketHide)
      .op("toggleSound", &UIManager::toggleSound)
      .op("toggleQuality", &UIManager::toggleQuality)
      .op("redeemItems", &UIManager::redeemItems)
      .op("showTeam", &UIManager::showTeam)
      .op("languageShow", &UIManager::languageShow)
      .op("languageHide", &UIManager::languageHide)
      .op("OnPlayButtonPressed", &UIManager::OnPlayButtonPressed);
}

}  // namespace game
