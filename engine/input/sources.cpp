// The input sources that are not the window: a script timeline, a bot and a
// replay of a recording.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "engine/data/log.h"
#include "engine/data/random.h"
#include "engine/input/events_json.h"
#include "engine/input/input.h"
#include "engine/scene/errors.h"
#include "engine/scene/runtime.h"
#include "engine/time/clock.h"

namespace engine {

namespace {

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool parseDouble(const std::string& s, double& v) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;  // from_chars takes no plus sign
  auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

// --- script ---

constexpr double kLongestScriptSeconds = 1e9;

// A coordinate in pixels from the bottom-left, or a share of the screen.
struct Coord {
  double value = 0;
  bool percent = false;
  float resolve(int screen) const {
    return static_cast<float>(percent ? value / 100.0 * screen : value);
  }
};

struct ScriptEvent {
  enum class Op { Pointer, Key, Stick, Button, End };
  int64_t atNs = 0;
  int line = 0;
  Op op = Op::Pointer;
  PointerEvent::Type type = PointerEvent::Type::Down;
  bool touch = false;
  int id = 0;
  bool hasPos = false;
  Coord x, y;
  Key key = Key::Unknown;
  bool on = false;  // key or button down
  glm::vec2 stick{0};
};

class ScriptSource : public InputSource {
 public:
  ScriptSource(const std::string& text, const std::string& name) : name_(name) { parse(text); }

  void poll(Runtime& rt, InputEvents& out) override {
    const int64_t now = Clock::toNs(rt.clock().time());
    while (next_ < events_.size() && events_[next_].atNs <= now) apply(events_[next_++], rt, out);
  }
  bool finished() const override { return next_ >= events_.size(); }

 private:
  [[noreturn]] void fail(int line, const std::string& what) const {
    throw ContentError(name_ + ":" + std::to_string(line) + ": " + what);
  }

  double number(int line, const std::string& w, const char* what) const {
    double v;
    if (!parseDouble(w, v)) fail(line, std::string(what) + " \"" + w + "\" is not a number");
    return v;
  }

  Coord coord(int line, const std::string& w) const {
    Coord c;
    if (!w.empty() && w.back() == '%') {
      c.percent = true;
      c.value = number(line, w.substr(0, w.size() - 1), "coordinate");
    } else {
      c.value = number(line, w, "coordinate");
    }
    return c;
  }

  Key key(int line, const std::string& w) const {
    const Key k = keyFromName(w);
    if (k == Key::Unknown) fail(line, "unknown key \"" + w + "\"");
    return k;
  }

  void need(int line, const std::vector<std::string>& w, size_t lo, size_t hi, const char* usage) const {
    if (w.size() < lo || w.size() > hi) fail(line, std::string("expected \"") + usage + "\"");
  }

