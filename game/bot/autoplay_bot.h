#pragma once
// The autoplay bot: plays either mode through the same input a player gives
// (the virtual finger and stick), like a decent player. The road both modes
// share (the start tap, the drive, the hold in the slow area, the summary) is
// bot_play.h; the bowling mode's plan is bowling_bot.h. In the wall mode it
// waits until the game takes a tap and drives holding the stick, smashing
// the block towers on its lane; it looks at what the round has laid out and
// lines the throw up on the track (where the car is and how it leans as it
// enters the slow area decide the throw's side); it lets go at the angle
// that carries the hero to the shelves through the most it can catch; in
// the air it steers through the coins and power-ups within reach, mostly
// around the spider webs, then at the baskets still standing; and it taps
// the summary away. It plans with a plain ballistic picture of the throw,
// which it corrects from what its own throws did.
#include <cstdint>
#include <memory>
#include <optional>

namespace engine {
class InputSource;
}

namespace game {

struct BotStyle {
  // Seconds to hold in the slow area; unset: the bot chooses its angle.
  // With a fixed hold the bot drives straight down the middle of the track
  // and only steers in the air (tuning tables).
  std::optional<double> holdTime;
  // The hold when the bot has nothing better (its plan found no way to the
  // shelves), and the spread of a player's finger around the chosen moment.
  double firstHold = 2.0;
  double holdJitter = 0.03;
  // Steer the hero in the air; off, the flight is left to the throw.
  bool steer = true;
  // Steer the car on the track to line the throw up; off, it keeps to the
  // middle.
  bool lineUp = true;
  // How often a web in the way goes unnoticed until it is too late.
  double webMiss = 0.2;
  // Bowling: how far (sd, units) the car lines up beside the rack's middle.
  double lineUpJitter = 0.3;
  // Seconds between the game taking a tap and the bot's tap.
  double reaction = 0.4;
  // Seconds the summary stays before the bot taps it away; <0 waits for it.
  double summaryWait = 1.5;
  // The bot's own draws; the game's random source is left alone.
  uint64_t seed = 1;
};

std::shared_ptr<engine::InputSource> makeAutoplayBot(const BotStyle& style = {});

}  // namespace game
