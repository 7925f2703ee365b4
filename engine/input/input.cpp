/*
 * Gathers pointer, key and stick events into the state that a frame's code queries, and can write
 * each frame to a recording as a line of JSON. push() collects events in a pending batch;
 * beginFrame() takes that batch, polls the sources, records the result and only then applies it,
 * pointers first and keys after. Impl keeps lasting state (what is down or held, the stick) next
 * to one-frame state (presses, releases, the event list), which beginFrame() clears before
 * applying the new events. The JSON functions at the end turn a frame's events into a recording's
 * fields and back.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/data/log.h"
#include "engine/input/events_json.h"
#include "engine/scene/host.h"
#include "engine/time/clock.h"

namespace engine {

// --- key names ---

namespace {

constexpr size_t kKeys = static_cast<size_t>(Key::Count);

// The names are both what keyName() writes and what keyFromName() matches, so they must be lower
// case and distinct. The table is built once, on first use.
const std::array<std::string, kKeys>& keyNames() {
  static const std::array<std::string, kKeys> names = [] {
    std::array<std::string, kKeys> n;
    n[0] = "unknown";
    // Counts on the letters being consecutive in Key; the digits and F1 to F12 below need the
    // same.
    for (int i = 0; i < 26; ++i) n[static_cast<size_t>(Key::A) + i] = std::string(1, static_cast<char>('a' + i));
    for (int i = 0; i < 10; ++i) n[static_cast<size_t>(Key::Num0) + i] = std::string(1, static_cast<char>('0' + i));
    n[static_cast<size_t>(Key::Space)] = "space";
    n[static_cast<size_t>(Key::Enter)] = "enter";
    n[static_cast<size_t>(Key::Escape)] = "escape";
    n[static_cast<size_t>(Key::Tab)] = "tab";
    n[static_cast<size_t>(Key::Backspace)] = "backspace";
    n[static_cast<size_t>(Key::Left)] = "left";
    n[static_cast<size_t>(Key::Right)] = "right";
    n[static_cast<size_t>(Key::Up)] = "up";
    n[static_cast<size_t>(Key::Down)] = "down";
    for (int i = 0; i < 12; ++i) n[static_cast<size_t>(Key::F1) + i] = "f" + std::to_string(i + 1);
    n[static_cast<size_t>(Key::PadA)] = "pad_a";
    n[static_cast<size_t>(Key::PadLeft)] = "pad_left";
    n[static_cast<size_t>(Key::PadRight)] = "pad_right";
    n[static_cast<size_t>(Key::PadStart)] = "pad_start";
    return n;
  }();
  return names;
}

size_t idx(Key k) { return static_cast<size_t>(k); }

}  // namespace

// Case does not matter, and a few aliases are accepted: "Num7" becomes "num7" and then "7",
// "Return" becomes "enter".
Key keyFromName(std::string_view name) {
  std::string low(name);
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (low.size() == 4 && low.rfind("num", 0) == 0 && std::isdigit(static_cast<unsigned char>(low[3])))
    low = low.substr(3);
  if (low == "return") low = "enter";
  if (low == "esc") low = "escape";
  const auto& n = keyNames();
  // Starts past slot 0, so the text "unknown" falls through to Key::Unknown like any name that is
  // not in the table.
  for (size_t i = 1; i < kKeys; ++i)
    if (n[i] == low) return static_cast<Key>(i);
  return Key::Unknown;
}

// A value outside the enum gives "unknown" instead of reading past the table; a negative one turns
// into a huge size_t and fails the same test.
std::string keyName(Key k) {
  const size_t i = idx(k);
  return i < kKeys ? keyNames()[i] : "unknown";
}

// --- the frame's state ---

struct Input::Impl {
  // Part of a pointer's identity: a mouse, a touch and the virtual finger may share an id and are
  // still told apart.
  enum class Kind { Mouse, Touch, Virtual };
  struct Down {
    Kind kind;
    int id;
    glm::vec2 pos;
  };

  std::vector<std::shared_ptr<InputSource>> sources;
  InputEvents pending;

  // Lasting state.
  std::vector<Down> down;
  // The primary pointer is the first to go down while there is none; it alone drives
  // pointerDown(), pointerHeld() and pointerUp(). When it lifts, no other pointer that is still
  // down takes over: the next new Down does.
  bool hasPrimary = false;
  Kind primaryKind = Kind::Mouse;
  int primaryId = 0;
  glm::vec2 position{0};
  std::bitset<kKeys> held;
  // The last stick value given; it holds through frames that bring none.
  glm::vec2 pad{0};
  // Whether the stick itself is touched, kept apart from `finger` so that releasing Space can fall
  // back to it.
  bool padFinger = false;
  bool finger = false;  // the virtual finger

  // This frame.
  bool pDown = false, pUp = false;
  // Touches that went up this frame, still counted by touchCount() so that a tap shorter than a
  // frame is seen.
  int liftedTouches = 0;
  std::bitset<kKeys> keyDownNow, keyUpNow;
  std::vector<PointerEvent> events;
  bool fingerKeys = true;
  float axisH = 0, axisV = 0;
  glm::vec2 stick{0};
  // -1 until the first beginFrame(), which makes that frame 0.
  int64_t frame = -1;

  // Recording.
  std::ofstream rec;
  std::filesystem::path recPath;
  int64_t recFrame = 0;
  int recW = -1, recH = -1;
  bool recFailed = false;
  Input::StateDigest digest;

  static Kind kindOf(const PointerEvent& e) {
    return e.virtualFinger ? Kind::Virtual : e.touch ? Kind::Touch : Kind::Mouse;
  }

  // The result points into `down`, so it is valid only until that vector next changes.
  Down* find(Kind k, int id) {
    for (auto& d : down)
      if (d.kind == k && d.id == id) return &d;
    return nullptr;
  }

  // Applies one event to the lasting state and, unless it is dropped, adds it to the frame's list.
  // The event is a copy because a repeated Down is rewritten as a Move and sent through again; a
  // Move never recurses, so that happens once at most.
  void pointer(PointerEvent e) {
    const Kind k = kindOf(e);
    Down* d = find(k, e.id);
    const bool isPrimary = hasPrimary && primaryKind == k && primaryId == e.id;
    switch (e.type) {
      case PointerEvent::Type::Down:
        if (d) {  // a second Down of a pointer already down: take it as a move
          e.type = PointerEvent::Type::Move;
          return pointer(e);
        }
        down.push_back({k, e.id, e.position});
        if (!hasPrimary) {
          hasPrimary = true;
          primaryKind = k;
          primaryId = e.id;
          pDown = true;
          position = e.position;
        }
        break;
      case PointerEvent::Type::Move:
        if (d) d->pos = e.position;
        // The mouse moves the position without being pressed, but only while no pointer is
        // primary; during a touch drag its moves are listed as events and leave the position
        // alone.
        if (isPrimary || (!hasPrimary && k == Kind::Mouse)) position = e.position;
        if (!d && k != Kind::Mouse) return;  // a finger that is not down cannot move
        break;
      case PointerEvent::Type::Up:
        // An Up with no matching Down is dropped, so it can neither end another pointer's press
        // nor reach the event list.
        if (!d) return;
        // The erase leaves `d` dangling, so nothing below may use it; `isPrimary` was worked out
        // beforehand.
        down.erase(down.begin() + (d - down.data()));
        if (k == Kind::Touch) ++liftedTouches;
        if (isPrimary) {
          hasPrimary = false;
          pUp = true;
          position = e.position;
        }
        break;
    }
    events.push_back(e);
  }

  // Presses or lifts the virtual finger at the middle of the screen, (640, 360) on 1280x720. It
  // goes through pointer() like a real one, so it can become primary and shows up in the event
  // list. Asking for the state it already has does nothing, which lets callers repeat themselves
  // freely.
  void setFinger(bool on, const SceneHost& rt) {
    if (on == finger) return;
    finger = on;
    PointerEvent e;
    e.type = on ? PointerEvent::Type::Down : PointerEvent::Type::Up;
    e.id = kVirtualFingerId;
    e.position = glm::vec2(rt.screenWidth() / 2.0f, rt.screenHeight() / 2.0f);
    e.virtualFinger = true;
    pointer(e);
  }

  // Downs and ups arrive as two lists with no order between them, so the order is inferred from
  // whether the key was held before. Repeats of a key within a list count once, and Key::Unknown
  // or values out of range are ignored.
  void keys(const InputEvents& ev, const SceneHost& rt) {
    std::bitset<kKeys> inDown, inUp;
    for (Key k : ev.keysDown)
      if (idx(k) > 0 && idx(k) < kKeys) inDown.set(idx(k));
    for (Key k : ev.keysUp)
      if (idx(k) > 0 && idx(k) < kKeys) inUp.set(idx(k));
    // Read before the loop changes `held`; it tells a release and new press from a tap further
    // down.
    const bool spaceWas = held.test(idx(Key::Space));
    for (size_t i = 1; i < kKeys; ++i) {
      const bool d = inDown.test(i), u = inUp.test(i), was = held.test(i);
      if (!d && !u) continue;
      if (was) {
        if (u) keyUpNow.set(i);
        if (u && d) keyDownNow.set(i);  // released and pressed again
        // A held key stays held unless it only went up: up and down together leave it held, with
        // both keyUp() and keyDown() true this frame.
        held.set(i, !u || d);
      } else if (d) {
        keyDownNow.set(i);
        if (u) keyUpNow.set(i);  // tapped within the frame
        // A tap within the frame sets both flags but ends not held. An Up for a key that was
        // neither held nor pressed changes nothing.
        held.set(i, !u);
      }
    }
    // Each axis is clamped by itself, so a full diagonal of (1, 1) is kept.
    if (ev.stick) pad = glm::clamp(*ev.stick, glm::vec2(-1), glm::vec2(1));
    const size_t sp = idx(Key::Space);
    // With finger keys off the stick's touch is still tracked, but a virtual finger left down is
    // lifted.
    if (!fingerKeys) {
      if (ev.stickTouch) padFinger = *ev.stickTouch;
      setFinger(false, rt);
      return;
    }
    // Space's moves within the frame, in the order they happened.
    if (spaceWas && keyUpNow.test(sp)) setFinger(padFinger, rt);
    // At most one of the release lines around this one applies. Space held before gives up, then
    // down; a tap gives down, then up. Either way both pointer events land in this frame, unless a
    // touched stick keeps the finger down.
    if (keyDownNow.test(sp)) setFinger(true, rt);
    if (!spaceWas && keyUpNow.test(sp)) setFinger(padFinger, rt);
    if (ev.stickTouch) {
      padFinger = *ev.stickTouch;
      // The stick's touch is applied after Space, so letting go of the stick does not lift a
      // finger that Space still holds.
      setFinger(padFinger || held.test(sp), rt);
    }
  }

  // Opposite directions cancel: left and right held together give 0. A direction with a single key
  // passes it twice.
  float keyAxis(Key neg1, Key neg2, Key pos1, Key pos2) const {
    return (held.test(idx(pos1)) || held.test(idx(pos2)) ? 1.0f : 0.0f) -
           (held.test(idx(neg1)) || held.test(idx(neg2)) ? 1.0f : 0.0f);
  }

  // Writes one line for the frame. Must run before the events are applied, since the digest
  // describes the state they will act on.
  void record(const InputEvents& ev, SceneHost& rt) {
    if (!rec.is_open()) return;
    nlohmann::json j = input_detail::eventsToJson(ev);
    // Counts from the start of the recording, not from the first frame of the run, so it can
    // differ from frameIndex().
    j["f"] = recFrame++;
    j["dt"] = Clock::toNs(rt.clock().frameDeltaTime());
    // Sources only gather events, so the state is still the frame's start.
    if (digest && j["f"].get<int64_t>() % Input::kDigestFrames == 0) {
      // A digest that throws costs only this frame's "sum"; the line is still written.
      try {
        j["sum"] = digest(rt);
      } catch (const std::exception& e) {
        Log::error(std::string("state digest failed: ") + e.what());
      }
    }
    // The size is written only when it changes; the -1 set by startRecording() makes the first
    // line carry it.
    if (rt.screenWidth() != recW || rt.screenHeight() != recH) {
      recW = rt.screenWidth();
      recH = rt.screenHeight();
      j["screen"] = {recW, recH};
    }
    // Flushed per frame: a run that crashes leaves a recording up to its crash.
    rec << j.dump() << '\n' << std::flush;
    if (!rec && !recFailed) {
      recFailed = true;
      Log::error("input recording to " + recPath.string() + " failed; the recording stops here");
      // Once closed, the is_open() test at the top turns later calls into no-ops, so the error is
      // logged once.
      rec.close();
    }
  }
};

Input::Input() : impl_(std::make_unique<Impl>()) {}
Input::~Input() = default;

// Call once per frame, before anything queries the input: one-frame flags last until the next
// call.
void Input::beginFrame(SceneHost& rt) {
  Impl& m = *impl_;
  ++m.frame;
  InputEvents ev = std::move(m.pending);
  // A moved-from batch has no guaranteed contents, so it is reset. Doing it before the polls means
  // that anything pushed during a poll waits for the next frame.
  m.pending = InputEvents{};
  for (auto& s : m.sources) {
    // One failing source is logged and the others are still polled.
    try {
      s->poll(rt, ev);
    } catch (const std::exception& e) {
      Log::error(std::string("input source failed: ") + e.what());
    }
  }
  m.record(ev, rt);

  m.pDown = m.pUp = false;
  m.liftedTouches = 0;
  m.keyDownNow.reset();
  m.keyUpNow.reset();
  m.events.clear();
  // Pointers go before keys, so when a mouse press and Space arrive in the same frame, the mouse
  // becomes primary.
  for (const PointerEvent& e : ev.pointer) m.pointer(e);
  m.keys(ev, rt);

  // The virtual stick listens to the arrows only, while the axes below also take A, D, S and W.
  // Holding D with the pad at rest gives an axis of 1 and a stick of 0; the right arrow with the
  // pad at 0.5 sums to 1.5 and is clamped to 1.
  const glm::vec2 arrows(m.keyAxis(Key::Left, Key::Left, Key::Right, Key::Right),
                         m.keyAxis(Key::Down, Key::Down, Key::Up, Key::Up));
  m.stick = glm::clamp(arrows + m.pad, glm::vec2(-1), glm::vec2(1));
  m.axisH = std::clamp(m.keyAxis(Key::Left, Key::A, Key::Right, Key::D) + m.pad.x, -1.0f, 1.0f);
  m.axisV = std::clamp(m.keyAxis(Key::Down, Key::S, Key::Up, Key::W) + m.pad.y, -1.0f, 1.0f);
}

int64_t Input::frameIndex() const { return impl_->frame; }

// Takes effect at the next beginFrame(), where keys() reads it.
void Input::setFingerKeys(bool on) { impl_->fingerKeys = on; }
bool Input::fingerKeys() const { return impl_->fingerKeys; }

bool Input::pointerDown() const { return impl_->pDown; }
// False after a press and release within one frame, although pointerDown() and pointerUp() are
// then both true.
bool Input::pointerHeld() const { return impl_->hasPrimary; }
bool Input::pointerUp() const { return impl_->pUp; }
glm::vec2 Input::pointerPosition() const { return impl_->position; }

// Touches down now plus those lifted this frame; the mouse and the virtual finger do not count. A
// touch lifted and put down again within the frame counts as 2.
int Input::touchCount() const {
  int n = impl_->liftedTouches;
  for (const auto& d : impl_->down) n += d.kind == Impl::Kind::Touch;
  return n;
}

// The range test comes first because bitset::test throws on a bad index. Key::Unknown is always
// false, as its bit is never set.
bool Input::keyDown(Key k) const { return idx(k) < kKeys && impl_->keyDownNow.test(idx(k)); }
bool Input::keyHeld(Key k) const { return idx(k) < kKeys && impl_->held.test(idx(k)); }
bool Input::keyUp(Key k) const { return idx(k) < kKeys && impl_->keyUpNow.test(idx(k)); }
float Input::axisHorizontal() const { return impl_->axisH; }
float Input::axisVertical() const { return impl_->axisV; }
glm::vec2 Input::virtualStick() const { return impl_->stick; }
// Also true while Space holds the virtual finger, not just for a touch on the stick.
bool Input::virtualStickTouched() const { return impl_->finger; }
const std::vector<PointerEvent>& Input::pointerEvents() const { return impl_->events; }

void Input::addSource(std::shared_ptr<InputSource> s) {
  if (!s) return;
  // Runs before the source joins the list, so a source whose attached() throws is not added.
  s->attached(*this);
  impl_->sources.push_back(std::move(s));
}

void Input::clearSources() { impl_->sources.clear(); }

// True only when there are sources and all have finished; with none it is false, where a plain
// "all of them" test would say true.
bool Input::sourcesFinished() const {
  if (impl_->sources.empty()) return false;
  for (auto& s : impl_->sources)
    if (!s->finished()) return false;
  return true;
}

// Unlike sourcesFinished(), one source is enough here.
bool Input::sourcesEnded() const {
  for (auto& s : impl_->sources)
    if (s->ended()) return true;
  return false;
}

// The first reason in the order the sources were added; empty when none has failed.
std::string Input::sourceFailure() const {
  for (auto& s : impl_->sources)
    if (auto why = s->failure(); !why.empty()) return why;
  return {};
}

void Input::setStateDigest(StateDigest fn) { impl_->digest = std::move(fn); }

// Empty when no digest function is set. An exception from the function reaches the caller here,
// whereas record() logs it.
std::optional<uint64_t> Input::stateDigest(SceneHost& rt) const {
  if (!impl_->digest) return std::nullopt;
  return impl_->digest(rt);
}

// The first source that has a time decides; later ones are not asked.
std::optional<double> Input::nextFrameTime() const {
  for (auto& s : impl_->sources)
    if (auto t = s->frameTime()) return t;
  return std::nullopt;
}

// Several pushes before a frame add up: lists are appended in order, while for the stick and its
// touch the last value given wins.
void Input::push(const InputEvents& e) {
  InputEvents& p = impl_->pending;
  p.pointer.insert(p.pointer.end(), e.pointer.begin(), e.pointer.end());
  p.keysDown.insert(p.keysDown.end(), e.keysDown.begin(), e.keysDown.end());
  p.keysUp.insert(p.keysUp.end(), e.keysUp.begin(), e.keysUp.end());
  if (e.stick) p.stick = e.stick;
  if (e.stickTouch) p.stickTouch = e.stickTouch;
}

// Ends a recording in progress first, even if the new file then cannot be opened, in which case it
// throws. The first line is the header object; beginFrame() adds the frames after it.
void Input::startRecording(const std::filesystem::path& file, const std::string& header) {
  Impl& m = *impl_;
  stopRecording();
  // Only the file is made: a folder that is not there is the caller's typo.
  m.rec.open(file, std::ios::out | std::ios::trunc);
  if (!m.rec) throw std::runtime_error("cannot write the input recording " + file.string() + ": " + std::strerror(errno));
  m.recPath = file;
  m.recFrame = 0;
  m.recW = m.recH = -1;
  m.recFailed = false;
  nlohmann::json h = {{"format", input_detail::kRecordingFormat},
                      {"version", input_detail::kRecordingVersion},
                      {"header", header}};
  m.rec << h.dump() << '\n' << std::flush;
}

void Input::stopRecording() {
  if (impl_->rec.is_open()) impl_->rec.close();
}

bool Input::recording() const { return impl_->rec.is_open(); }

// --- the JSON form of a frame ---

namespace input_detail {

// Only what happened is written, so an idle frame is an empty object and recordings stay small.
nlohmann::json eventsToJson(const InputEvents& e) {
  nlohmann::json j = nlohmann::json::object();
  if (!e.pointer.empty()) {
    auto& arr = j["pointer"] = nlohmann::json::array();
    for (const PointerEvent& p : e.pointer) {
      const char* type = p.type == PointerEvent::Type::Down ? "down" : p.type == PointerEvent::Type::Move ? "move" : "up";
      nlohmann::json o = {{"type", type}, {"id", p.id}, {"x", p.position.x}, {"y", p.position.y}};
      if (p.touch) o["touch"] = true;
      if (p.virtualFinger) o["virtual"] = true;
      arr.push_back(std::move(o));
    }
  }
  auto keyList = [](const std::vector<Key>& keys) {
    nlohmann::json a = nlohmann::json::array();
    for (Key k : keys) a.push_back(keyName(k));
    return a;
  };
  if (!e.keysDown.empty()) j["keysDown"] = keyList(e.keysDown);
  if (!e.keysUp.empty()) j["keysUp"] = keyList(e.keysUp);
  if (e.stick) j["stick"] = {e.stick->x, e.stick->y};
  if (e.stickTouch) j["stickTouch"] = *e.stickTouch;
  return j;
}

// Fields it does not know are ignored, among them the "f", "dt", "sum" and "screen" that record()
// adds to the same object.
InputEvents eventsFromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("a frame is not a JSON object");
  InputEvents e;
  if (auto it = j.find("pointer"); it != j.end()) {
    if (!it->is_array()) throw std::runtime_error("\"pointer\" is not a list");
    for (const auto& o : *it) {
      PointerEvent p;
      const std::string type = o.at("type").get<std::string>();
      if (type == "down")
        p.type = PointerEvent::Type::Down;
      else if (type == "move")
        p.type = PointerEvent::Type::Move;
      else if (type == "up")
        p.type = PointerEvent::Type::Up;
      else
        throw std::runtime_error("unknown pointer event type \"" + type + "\"");
      p.id = integerIn<int>(o.at("id"), "id");
      p.position = {floatIn(o.at("x"), "x"), floatIn(o.at("y"), "y")};
      // eventsToJson() leaves these two out when false, so a missing one reads as false.
      p.touch = o.value("touch", false);
      p.virtualFinger = o.value("virtual", false);
      e.pointer.push_back(p);
    }
  }
  auto keyList = [&](const char* field, std::vector<Key>& out) {
    auto it = j.find(field);
    if (it == j.end()) return;
    if (!it->is_array()) throw std::runtime_error(std::string("\"") + field + "\" is not a list");
    for (const auto& n : *it) {
      const std::string name = n.get<std::string>();
      const Key k = keyFromName(name);
      // A misspelt key stops the reading instead of silently losing a press.
      if (k == Key::Unknown) throw std::runtime_error("unknown key \"" + name + "\"");
      out.push_back(k);
    }
  };
  keyList("keysDown", e.keysDown);
  keyList("keysUp", e.keysUp);
  // A missing "stick" sets nothing, which keys() takes as no change, not as a centred stick.
  if (auto it = j.find("stick"); it != j.end()) {
    if (!it->is_array() || it->size() != 2) throw std::runtime_error("\"stick\" is not a pair of numbers");
    e.stick = glm::vec2(floatIn((*it)[0], "stick"), floatIn((*it)[1], "stick"));
  }
  if (auto it = j.find("stickTouch"); it != j.end()) e.stickTouch = it->get<bool>();
  return e;
}

}  // namespace input_detail

}  // namespace engine
