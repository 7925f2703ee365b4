#pragma once
// Pointer, touches, keys and the horizontal axis as the game reads them,
// gathered once per frame from the active sources (desktop events, a script,
// a bot, a replay) and optionally recorded.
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

class Runtime;

enum class Key : int {
  Unknown = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Space, Enter, Escape, Tab, Backspace,
  Left, Right, Up, Down,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
// "a", "space", "escape", "left", "f11", ... (case-insensitive). Unknown -> Key::Unknown.
Key keyFromName(std::string_view name);
std::string keyName(Key k);

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  int id = 0;               // 0 is the mouse; touches use their own ids
  glm::vec2 position{0};    // screen pixels from the bottom-left
  bool touch = false;       // a finger, not the mouse
};

// What happened during one frame; sources append to it.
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
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called once per frame before the frame's state is computed.
  virtual void poll(Runtime& rt, InputEvents& out) = 0;
  // A replay or script that has run out says so (the app may stop then).
  virtual bool finished() const { return false; }
};

class Input {
 public:
  Input();
  ~Input();

  // --- the frame's state (holds for the whole frame) ---
  bool pointerDown() const;   // the primary pointer went down this frame
  bool pointerHeld() const;   // it is down now
  bool pointerUp() const;     // it went up this frame
  glm::vec2 pointerPosition() const;
  int touchCount() const;     // fingers only; a held mouse button is not a touch
  bool keyDown(Key k) const;  // went down this frame
  bool keyHeld(Key k) const;
  bool keyUp(Key k) const;
  // -1..1 from the arrow keys, A/D and the gamepad stick.
  float axisHorizontal() const;
  float axisVertical() const;
  // The keyboard/gamepad stick and finger, which the on-screen joystick reads.
  glm::vec2 virtualStick() const;
  bool virtualStickTouched() const;
  // This frame's pointer events, in order (UI routing reads them).
  const std::vector<PointerEvent>& pointerEvents() const;

  // --- sources, recording and replay ---
  void addSource(std::shared_ptr<InputSource> s);
  void clearSources();
  bool sourcesFinished() const;   // every source says finished (and there is one)
  // Events pushed from outside (the window) for the next frame.
  void push(const InputEvents& e);
  // Writes every frame's events to `file` (JSON lines) from now on.
  void startRecording(const std::filesystem::path& file, const std::string& header);
  void stopRecording();

  // --- driving (the runtime) ---
  void beginFrame(Runtime& rt);
  int64_t frameIndex() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Plays back a file written by startRecording; identical runs follow.
std::shared_ptr<InputSource> makeReplaySource(const std::filesystem::path& file);
// The header line of a recording (seed, command line), for the app to check.
std::string readRecordingHeader(const std::filesystem::path& file);

// A timeline of scripted events (format in the README); errors name the file
// and line.
std::shared_ptr<InputSource> makeScriptSource(const std::filesystem::path& file);
std::shared_ptr<InputSource> makeScriptSourceFromText(const std::string& text, const std::string& name = "<script>");

// A bot: called every frame with the runtime; it appends what it "does".
using BotFn = std::function<void(Runtime&, InputEvents&)>;
std::shared_ptr<InputSource> makeBotSource(BotFn fn);

}  // namespace engine
