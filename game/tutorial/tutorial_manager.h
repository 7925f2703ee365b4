#pragma once
// The guided first run: the spoken and written instructions in their order,
// the creep through the coloured slow area with the rising dial, and the
// practice and real throws of a copy of the hero template. The car is the
// game's own; the tutorial only parks it, lets it drive and stops it.
#include <string>
#include <vector>

#include "engine/media/media.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace game {

class carController;

class tutorialManager : public engine::Behaviour<tutorialManager> {
 public:
  engine::Ref<engine::Text> txtTutText;            // scene
  engine::Ref<engine::GameObject> movingArrow;     // scene
  engine::Ref<engine::GameObject> PE_Target;       // scene
  engine::Ref<engine::GameObject> BlackPanel;      // scene
  std::vector<std::string> ENG_Sounds;             // scene: clip per message, as in kMessages
  engine::Ref<engine::GameObject> car;             // scene
  engine::Ref<engine::GameObject> tutSlowArea;     // scene
  engine::Ref<engine::GameObject> tutReset;        // scene
  engine::Ref<engine::GameObject> angleBase;       // scene
  engine::Ref<engine::GameObject> angleMove;       // scene
  float throwAngle = 0;
  engine::Ref<engine::Text> txtAngleText;          // scene
  engine::Ref<engine::GameObject> throwArrow;      // scene
  bool leftSlowArea = false;
  bool inSlowArea = false;
  bool releaseYouFinger = false;
  engine::Ref<engine::GameObject> wereWolf;        // scene: the template of the thrown hero
  engine::Ref<engine::GameObject> cam3;            // scene
  engine::Ref<engine::GameObject> cam4;            // scene
  engine::Ref<engine::GameObject> tutorialTarget;  // scene
  bool realShot = false;
  engine::Ref<engine::GameObject> temp;

  struct Message {
    const char* text;
    int clip;
  };
  // message1 .. message11; clip 10 of ENG_Sounds is spoken by none.
  static constexpr Message kMessages[11] = {
      {"TAP ANYWHERE ON SCREEN TO STEER YOUR CAR", 0},
      {"NOW, DRIVE TO THE ARROW", 1},
      {"WELL DONE!", 2},
      {"NOW, HOW TO THROW YOUR HERO", 3},
      {"DRIVE TO COLORED AREA", 4},
      {"TIME SLOWED DOWN, ANGLE IS RISING", 5},
      {"NOW, WAIT FOR THE RIGHT ANGLE", 6},
      {"RELEASE YOUR FINGER TO THROW", 7},
      {"YOU CAN CONTROL YOUR TOY EVEN IN AIR", 8},
      {"NOW, TRY TO HIT THE TARGET ON THE WALL", 9},
      {"WELL DONE! NOW YOU KNOW EVERYTHING TO PLAY THE GAME", 11},
  };
  static constexpr size_t kClipCount = 12;
  // The clips the scene gives ENG_Sounds, and what each says: the line of
  // its message; clip 10, which no message plays, repeats "WELL DONE!".
  static std::string clipName(size_t clip);
  static std::string clipText(size_t clip);

  void showText(const std::string& mes, float time = 0);
  void hideText();
  void showArrowTarget();
  void AnimateUIArrow();
  void message1();
  void message2();
  void message3();
  void message4();
  void message5();
  void message6();
  void message7();
  void message8();
  void message9();
  void message10();
  void message11();
  void resetCar();
  void angleRising();
  void throwToy();
  void Trigger1();
  void Trigger2();
  void Trigger3();
  void endMan();
  void endTutorial();

  // What the bot and the report read, as a player reads the screen.
  int throws() const { return *throws_; }
  bool targetHit() const { return *targetHit_; }

  // The last tutorial played in a runtime, kept across the load of the game
  // scene that ends it (for the run's report): the runtime's, as a system
  // added at boot, like its round events.
  struct Run {
    int serial = 0;  // counts the tutorials started in this runtime
    bool completed = false;
    double startTime = 0;
    double endTime = 0;
    int throws = 0;
  };
  static const Run& lastRun(engine::Runtime& rt);
  static void installRunRecord(engine::Runtime& rt);

  void awake() override;
  void start() override;
  void update() override;

 private:
  void say(int message);  // 1-based, as the operations are named
  carController& carCtl();
  engine::Rigidbody& carBody();
  void playSuccess();
  void setGauge(bool shown);
  engine::AudioSource* voice_ = nullptr;
  engine::AudioSource* success_ = nullptr;
  engine::Fresh<int> throws_;
  engine::Fresh<bool> targetHit_;
  Run& run();
  friend class carTutorial;
  friend class tutorialManColControl;
};

}  // namespace game