  void parse(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    int64_t last = 0;
    while (std::getline(in, raw)) {
      ++line;
      if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
      const auto w = splitWords(raw);
      if (w.empty()) continue;
      // Time: seconds of game time, or "+s" after the previous line's.
      double t;
      if (!parseDouble(w[0], t) || t < 0)
        fail(line, "\"" + w[0] + "\" is not a time (seconds, or +seconds after the line before)");
      // Past this the time has no whole number of nanoseconds to be.
      if (t > kLongestScriptSeconds || (w[0][0] == '+' && last + Clock::toNs(t) > Clock::toNs(kLongestScriptSeconds)))
        fail(line, "time " + w[0] + " is past the longest a script can run (1e9 s)");
      const int64_t at = w[0][0] == '+' ? last + Clock::toNs(t) : Clock::toNs(t);
      if (at < last) fail(line, "time " + w[0] + " is earlier than the line before");
      last = at;
      if (w.size() < 2) fail(line, "no event after the time");
      ScriptEvent e;
      e.atNs = at;
      e.line = line;
      const std::string& op = w[1];
      if (op == "down" || op == "move" || op == "up" || op == "click") {
        const bool up = op == "up";
        need(line, w, up ? 2 : 4, 4, up ? "TIME up [X Y]" : "TIME down|move|click X Y");
        if (w.size() == 3) fail(line, "expected \"TIME up [X Y]\"");
        e.hasPos = w.size() == 4;
        if (e.hasPos) {
          e.x = coord(line, w[2]);
          e.y = coord(line, w[3]);
        }
        pointerOps(e, op);
      } else if (op == "touch" || op == "tap") {
        const bool tap = op == "tap";
        if (tap) {
          need(line, w, 4, 4, "TIME tap X Y");
          e.touch = true;
          e.id = kTapId;
          e.hasPos = true;
          e.x = coord(line, w[2]);
          e.y = coord(line, w[3]);
          pointerOps(e, "click");
        } else {
          need(line, w, 4, 6, "TIME touch ID down|move|up X Y");
          double id = number(line, w[2], "finger id");
          if (id != std::floor(id) || id < 0 || id > 1000) fail(line, "finger id \"" + w[2] + "\" is not 0..1000");
          e.touch = true;
          e.id = static_cast<int>(id);
          const std::string& what = w[3];
          if (what != "down" && what != "move" && what != "up")
            fail(line, "expected down, move or up after the finger id, not \"" + what + "\"");
          const bool up = what == "up";
          if (w.size() == 5 || (!up && w.size() != 6)) fail(line, "expected \"TIME touch ID " + what + (up ? " [X Y]\"" : " X Y\""));
          e.hasPos = w.size() == 6;
          if (e.hasPos) {
            e.x = coord(line, w[4]);
            e.y = coord(line, w[5]);
          }
          pointerOps(e, what);
        }
      } else if (op == "key") {
        need(line, w, 4, 4, "TIME key down|up|press NAME");
        e.op = ScriptEvent::Op::Key;
        e.key = key(line, w[3]);
        if (w[2] == "down" || w[2] == "up") {
          e.on = w[2] == "down";
          events_.push_back(e);
        } else if (w[2] == "press") {
          e.on = true;
          events_.push_back(e);
          e.on = false;
          events_.push_back(e);
        } else {
          fail(line, "expected down, up or press after \"key\", not \"" + w[2] + "\"");
        }
      } else if (op == "hold") {
        need(line, w, 4, 4, "TIME hold NAME SECONDS");
        e.op = ScriptEvent::Op::Key;
        e.key = key(line, w[2]);
        const double secs = number(line, w[3], "duration");
        if (secs < 0) fail(line, "duration \"" + w[3] + "\" is negative");
        if (secs > kLongestScriptSeconds) fail(line, "duration \"" + w[3] + "\" is past the longest a script can run (1e9 s)");
        e.on = true;
        events_.push_back(e);
        e.on = false;
        e.atNs = at + Clock::toNs(secs);
        events_.push_back(e);
      } else if (op == "stick") {
        need(line, w, 4, 4, "TIME stick X Y");
        e.op = ScriptEvent::Op::Stick;
        const double x = number(line, w[2], "stick value"), y = number(line, w[3], "stick value");
        if (std::abs(x) > 1 || std::abs(y) > 1) fail(line, "stick values are -1..1");
        e.stick = {static_cast<float>(x), static_cast<float>(y)};
        events_.push_back(e);
      } else if (op == "button") {
        need(line, w, 3, 3, "TIME button down|up");
        if (w[2] != "down" && w[2] != "up") fail(line, "expected down or up after \"button\", not \"" + w[2] + "\"");
        e.op = ScriptEvent::Op::Button;
        e.on = w[2] == "down";
        events_.push_back(e);
      } else if (op == "end") {
        need(line, w, 2, 2, "TIME end");
        e.op = ScriptEvent::Op::End;
        events_.push_back(e);
      } else {
        fail(line, "unknown event \"" + op + "\" (down, move, up, click, touch, tap, key, hold, stick, button, end)");
      }
    }
    // A hold's release may fall after later lines.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.atNs < b.atNs; });
  }

  void pointerOps(ScriptEvent e, const std::string& op) {
    e.op = ScriptEvent::Op::Pointer;
    if (op == "click") {
      e.type = PointerEvent::Type::Down;
      events_.push_back(e);
      e.type = PointerEvent::Type::Up;
      events_.push_back(e);
      return;
    }
    e.type = op == "down" ? PointerEvent::Type::Down : op == "move" ? PointerEvent::Type::Move : PointerEvent::Type::Up;
    events_.push_back(e);
  }

  void apply(const ScriptEvent& e, Runtime& rt, InputEvents& out) {
    switch (e.op) {
      case ScriptEvent::Op::Pointer: {
        PointerEvent p;
        p.type = e.type;
        p.id = e.id;
        p.touch = e.touch;
        const auto key = std::make_pair(e.touch, e.id);
        if (e.hasPos)
          last_[key] = {e.x.resolve(rt.screenWidth()), e.y.resolve(rt.screenHeight())};
        p.position = last_[key];
        out.pointer.push_back(p);
        break;
      }
      case ScriptEvent::Op::Key:
        (e.on ? out.keysDown : out.keysUp).push_back(e.key);
        break;
      case ScriptEvent::Op::Stick:
        out.stick = e.stick;
        break;
      case ScriptEvent::Op::Button:
        out.stickTouch = e.on;
        break;
      case ScriptEvent::Op::End:
        next_ = events_.size();  // whatever follows is never played
        break;
    }
  }

  // Taps use a finger id of their own, away from the ones a script names.
  static constexpr int kTapId = 1001;
  std::string name_;
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  std::map<std::pair<bool, int>, glm::vec2> last_;
};

// --- bot ---

class BotSource : public InputSource {
 public:
  explicit BotSource(BotFn fn) : fn_(std::move(fn)) {}
  void poll(Runtime& rt, InputEvents& out) override {
    if (!fn_) return;
    if (!seeded_) {
      own_.seed(Random::currentSeed() ^ 0x9e3779b97f4a7c15ULL);
      seeded_ = true;
    }
    // The bot draws from its own generator; the game's stays untouched.
    Random::Scope mine(own_);
    try {
      fn_(rt, out);
    } catch (const std::exception& e) {
      if (++errors_ <= 3) Log::error(std::string("error in the input bot: ") + e.what());
    }
  }

