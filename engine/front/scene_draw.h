#pragma once
// Reading the runtime's scene for the front end: the 3D draw list, the
// particle systems, the UI canvases and the audio sources. Internal to
// engine/front.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/input/input.h"

#include "engine/front/mixer.h"
#include "engine/front/particle_sim.h"
#include "engine/front/renderer3d.h"
#include "engine/front/text_layout.h"
#include "engine/front/ui_painter.h"
#include "engine/media/media.h"
#include "engine/runtime/runtime.h"

namespace engine::front {

// The live camera (or a stand-in pose) as the renderer wants it.
ViewSetup viewFromPose(const CameraPose& pose, int width, int height);

// Meshes, the light and the environment of the active part of the scene.
void gatherScene(Runtime& rt, Renderer3D& r, const ViewSetup& view);

// One simulation per live particle system, stepped once per runtime frame.
class ParticleWorld {
 public:
  void step(Runtime& rt);
  void collect(Renderer3D& r) const;
  size_t systems() const { return sims_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Life> life;
    EmitterState state;
    ParticleSim sim;
    bool seen = false;
  };
  std::map<const void*, Entry> sims_;
  double lastTime_ = -1;
};

// Keeps one mixer voice per playing audio source.
class SoundSync {
 public:
  void sync(Runtime& rt, Mixer& mixer, const CameraPose& listener);
  void stopAll(Mixer& mixer);

 private:
  struct Entry {
    std::weak_ptr<Life> life;
    uint64_t serial = 0;
    Mixer::VoiceId voice = 0;
    bool seen = false;
  };
  std::map<const void*, Entry> voices_;
};

// The canvases in sorting order with their widgets, and the full-screen
// pictures the engine asks for (the intro video, the placeholder advert).
class UiDrawer {
 public:
  void draw(Runtime& rt, UiPainter& p, FontAtlas& font);

 private:
  struct Style;
  struct CachedText {
    std::weak_ptr<Life> life;
    std::string text;
    Color color{1};
    bool rich = true;
    TextStyle style;
    glm::vec2 size{0};
    uint64_t generation = 0;
    TextBlock block;
    bool used = false;
  };
  void node(Runtime& rt, UiPainter& p, FontAtlas& font, const GameObject& o, const ScreenRect& r);
  void picture(UiPainter& p, const Xform& x, glm::vec2 min, glm::vec2 max, const std::string& name, Color c,
               float cornerRadius, float unit, bool pressed);
  const TextBlock& layout(FontAtlas& font, const Text& t, const TextStyle& ts, glm::vec2 size);
  std::set<std::string> warned_;
  std::map<const GameObject*, glm::vec2> pressCentres_;
  std::map<const Text*, CachedText> texts_;
};

// Full-screen pictures drawn over the 3D view and under the UI: a playing
// video clip (the generated intro).
void drawVideos(Runtime& rt, UiPainter& p, FontAtlas& font);
// Over everything, one line while the preference store holds writes the disk
// refused: the player must know that what was earned is not saved yet.
void drawSaveProblem(Runtime& rt, UiPainter& p, FontAtlas& font);
// On top of everything, the platform services' own screens and the
// immediate-mode overlay: the placeholder advert while one is showing (its
// close button or Escape skips it), else the overlay's items, among them the
// game service's achievements and leaderboards. While the advert or such a
// screen is up it takes the pointer and the keys (the game below sees none);
// the game service's screens get them through the overlay.
class ServiceScreens {
 public:
  bool active(Runtime& rt) const;
  // The rewarded video's placeholder is up: it hides the whole screen, as a
  // real advert does, so nothing of the scene under it needs drawing.
  bool covers(Runtime& rt) const;
  // Takes the frame's input while active; true if it did.
  bool handle(Runtime& rt, const InputEvents& ev, float wheel);
  void draw(Runtime& rt, UiPainter& p, FontAtlas& font);
  // Ids of achievements ("achievement_...") and leaderboards ("leaderboard_...")
  // for the game service to list where its own catalogue lacks them.
  void setCatalog(Runtime& rt, const std::vector<std::string>& ids);

 private:
  struct Layout {
    glm::vec2 panelMin, panelMax, closeMin, closeMax;
    float unit;
  };
  Layout layout(Runtime& rt) const;
};

}  // namespace engine::front
