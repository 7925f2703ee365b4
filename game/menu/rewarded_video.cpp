/*
 * Turns an ad result into its log line, its watched flag and its event name; only Finished counts
 * as watched.
 */
#include "game/menu/rewarded_video.h"

#include "engine/data/log.h"

namespace game {

bool logRewardedVideoResult(engine::AdResult result) {
  switch (result) {
    case engine::AdResult::Finished:
      engine::Log::info("The ad was successfully shown.");
      return true;
    case engine::AdResult::Skipped:
      engine::Log::info("The ad was skipped before reaching the end.");
      return false;
    case engine::AdResult::Failed:
      engine::Log::error("The ad failed to be shown.");
      return false;
  }
  // Reached only by a value outside the three cases, which then counts as not watched.
  return false;
}

const char* rewardedVideoResultName(engine::AdResult result) {
  return result == engine::AdResult::Finished  ? "finished"
         : result == engine::AdResult::Skipped ? "skipped"
                                               : "failed";
}

}  // namespace game
