#pragma once
// The rewarded video as both the main menu and the game scene's panel offer
// it: one placement, three results, one log line each. The owner's
// HandleShowResult hears the result, unless the owner's scene has gone by
// the time the video closes.
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/component.h"

namespace game {

inline constexpr const char* kRewardedPlacement = "rewardedVideo";

// Shows the video if one is ready; false (and nothing shown) otherwise.
template <class Owner>
bool showRewardedVideo(Owner& owner) {
  auto& ads = owner.runtime().services().ads();
  if (!ads.isReady(kRewardedPlacement)) return false;
  engine::Ref<Owner> self(&owner);
  ads.show(kRewardedPlacement, [self](engine::AdResult r) {
    if (auto* o = self.get()) o->HandleShowResult(r);
  });
  return true;
}

// Writes the result's log line; true when the video was watched to its end.
bool logRewardedVideoResult(engine::AdResult result);
// "finished", "skipped" or "failed", as the menu's events name them.
const char* rewardedVideoResultName(engine::AdResult result);

}  // namespace game
