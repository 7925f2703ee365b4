#pragma once
// Pointer, touches, keys and the horizontal axis as the game reads them,
// gathered once per frame from the active sources (desktop events, a script,
// a bot, a replay) and optionally recorded.
//
// The desktop mapping lives here, not in the window, so that a script, a
// replay and the window behave alike:
//   - Space (and the gamepad's A button, sent as InputEvents::stickTouch) is
//     the finger: while either is held the primary pointer is down at the
//     screen's centre and the virtual stick is touched. Only in a scene with
//     an on-screen joystick (setFingerKeys, the runtime's call): elsewhere
//     Space and A are only keys.
//   - The gamepad's A, d-pad left and d-pad right also arrive as the keys
//     PadA, PadLeft and PadRight, its B as Escape and Start as Enter and
//     PadStart: the keys that press the shown buttons (engine/ui, "Key
//     navigation").
//   - The arrow keys (and the gamepad stick, sent as InputEvents::stick) move
//     the virtual stick; they do not touch it.
//   - axisHorizontal / axisVertical read the arrows, A/D (W/S) and the stick.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class SceneHost;

enum class Key : int {
  Unknown = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Space, Enter, Escape, Tab, Backspace,
  Left, Right, Up, Down,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  PadA, PadLeft, PadRight,  // the gamepad's A and d-pad, as keys ("pad_a", ...)
  PadStart,                 // the gamepad's Start ("pad_start"), which also arrives as Enter
  Count
};
// "a", "space", "escape", "left", "f11", ... (case-insensitive). Unknown -> Key::Unknown.
Key keyFromName(std::string_view name);
std::string keyName(Key k);

// The pointer id of the keyboard's and gamepad's finger.
inline constexpr int kVirtualFingerId = -1;

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  int id = 0;               // 0 is the mouse; touches use their own ids
  glm::vec2 position{0};    // screen pixels from the bottom-left
  bool touch = false;       // a finger, not the mouse
  // Made by Space or the gamepad's A button (id kVirtualFingerId, at the
  // screen's centre). It stands for "a finger is on the joystick", not for a
  // click on whatever lies at the centre: UI routing leaves it alone, the
  // joystick takes it as its touch.
  bool virtualFinger = false;
};

// What happened during one frame; sources append to it. The window sends
// mouse button 0 (id 0), fingers (touch, their own ids; not the mouse events
// SDL makes up from touches as well), every key as it goes down and up (no
// repeats), the gamepad's left stick as `stick` and its A button as
// `stickTouch`. A key both down and up in one frame was tapped if it was up
// before, released and pressed again if it was held.
struct InputEvents {
  std::vector<PointerEvent> pointer;
  std::vector<Key> keysDown;
  std::vector<Key> keysUp;
  // Keyboard or gamepad stick, -1..1 on both axes; nullopt leaves it unchanged.
  std::optional<glm::vec2> stick;
  // Keyboard or gamepad "finger" (Space, A button); nullopt leaves it unchanged.
  std::optional<bool> stickTouch;
  bool empty() const { return pointer.empty() && keysDown.empty() && keysUp.empty() && !stick && !stickTouch; }
};

// A producer of input: desktop events, a script timeline, a bot, a replay.
class Input;

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called once per frame before the frame's state is computed.
  virtual void poll(SceneHost& rt, InputEvents& out) = 0;
  // A replay or script that has run out says so (the app may stop then).
  virtual bool finished() const { return false; }
  // A script that reached its `end` line: the run it drives is over, even
  // when the run was given a longer time.
  virtual bool ended() const { return false; }
  // Why the source stopped before its end (a replay whose run left the
  // recorded one), or empty.
  virtual std::string failure() const { return {}; }
  // The duration the next frame must have to repeat a recorded run (a
  // replay of a windowed run), or nullopt.
  virtual std::optional<double> frameTime() const { return std::nullopt; }
  // The input it was added to (a replay compares its recorded digests with the input's).
  virtual void attached(const Input&) {}
};

class Input {
 public:
  Input();
  ~Input();

