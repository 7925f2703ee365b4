#pragma once
// The autoplay bot: plays the wall mode through the same input a player
// gives (the virtual finger and stick), like a decent player: waits until
// the game takes a tap, drives holding the stick, holds in the slow area for
// as long as its last throws taught it (or for a fixed time), steers the hero
// in the air towards the baskets still standing, and taps the summary away.
#include <cstdint>
#include <memory>
#include <optional>

namespace engine {
class InputSource;
}

namespace game {

struct BotStyle {
  // Seconds to hold in the slow area; unset: the bot finds its hold the way
  // a player does, longer after a throw that fell short of the shelves and a
  // little different after one that reached them and hit nothing.
  std::optional<double> holdTime;
  // The first throw's hold, and the spread of a player's finger around it.
  double firstHold = 2.4;
  double holdJitter = 0.12;
  // Steer the hero in the air; off, the flight is left to the throw.
  bool steer = true;
  // Seconds between the game taking a tap and the bot's tap.
  double reaction = 0.4;
  // Seconds the summary stays before the bot taps it away; <0 waits for it.
  double summaryWait = 1.5;
  // The bot's own draws (angles); the game's random source is left alone.
  uint64_t seed = 1;
};

std::shared_ptr<engine::InputSource> makeAutoplayBot(const BotStyle& style = {});

}  // namespace game