 private:
  BotFn fn_;
  std::mt19937_64 own_;
  bool seeded_ = false;
  int errors_ = 0;
};

// --- replay ---

struct ReplayFrame {
  int64_t dtNs = 0;
  bool hasScreen = false;
  int w = 0, h = 0;
  InputEvents events;
};

std::vector<std::string> readLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw ContentError(file.string() + ": cannot read the input recording");
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

nlohmann::json headerOf(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  const std::string where = file.string() + ":1: ";
  if (lines.empty()) throw ContentError(where + "empty file, not an input recording");
  nlohmann::json h = nlohmann::json::parse(lines[0], nullptr, false);
  // value() throws on a field of another type: look at the types first.
  if (h.is_discarded() || !h.is_object() || !h.contains("format") || !h["format"].is_string() ||
      h["format"] != input_detail::kRecordingFormat || (h.contains("header") && !h["header"].is_string()))
    throw ContentError(where + "not an input recording");
  if (!h.contains("version") || !h["version"].is_number_integer() ||
      h["version"].get<int64_t>() != input_detail::kRecordingVersion)
    throw ContentError(where + "input recording version " + h.value("version", nlohmann::json()).dump() +
                       " is not supported (this build reads " + std::to_string(input_detail::kRecordingVersion) + ")");
  return h;
}

class ReplaySource : public InputSource {
 public:
  explicit ReplaySource(const std::filesystem::path& file) : file_(file.string()) {
    const auto lines = readLines(file);
    headerOf(file, lines);
    for (size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].find_first_not_of(" \t\r") == std::string::npos) continue;
      const std::string where = file_ + ":" + std::to_string(i + 1) + ": ";
      try {
        const nlohmann::json j = nlohmann::json::parse(lines[i]);
        ReplayFrame f;
        f.events = input_detail::eventsFromJson(j);
        f.dtNs = input_detail::integerIn<int64_t>(j.at("dt"), "dt");
        if (input_detail::integerIn<int64_t>(j.at("f"), "f") != static_cast<int64_t>(frames_.size()))
          throw std::runtime_error("frame " + j.at("f").dump() + " out of order (expected " +
                                   std::to_string(frames_.size()) + ")");
        if (auto it = j.find("screen"); it != j.end()) {
          f.hasScreen = true;
          f.w = input_detail::integerIn<int>(it->at(0), "screen");
          f.h = input_detail::integerIn<int>(it->at(1), "screen");
        }
        frames_.push_back(std::move(f));
      } catch (const std::exception& e) {
        throw ContentError(where + e.what());
      }
    }
  }

  void poll(Runtime& rt, InputEvents& out) override {
    if (next_ >= frames_.size()) return;
    const ReplayFrame& f = frames_[next_++];
    if (f.hasScreen) rt.setScreenSize(f.w, f.h);
    if (!warned_ && Clock::toNs(rt.clock().frameDeltaTime()) != f.dtNs) {
      warned_ = true;
      Log::warning("replay of " + file_ + ": frame " + std::to_string(next_ - 1) +
                   " lasts differently from the recording; the run may differ from it");
    }
    out.pointer.insert(out.pointer.end(), f.events.pointer.begin(), f.events.pointer.end());
    out.keysDown.insert(out.keysDown.end(), f.events.keysDown.begin(), f.events.keysDown.end());
    out.keysUp.insert(out.keysUp.end(), f.events.keysUp.begin(), f.events.keysUp.end());
    if (f.events.stick) out.stick = f.events.stick;
    if (f.events.stickTouch) out.stickTouch = f.events.stickTouch;
  }
  bool finished() const override { return next_ >= frames_.size(); }
  std::optional<double> frameTime() const override {
    if (next_ >= frames_.size()) return std::nullopt;
    return Clock::toSeconds(frames_[next_].dtNs);
  }

 private:
  std::string file_;
  std::vector<ReplayFrame> frames_;
  size_t next_ = 0;
  bool warned_ = false;
};

}  // namespace

std::shared_ptr<InputSource> makeScriptSourceFromText(const std::string& text, const std::string& name) {
  return std::make_shared<ScriptSource>(text, name);
}

std::shared_ptr<InputSource> makeScriptSource(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw ContentError(file.string() + ": cannot read the input script");
  std::ostringstream text;
  text << in.rdbuf();
  return std::make_shared<ScriptSource>(text.str(), file.string());
}

std::shared_ptr<InputSource> makeBotSource(BotFn fn) { return std::make_shared<BotSource>(std::move(fn)); }

std::shared_ptr<InputSource> makeReplaySource(const std::filesystem::path& file) {
  return std::make_shared<ReplaySource>(file);
}

std::string readRecordingHeader(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw ContentError(file.string() + ": cannot read the input recording");
  std::string first;
  std::getline(in, first);
  const nlohmann::json h = headerOf(file, {first});
  return h.value("header", "");
}

}  // namespace engine