  // --- the frame's state (holds for the whole frame) ---
  // The primary pointer is the mouse button, finger or virtual finger that
  // went down while no primary was down; others down meanwhile are not it.
  // When it lifts, the next pointer to go down becomes the primary.
  bool pointerDown() const;   // the primary pointer went down this frame
  bool pointerHeld() const;   // it is down now (a press and release in one frame: not held)
  bool pointerUp() const;     // it went up this frame
  // Screen pixels from the bottom-left: where the primary is, or was last;
  // with nothing down, where the mouse hovers.
  glm::vec2 pointerPosition() const;
  // Fingers on the screen this frame, counting one that lifted during it; a
  // held mouse button or the virtual finger is not a touch.
  int touchCount() const;
  bool keyDown(Key k) const;  // went down this frame
  bool keyHeld(Key k) const;  // down now
  bool keyUp(Key k) const;    // went up this frame
  // -1..1: arrows and A/D (W/S) give whole steps, the gamepad stick adds its
  // own value; raw, without smoothing.
  float axisHorizontal() const;
  float axisVertical() const;
  // What the on-screen joystick reads besides the pointer: the arrows plus
  // the gamepad stick, each axis clamped to -1..1 (so a diagonal of arrows is
  // (1, 1)), and whether the virtual finger (Space, A) is down.
  glm::vec2 virtualStick() const;
  bool virtualStickTouched() const;
  // This frame's pointer events in the order they happened, the virtual
  // finger's after the others: each Down of an id is followed by its Moves
  // and its Up; strays (an Up without a Down) are dropped. Mouse moves with
  // no button down are included (hover). UI routing and the joystick read
  // them: a joystick takes a Down on itself and follows that id's Moves
  // until its Up.
  const std::vector<PointerEvent>& pointerEvents() const;

  // --- sources, recording and replay ---
  void addSource(std::shared_ptr<InputSource> s);
  void clearSources();
  bool sourcesFinished() const;   // every source says finished (and there is one)
  bool sourcesEnded() const;      // a source reached an explicit end
  std::string sourceFailure() const;  // the first source's failure(), or empty
  // The first source's wish for the next frame's duration (a replay).
  std::optional<double> nextFrameTime() const;
  // Events pushed from outside (the window) for the next frame.
  void push(const InputEvents& e);
  // Writes every frame's events to `file` (JSON lines) from now on: a first
  // line with `header` (the app puts the seed and command line there), then
  // one line per frame with its duration, the screen size when it changed
  // and the events gathered from every source, before the mapping above.
  // A file that cannot be opened is an std::runtime_error naming it.
  void startRecording(const std::filesystem::path& file, const std::string& header);
  void stopRecording();
  bool recording() const;
  // The run's state in one number, of what matters to the app (the round,
  // the score, the hero's place...), taken at the start of a frame: a
  // recording stores it every kDigestFrames frames and a replay compares
  // it, so that a replayed run that leaves the recorded one is caught close
  // to where it does.
  using StateDigest = std::function<uint64_t(SceneHost&)>;
  static constexpr int64_t kDigestFrames = 10;
  void setStateDigest(StateDigest fn);
  // The digest now, or nullopt when none is set.
  std::optional<uint64_t> stateDigest(SceneHost& rt) const;

  // --- driving (the runtime) ---
  // Whether Space and the gamepad's A are the finger from the next frame on
  // (on by default). Turned off while either holds it, the finger lifts.
  void setFingerKeys(bool on);
  bool fingerKeys() const;
  void beginFrame(SceneHost& rt);
  int64_t frameIndex() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Plays back a file written by startRecording; identical runs follow when the
// run starts the same way (seed, scene, options: the header's business) and
// the frames last as recorded (frameTime()). It sets the screen size as
// recorded. Where the recording holds state digests and the input has a
// digest set, a frame whose digest differs stops the replay: failure() says
// at which frame and game time. Recordings without digests play unchecked.
// A bad file is a ContentError naming the file and line.
std::shared_ptr<InputSource> makeReplaySource(const std::filesystem::path& file);
// The header given to startRecording, for the app to check.
std::string readRecordingHeader(const std::filesystem::path& file);

// A timeline of scripted events (format in the README, "Input scripts");
// a bad line is a ContentError "file:line: what is wrong".
std::shared_ptr<InputSource> makeScriptSource(const std::filesystem::path& file);
std::shared_ptr<InputSource> makeScriptSourceFromText(const std::string& text, const std::string& name = "<script>");

// A bot: called every frame with the runtime; it appends what it "does".
// While it runs, Random draws from a generator of the bot's own (seeded from
// the run's seed), so a bot's choices never shift the game's random numbers
// and a replay without the bot draws the same. Exceptions are logged.
using BotFn = std::function<void(SceneHost&, InputEvents&)>;
std::shared_ptr<InputSource> makeBotSource(BotFn fn);

}  // namespace engine
