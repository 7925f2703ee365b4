/*
 * Fills the engine's one registry, the engine's own components first and then the game's, by
 * passing the same reference to each folder's register function.
 */
#include "game/register.h"

#include "engine/runtime/engine_components.h"
#include "engine/scene/registry.h"
#include "game/bowling/register_bowling.h"
#include "game/car/register_car.h"
#include "game/core/register_core.h"
#include "game/effects/register_effects.h"
#include "game/hero/register_hero.h"
#include "game/menu/register_menu.h"
#include "game/round/register_round.h"
#include "game/services/register_services.h"
#include "game/shop/register_shop.h"
#include "game/text/register_text.h"
#include "game/tutorial/register_tutorial.h"

namespace game {

void registerGameComponents() {
  engine::registerEngineComponents();
  auto& r = engine::registry();
  registerRoundComponents(r);
  registerBowlingComponents(r);
  registerCarComponents(r);
  registerHeroComponents(r);
  // A repeat call runs through all the folders again; the menu's function, for one, returns early
  // when levelSelect is already registered.
  registerMenuComponents(r);
  registerServicesComponents(r);
  registerTextComponents(r);
  registerCoreComponents(r);
  registerEffectsComponents(r);
  registerTutorialComponents(r);
  registerShopComponents(r);
}

}  // namespace game
