#pragma once
// The bowling half of the autoplay bot: it lines the car up with the rack,
// holds in the slow area until the throw will come down on the front of the
// rack, and in the air (and rolling down the lane) steers
// the hero into the pocket beside the head pin (or at the middle of what a
// first throw left standing), diving when it would sail over the pins. The road itself (start tap, drive, throw, summary) is the one both
// modes share (bot_play.h). makeAutoplayBot hands the bowling mode to it.
#include <memory>
#include <random>
#include <vector>

#include "engine/input/input.h"
#include "game/bot/autoplay_bot.h"
#include "game/bot/bot_play.h"

namespace engine {
class Runtime;
}

namespace game {

class gamePlayManagerBowling;

class BowlingBot {
 public:
  explicit BowlingBot(const BotStyle& style);
  void operator()(engine::Runtime& rt, engine::InputEvents& out);

  // Where a throw aims to come down: this far past the head pin on the
  // bot's picture of the flight, which runs a few units long (the limbs
  // drag), so the body drops onto the front of the rack and takes it down
  // from the top. Found with bench_bowling_tuning: 0 (rolling in from the
  // front) knocks about 6.5 pins a throw, 12 about 8 and a strike in four.
  static constexpr float kLandInto = 12.0f;
  // How far above the pins' tops a flight may cross the head pin and still
  // come down among them.
  static constexpr float kOverTop = 8.0f;

 private:
  void lookAround(engine::Runtime& rt);
  void readRack(gamePlayManagerBowling& gm);
  void drive(gamePlayManagerBowling& gm, engine::InputEvents& out);
  void aim(gamePlayManagerBowling& gm, double now, engine::InputEvents& out);
  void fly(gamePlayManagerBowling& gm, double now, engine::InputEvents& out);
  // The angle to let go at, from the car's state now.
  float chooseAngle(gamePlayManagerBowling& gm);
  botplay::Forces forcesOn(const botplay::HeroModel& h) const;

  BotStyle style_;
  std::mt19937_64 rng_;
  botplay::Hands hands_;
  botplay::StartTap startTap_;
  botplay::SummaryTap summaryTap_;
  botplay::Ground ground_;
  int sceneLoads_ = -1;
  engine::Ref<gamePlayManagerBowling> manager_;
  float slowStart_ = 45;
  float laneY_ = 0;      // the lane's top
  float rackX_ = -40;    // where the throw goes: the pocket, or the middle of what stands
  float hand_ = 1;       // the pocket's side
  float headZ_ = -100;   // the front of the rack
  float pinTop_ = 3;
  float carHalfLength_ = 1.1f;
  // this throw
  float lineX_ = -40;    // where the car lines up
  double aimStart_ = -1;
  float release_ = -1;
  bool flying_ = false;
  double decided_ = -1;
  std::vector<botplay::Sample> path_;
};

}  // namespace game
