#pragma once
// The scene's handle on the rewarded videos: one per scene, found or
// created on first use. It holds nothing; the menus ask the runtime's ad
// service for the placement "rewardedVideo" themselves, and the desktop's
// sandbox service (outcome chosen with --ad) is set up by the runtime.
#include "game/core/singleton.h"

namespace game {

class AdHandler : public Singleton<AdHandler> {};

}  // namespace game
