// The slides and fades of the menu's buttons (mainMenuManager's animations).
#include <algorithm>

#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "game/menu/main_menu_manager.h"

namespace game {

// --- animations ---------------------------------------------------------------

void mainMenuManager::place(const Obj& obj, glm::vec2 p) {
  const glm::vec3 at = obj->localPosition();
  obj->setLocalPosition({p.x, p.y, at.z});
}

void mainMenuManager::MoveButton(glm::vec2 p) { place(buttonBG, p); }
void mainMenuManager::MoveLogo(glm::vec2 p) { place(logo, p); }
void mainMenuManager::MoveAch(glm::vec2 p) { place(btnAchivements, p); }
void mainMenuManager::MoveLdr(glm::vec2 p) { place(btnLeaderBoard, p); }
void mainMenuManager::MoveCarAmount(glm::vec2 p) { place(imgCarAmount, p); }
void mainMenuManager::MoveNextButton(glm::vec2 p) { place(btnNextZone, p); }
void mainMenuManager::MovePreButton(glm::vec2 p) { place(btnPrevZone, p); }

// A new slide of an element replaces the one still running on it, so that
// buttons taken out and brought back at once end where the last slide says.
void mainMenuManager::slide(engine::RectTransform* element, glm::vec2 to, float time, const std::string& ease,
                            void (mainMenuManager::*mover)(glm::vec2)) {
  UIElement = element;
  if (!element) return;
  auto& obj = element->gameObject();
  auto& tweens = runtime().tweens();
  tweens.stopByName(obj, "slide");
  const glm::vec3 from = obj.localPosition();
  engine::Ref<mainMenuManager> self(this);
  tweens.value(
      obj, glm::vec2(from.x, from.y), to,
      [self, mover](glm::vec2 v) {
        if (auto* m = self.get()) (m->*mover)(v);
      },
      engine::TweenParams{}.in(time).eased(ease).named("slide"));
}

#define TOYLAUNCH_SLIDE(Slide, Move) \
  void mainMenuManager::Slide(engine::RectTransform* e, glm::vec2 to, float time, const std::string& ease) { \
    slide(e, to, time, ease, &mainMenuManager::Move);                                                           \
  }
TOYLAUNCH_SLIDE(SlideInButton, MoveButton)
TOYLAUNCH_SLIDE(SlideInLogo, MoveLogo)
TOYLAUNCH_SLIDE(SlideInAch, MoveAch)
TOYLAUNCH_SLIDE(SlideInLdr, MoveLdr)
TOYLAUNCH_SLIDE(SlideInCarAmount, MoveCarAmount)
TOYLAUNCH_SLIDE(SlideNextButton, MoveNextButton)
TOYLAUNCH_SLIDE(SlidePreButton, MovePreButton)
#undef TOYLAUNCH_SLIDE

static engine::RectTransform* rectOf(const mainMenuManager::Obj& o) { return o->getComponent<engine::RectTransform>(); }

void mainMenuManager::slideInButtons() {
  const std::string ease = "easeOutCirc";
  SlideInButton(rectOf(buttonBG), {2.5f, -800}, 0.3f, ease);
  SlideInLogo(rectOf(logo), {1.5f, 800}, 0.25f, ease);
  SlideInAch(rectOf(btnAchivements), {155, -460}, 0.25f, ease);
  SlideInLdr(rectOf(btnLeaderBoard), {-146, -453}, 0.25f, ease);
  SlideInCarAmount(rectOf(imgCarAmount), {2, 490}, 0.25f, ease);
  // The other fade's step may be due in this very frame, ahead of the new
  // one, and would cancel it: it stops here, as each fade stops the other.
  cancelInvoke("FadeOutBtnPlay");
  invokeRepeating("FadeInBtnPlay", 0, 0.001, [this] { FadeInBtnPlay(); });
}

void mainMenuManager::slideOutButtons() {
  const std::string ease = "easeOutCirc";
  SlideInButton(rectOf(buttonBG), {2.5f, -1100}, 0.3f, ease);
  SlideInLogo(rectOf(logo), {1.5f, 1100}, 0.25f, ease);
  SlideInAch(rectOf(btnAchivements), {-180, -460}, 0.25f, ease);
  SlideInLdr(rectOf(btnLeaderBoard), {120, -453}, 0.25f, ease);
  SlideInCarAmount(rectOf(imgCarAmount), {2, -210}, 0.25f, ease);
  cancelInvoke("FadeInBtnPlay");
  invokeRepeating("FadeOutBtnPlay", 0, 0.001, [this] { FadeOutBtnPlay(); });
}

void mainMenuManager::slideInPreNextZoneButtons() {
  SlideNextButton(rectOf(btnNextZone), {-181.5f, 192}, 0.3f, "easeOutCirc");
  SlidePreButton(rectOf(btnPrevZone), {180, 192}, 0.3f, "easeOutCirc");
}

void mainMenuManager::slideOutPreNextZoneButtons() {
  SlideNextButton(rectOf(btnNextZone), {300, 192}, 0.3f, "easeOutCirc");
  SlidePreButton(rectOf(btnPrevZone), {-200, 192}, 0.3f, "easeOutCirc");
}

void mainMenuManager::colourPlay() {
  btnPlay->component<engine::Image>().color = engine::Color(1, 1, 1, ColorVal / 255.0f);
}

// A fade stops at its end value: one started there (Space on the main
// screen) leaves the button as it is instead of sweeping it through every
// opacity on its way round.
void mainMenuManager::FadeInBtnPlay() {
  cancelInvoke("FadeOutBtnPlay");
  ColorVal = static_cast<uint8_t>(std::min(255, ColorVal + 5));
  colourPlay();
  if (ColorVal == 255) cancelInvoke("FadeInBtnPlay");
}

void mainMenuManager::FadeOutBtnPlay() {
  cancelInvoke("FadeInBtnPlay");
  ColorVal = static_cast<uint8_t>(std::max(0, ColorVal - 5));
  colourPlay();
  if (ColorVal == 0) cancelInvoke("FadeOutBtnPlay");
}

}  // namespace game
