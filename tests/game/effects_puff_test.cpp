// The puff of a figure knocked off the shelf: the shared effect jumps to the
// figure after its delay, and the figure goes 5 s after it first started.
#include <gtest/gtest.h>

#include "engine/media/media.h"
#include "engine/runtime/runtime.h"
#include "game/effects/activate_puff.h"

using namespace engine;
using game::ActivatePuff;

namespace {

constexpr double kStep = 0.02;

class Puff : public ::testing::Test {
 protected:
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& effects = s.createObject("ParticleEffects");
  ParticleSystem* puff = nullptr;
  GameObject& figure = s.createObject("figure");
  ActivatePuff& ap = figure.addComponent<ActivatePuff>();

  void SetUp() override {
    effects.setTag("PE");
    for (int i = 0; i < 14; ++i) {
      GameObject& pe = s.createObject("PE_" + std::to_string(i), &effects);
      auto& ps = pe.addComponent<ParticleSystem>();
      if (i == 13) puff = &ps;
    }
    // As on the shelf: switched off until the figure is knocked down.
    ap.setEnabled(false);
    ap.timeToActivate = 2;
    figure.setPosition({12, 30, -140});
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) rt.frame(kStep);
  }
};

TEST_F(Puff, PlaysTheSharedPuffAtTheFigureAfterItsDelay) {
  steps(10);  // t = 0.2
  ap.setEnabled(true);
  EXPECT_EQ(ap.PE_Puff.get(), &puff->gameObject());
  const uint64_t before = puff->playSerial();
  steps(99);  // t = 2.18
  EXPECT_EQ(puff->playSerial(), before);
  steps(1);  // t = 2.2
  EXPECT_EQ(puff->playSerial(), before + 1);
  EXPECT_TRUE(puff->isPlaying());
  EXPECT_EQ(puff->gameObject().position(), glm::vec3(12, 30, -140));
}

TEST_F(Puff, TheFigureGoesFiveSecondsAfterItsFirstStartEvenIfSwitchedOnAgain) {
  const uint64_t plays = puff->playSerial();
  steps(10);  // t = 0.2
  ap.setEnabled(true);
  steps(1);   // started in this frame's step, t = 0.22
  steps(50);  // t = 1.22
  figure.setActive(false);
  steps(50);  // t = 2.22: the first puff ran at 2.2 while the figure was off
  EXPECT_EQ(puff->playSerial(), plays + 1);
  figure.setActive(true);  // switched on again: another puff, but no later end
  steps(149);  // t = 5.2
  EXPECT_TRUE(figure.activeSelf());
  steps(1);  // t = 5.22
  EXPECT_FALSE(figure.activeSelf());
  EXPECT_EQ(puff->playSerial(), plays + 2);  // the second one at 4.22
  steps(300);
  EXPECT_EQ(puff->playSerial(), plays + 2);
}

}  // namespace
