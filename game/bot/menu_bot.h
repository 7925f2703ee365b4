#pragma once
// The menu's bot (--scene MainMenu --autoplay): plays through the main menu
// with clicks on the buttons a player sees, then hands the game scene over
// to the game's autoplay bot. It ends the intro, closes what pops up, earns
// gold with rewarded videos while it cannot afford the wall level, steps
// through each carousel to its end, buys the cheapest locked item it can
// afford there, accepts, skips the tutorial and waits for the game. At each
// game over it takes the panel's buttons as a player would: play again after
// the first game, the main menu after the next, and so on (a GameSequence
// made with Next::ByPlayer counts the games and leaves the buttons to it).
#include <memory>

#include "game/bot/autoplay_bot.h"

namespace engine {
class InputSource;
}

namespace game {

std::shared_ptr<engine::InputSource> makeMenuBot(const BotStyle& style = {});

}  // namespace game
