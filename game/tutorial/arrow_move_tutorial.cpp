/*
 * Starts one looping tween that carries the object up by kRise and back at constant speed.
 */
#include "game/tutorial/arrow_move_tutorial.h"

#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"

namespace game {

void arrowMoveTutorial::start() {
  runtime().tweens().moveBy(gameObject(), {0, kRise, 0},
                            engine::TweenParams{}.in(1).eased("linear").looping(engine::LoopType::PingPong));
}

}  // namespace game
