// The input sources that are not the window: a script timeline, a bot and a
// replay of a recording.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string_view>

#include "engine/data/log.h"
#include "engine/data/random.h"
#include "engine/input/events_json.h"
#include "engine/input/input.h"
#include "engine/scene/errors.h"
#include "engine/scene/host.h"
#include "engine/time/clock.h"

namespace engine {

namespace {

// A byte string as a message can show it: printable ASCII and whole UTF-8
// characters as they are, anything else (a binary file's bytes) as \\xNN.
std::string escapeBytes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  auto hex = [&](unsigned char c) {
    static const char* digits = "0123456789abcdef";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
  };
  // Each pass consumes one printable byte, one whole UTF-8 character or one escaped byte, so the
  // loop always moves forward. Control characters such as a tab, and the byte 0x7f, are escaped
  // too. A backslash in the input is printable and passes unchanged, so the result is for reading,
  // not for decoding back.
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The length of a well-formed UTF-8 sequence starting here, or 0.
    size_t len = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    // A character cut off by the end of the string counts as broken, and this check also keeps the
    // reads of the following bytes inside the view.
    if (len && i + len <= s.size()) {
      for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) len = 0;
      // No overlong forms, surrogates or code points past U+10FFFF.
      const auto c1 = len ? static_cast<unsigned char>(s[i + 1]) : 0;
      if ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 > 0x9f) || (c == 0xf0 && c1 < 0x90) || (c == 0xf4 && c1 > 0x8f))
        len = 0;
    } else {
      len = 0;
    }
    if (len) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      // Only the first byte of a broken sequence is escaped and the scan resumes at the next one,
      // so what follows stays readable: the bytes c3 41 come out as \xc3A.
      hex(c);
      ++i;
    }
  }
  return out;
}

// The longest time a script or a recording may name: a day of game time. It
// keeps every sum of times far inside the nanosecond count.
constexpr double kMaxScriptSeconds = 86400;
// 86400 s is 8.64e13 ns, while an int64_t holds about 9.2e18, so adding two such times is far from
// overflowing.
constexpr int64_t kMaxScriptNs = static_cast<int64_t>(kMaxScriptSeconds) * 1'000'000'000;

// A script line's words; more than `max` words is reported as such by the
// caller (no line of the format has more than six).
size_t splitWords(std::string_view line, std::string_view* out, size_t max) {
  // The words are views into `line` and are valid only as long as its buffer is.
  size_t n = 0;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i == line.size()) break;
    const size_t b = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // Returned before the write, so `out` needs room for `max` words only.
    if (n == max) return max + 1;
    out[n++] = line.substr(b, i - b);
  }
  return n;
}

// Accepts a word only if all of it is one finite number: "1.5s" fails because from_chars stops at
// the "s", a lone "+" because nothing is left to read, and "inf" and "nan" at the last test. After
// a false return, `v` must not be used.
bool parseDouble(std::string_view s, double& v) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;  // from_chars takes no plus sign
  auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

// --- script ---

// A coordinate in pixels from the bottom-left, or a share of the screen.
struct Coord {
  float value = 0;
  bool percent = false;
  // A percentage is taken of the size passed in: 50% of 1280 gives 640. A plain value ignores the
  // screen.
  float resolve(int screen) const {
    return static_cast<float>(percent ? value / 100.0 * screen : value);
  }
};

// One played step of a script, kept small: a long script is held whole.
struct ScriptEvent {
  enum class Op : uint8_t { Pointer, Click, Key, KeyPress, Stick, Button, End };
  int64_t atNs = 0;
  float x = 0, y = 0;  // position (pointer ops) or stick value
  Op op = Op::Pointer;
  PointerEvent::Type type = PointerEvent::Type::Down;
  Key key = Key::Unknown;
  bool touch : 1 = false;
  // False for an "up" given without coordinates; the pointer then lifts where it last was.
  bool hasPos : 1 = false;
  bool xPercent : 1 = false;
  bool yPercent : 1 = false;
  bool on : 1 = false;  // key or button down
  int16_t id = 0;
  Coord cx() const { return {x, xPercent}; }
  Coord cy() const { return {y, yPercent}; }
};

// A hold's release, due after later lines; `seq` is where it would stand
// among the timeline's events (before the events of later lines at its time).
struct ScriptRelease {
  int64_t atNs = 0;
  // Compared with ScriptSource::next_, so it is an index into the events and not a line number.
  size_t seq = 0;
  Key key = Key::Unknown;
};

// The constructor reads and checks the whole script, so a bad line throws before any frame is
// played and the stream is not needed afterwards. From then on poll() only merges two lists that
// are both in time order: the events and the releases of holds.
class ScriptSource : public InputSource {
 public:
  ScriptSource(std::istream& in, const std::string& name) : name_(name) { parse(in); }

  void poll(SceneHost& rt, InputEvents& out) override {
    const int64_t now = Clock::toNs(rt.clock().time());
    // Plays everything due up to now, so a long frame delivers several steps at once and none is
    // skipped.
    for (;;) {
      const bool ev = next_ < events_.size() && events_[next_].atNs <= now;
      const bool rel = nextRelease_ < releases_.size() && releases_[nextRelease_].atNs <= now;
      if (!ev && !rel) break;
      // The earlier of the two goes first. At equal times a release waits until the events before
      // its `seq` have played. With "1 hold a 0" as event 0, the release has seq 1: while next_ is
      // 0 the key goes down, then next_ is 1 and the release follows, ahead of any later line at
      // the same time.
      if (rel && (!ev || releases_[nextRelease_].atNs < events_[next_].atNs ||
                  (releases_[nextRelease_].atNs == events_[next_].atNs && releases_[nextRelease_].seq <= next_))) {
        out.keysUp.push_back(releases_[nextRelease_++].key);
      } else {
        // The index is advanced before apply() runs, so an End step can move next_ to the end
        // without the increment undoing it.
        apply(events_[next_++], rt, out);
      }
    }
  }
  // Both lists must be used up: a hold may still be waiting for its release after the last line
  // has played.
  bool finished() const override { return next_ >= events_.size() && nextRelease_ >= releases_.size(); }
  bool ended() const override { return ended_; }

 private:
  // Does not return, so the helpers below can use their value right after the check without a
  // fallback.
  [[noreturn]] void fail(size_t line, const std::string& what) const {
    throw ContentError(name_ + ":" + std::to_string(line) + ": " + what);
  }
  static std::string quoted(std::string_view w) { return "\"" + escapeBytes(w) + "\""; }

  double number(size_t line, std::string_view w, const char* what) const {
    double v;
    if (!parseDouble(w, v)) fail(line, std::string(what) + " " + quoted(w) + " is not a number");
    return v;
  }

  Coord coord(size_t line, std::string_view w) const {
    Coord c;
    // The sign is cut off before parsing, so a lone "%" leaves an empty word, which is refused as
    // not a number.
    if (!w.empty() && w.back() == '%') {
      c.percent = true;
      w.remove_suffix(1);
    }
    const double v = number(line, w, "coordinate");
    if (std::abs(v) > 1e6) fail(line, "coordinate " + quoted(w) + " is off any screen");
    c.value = static_cast<float>(v);
    return c;
  }
  // The two axes keep separate percent flags, so "50% 100" is half the width and 100 pixels up.
  void position(size_t line, ScriptEvent& e, std::string_view x, std::string_view y) const {
    const Coord cx = coord(line, x), cy = coord(line, y);
    e.hasPos = true;
    e.x = cx.value;
    e.xPercent = cx.percent;
    e.y = cy.value;
    e.yPercent = cy.percent;
  }

  Key key(size_t line, std::string_view w) const {
    const Key k = keyFromName(w);
    if (k == Key::Unknown) fail(line, "unknown key " + quoted(w));
    return k;
  }

  // `n` counts the time and the event name as well as the arguments. A line with too many words
  // arrives here as 7, above every upper limit used.
  void need(size_t line, size_t n, size_t lo, size_t hi, const char* usage) const {
    if (n < lo || n > hi) fail(line, std::string("expected \"") + usage + "\"");
  }

  // Seconds as the script gives them, as nanoseconds no later than a day.
  int64_t seconds(size_t line, double s, std::string_view word, const char* what) const {
    // Checked before the conversion, so that a huge number never reaches the nanosecond count.
    // Callers have already refused negative values.
    if (s > kMaxScriptSeconds)
      fail(line, std::string(what) + " " + quoted(word) + " is beyond a day of game time (86400 s)");
    return Clock::toNs(s);
  }

  void parse(std::istream& in) {
    std::string raw;
    size_t line = 0;
    int64_t last = 0;
    std::string_view w[7];
    while (std::getline(in, raw)) {
      ++line;
      // The words in `w` point into `raw`, which the next getline overwrites; whatever a
      // ScriptEvent keeps has to be copied out as a value.
      std::string_view text = raw;
      if (auto hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
      const size_t n = splitWords(text, w, 6);
      // Blank lines and lines holding only a comment are skipped but still counted, so messages
      // give the true line number.
      if (n == 0) continue;
      // Time: seconds of game time, or "+s" after the previous line's.
      double t;
      if (!parseDouble(w[0], t) || t < 0)
        fail(line, quoted(w[0]) + " is not a time (seconds, or +seconds after the line before)");
      // "+0.5" after a line at 2 s means 2.5 s. On the first line it counts from 0.
      const bool relative = w[0][0] == '+';
      // Each part is at most a day, so the sum cannot overflow.
      const int64_t at = relative ? last + seconds(line, t, w[0], "time") : seconds(line, t, w[0], "time");
      if (at > kMaxScriptNs) fail(line, "time " + escapeBytes(w[0]) + " ends beyond a day of game time (86400 s)");
      if (at < last) fail(line, "time " + escapeBytes(w[0]) + " is earlier than the line before");
      // This is the start of the line, not the end of a hold: after "1 hold a 2", a line at "+0.5"
      // plays at 1.5 s, while the key is still down.
      last = at;
      if (n < 2) fail(line, "no event after the time");
      ScriptEvent e;
      e.atNs = at;
      const std::string_view op = w[1];
      if (op == "down" || op == "move" || op == "up" || op == "click") {
        const bool up = op == "up";
        need(line, n, up ? 2 : 4, 4, up ? "TIME up [X Y]" : "TIME down|move|click X Y");
        // need() lets 2 to 4 words through for "up", but a single coordinate is not a position.
        if (n == 3) fail(line, "expected \"TIME up [X Y]\"");
        if (n == 4) position(line, e, w[2], w[3]);
        pointerOp(e, op);
      } else if (op == "touch" || op == "tap") {
        if (op == "tap") {
          need(line, n, 4, 4, "TIME tap X Y");
          e.touch = true;
          e.id = kTapId;
          position(line, e, w[2], w[3]);
          pointerOp(e, "click");
        } else {
          need(line, n, 4, 6, "TIME touch ID down|move|up X Y");
          double id = number(line, w[2], "finger id");
          // The range keeps the id inside int16_t and below kTapId, so a scripted finger never
          // shares an id with a tap.
          if (id != std::floor(id) || id < 0 || id > 1000) fail(line, "finger id " + quoted(w[2]) + " is not 0..1000");
          e.touch = true;
          e.id = static_cast<int16_t>(id);
          const std::string_view what = w[3];
          if (what != "down" && what != "move" && what != "up")
            fail(line, "expected down, move or up after the finger id, not " + quoted(what));
          const bool up = what == "up";
          // Five words mean an X without a Y. Only "up" may leave out both.
          if (n == 5 || (!up && n != 6))
            fail(line, "expected \"TIME touch ID " + std::string(what) + (up ? " [X Y]\"" : " X Y\""));
          if (n == 6) position(line, e, w[4], w[5]);
          pointerOp(e, what);
        }
      } else if (op == "key") {
        need(line, n, 4, 4, "TIME key down|up|press NAME");
        e.op = ScriptEvent::Op::Key;
        e.key = key(line, w[3]);
        if (w[2] == "down" || w[2] == "up") {
          e.on = w[2] == "down";
        } else if (w[2] == "press") {
          e.op = ScriptEvent::Op::KeyPress;
        } else {
          fail(line, "expected down, up or press after \"key\", not " + quoted(w[2]));
        }
        events_.push_back(e);
      } else if (op == "hold") {
        need(line, n, 4, 4, "TIME hold NAME SECONDS");
        e.op = ScriptEvent::Op::Key;
        e.key = key(line, w[2]);
        const double secs = number(line, w[3], "duration");
        if (secs < 0) fail(line, "duration " + quoted(w[3]) + " is negative");
        // Both parts are at most a day, so the sum cannot overflow before the next line checks it.
        const int64_t release = at + seconds(line, secs, w[3], "duration");
        if (release > kMaxScriptNs) fail(line, "hold ends beyond a day of game time (86400 s)");
        e.on = true;
        events_.push_back(e);
        // Must come after the push of the key-down: the size is then the index of the next line's
        // event, which puts the release right behind its own press.
        releases_.push_back({release, events_.size(), e.key});
      } else if (op == "stick") {
        need(line, n, 4, 4, "TIME stick X Y");
        e.op = ScriptEvent::Op::Stick;
        const double x = number(line, w[2], "stick value"), y = number(line, w[3], "stick value");
        if (std::abs(x) > 1 || std::abs(y) > 1) fail(line, "stick values are -1..1");
        e.x = static_cast<float>(x);
        e.y = static_cast<float>(y);
        events_.push_back(e);
      } else if (op == "button") {
        need(line, n, 3, 3, "TIME button down|up");
        if (w[2] != "down" && w[2] != "up") fail(line, "expected down or up after \"button\", not " + quoted(w[2]));
        e.op = ScriptEvent::Op::Button;
        e.on = w[2] == "down";
        events_.push_back(e);
      } else if (op == "end") {
        need(line, n, 2, 2, "TIME end");
        e.op = ScriptEvent::Op::End;
        // Stored as a step like the others, and parsing goes on: lines after "end" are never
        // played but must still be valid.
        events_.push_back(e);
      } else {
        fail(line, "unknown event " + quoted(op) + " (down, move, up, click, touch, tap, key, hold, stick, button, end)");
      }
    }
    // getline stops in the same way at the end of the file and on a read error; without this test
    // a script cut short by an error would be played as if complete.
    if (in.bad()) throw ContentError(name_ + ": the input script cannot be read to its end");
    // Lines never go back in time, so the timeline is in order as read; a
    // hold's release may fall after later lines and is kept apart, in order.
    std::stable_sort(releases_.begin(), releases_.end(),
                     [](const ScriptRelease& a, const ScriptRelease& b) { return a.atNs < b.atNs; });
    releases_.shrink_to_fit();
  }

  void pointerOp(ScriptEvent& e, std::string_view op) {
    if (op == "click") {
      e.op = ScriptEvent::Op::Click;
    } else {
      e.op = ScriptEvent::Op::Pointer;
      e.type = op == "down" ? PointerEvent::Type::Down : op == "move" ? PointerEvent::Type::Move : PointerEvent::Type::Up;
    }
    events_.push_back(e);
  }

  // Percentages are resolved when the event plays, not when it is parsed, so they follow the
  // screen size of that moment.
  void pointer(const ScriptEvent& e, PointerEvent::Type type, SceneHost& rt, InputEvents& out) {
    PointerEvent p;
    p.type = type;
    p.id = e.id;
    p.touch = e.touch;
    // The touch flag is part of the key because the mouse and a finger may both have id 0; each
    // keeps its own last position.
    const auto key = std::make_pair(e.touch, static_cast<int>(e.id));
    if (e.hasPos) last_[key] = {e.cx().resolve(rt.screenWidth()), e.cy().resolve(rt.screenHeight())};
    p.position = last_[key];
    out.pointer.push_back(p);
  }

  void apply(const ScriptEvent& e, SceneHost& rt, InputEvents& out) {
    switch (e.op) {
      case ScriptEvent::Op::Pointer:
        pointer(e, e.type, rt, out);
        break;
      // Down and up land in the same frame, so the pointer is never seen as held.
      case ScriptEvent::Op::Click:
        pointer(e, PointerEvent::Type::Down, rt, out);
        pointer(e, PointerEvent::Type::Up, rt, out);
        break;
      case ScriptEvent::Op::Key:
        (e.on ? out.keysDown : out.keysUp).push_back(e.key);
        break;
      // The key is listed as both down and up in one frame, which reads as a tap if it was up
      // before.
      case ScriptEvent::Op::KeyPress:
        out.keysDown.push_back(e.key);
        out.keysUp.push_back(e.key);
        break;
      case ScriptEvent::Op::Stick:
        // One value per frame: if several stick lines fall due together, the last one wins.
        out.stick = glm::vec2(e.x, e.y);
        break;
      case ScriptEvent::Op::Button:
        // As the window sends the pad's A: the finger, and the key PadA.
        out.stickTouch = e.on;
        (e.on ? out.keysDown : out.keysUp).push_back(Key::PadA);
        break;
      case ScriptEvent::Op::End:
        // Whatever follows is never played, holds still down included.
        next_ = events_.size();
        nextRelease_ = releases_.size();
        ended_ = true;
        break;
    }
  }

  // Taps use a finger id of their own, away from the ones a script names.
  static constexpr int16_t kTapId = 1001;
  std::string name_;
  // A deque grows in blocks: no doubling and copying of a long timeline.
  std::deque<ScriptEvent> events_;
  std::vector<ScriptRelease> releases_;
  // Indexes of the first step not yet played in each list. They only move forward, so a source
  // plays its script once.
  size_t next_ = 0, nextRelease_ = 0;
  bool ended_ = false;
  // Where each pointer last was, by touch flag and id.
  std::map<std::pair<bool, int>, glm::vec2> last_;
};

// --- bot ---

class BotSource : public InputSource {
 public:
  // finished() is not overridden, so a bot never reports that it has run out.
  explicit BotSource(BotFn fn) : fn_(std::move(fn)) {}
  void poll(SceneHost& rt, InputEvents& out) override {
    if (!fn_) return;
    // Seeded at the first poll, not in the constructor, so the seed that counts is the one in
    // force when the bot starts to play.
    if (!seeded_) {
      // The nonzero constant makes the bot's seed differ from the run's, while the same run seed
      // still gives the same bot.
      own_.seed(Random::currentSeed() ^ 0x9e3779b97f4a7c15ULL);
      seeded_ = true;
    }
    // The bot draws from its own generator; the game's stays untouched.
    Random::Scope mine(own_);
    // The bot is called again next frame after an error, and events it appended before throwing
    // stay in `out`.
    try {
      fn_(rt, out);
    } catch (const std::exception& e) {
      // Only the first three errors are logged, so a bot that fails every frame does not flood the
      // log.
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
  // Kept in whole nanoseconds, so poll() can compare durations exactly.
  int64_t dtNs = 0;
  bool hasScreen = false;
  int w = 0, h = 0;
  std::optional<uint64_t> sum;  // the recorded state digest, where stored
  InputEvents events;
};

nlohmann::json headerOf(const std::filesystem::path& file, const std::string& first, bool any) {
  const std::string where = file.string() + ":1: ";
  if (!any) throw ContentError(where + "empty file, not an input recording");
  // Parsing without exceptions gives a discarded value for text that is not JSON, so a foreign
  // file gets the plain message below.
  nlohmann::json h = nlohmann::json::parse(first, nullptr, false);
  // value() throws on a field of another type: look at the types first.
  if (h.is_discarded() || !h.is_object() || !h.contains("format") || !h["format"].is_string() ||
      h["format"] != input_detail::kRecordingFormat || (h.contains("header") && !h["header"].is_string()))
    throw ContentError(where + "not an input recording");
  // The type is tested before get() reads the number. A missing version is refused as well and
  // shown as null.
  if (!h.contains("version") || !h["version"].is_number_integer() ||
      h["version"].get<int64_t>() != input_detail::kRecordingVersion)
    throw ContentError(where + "input recording version " + escapeBytes(h.value("version", nlohmann::json()).dump()) +
                       " is not supported (this build reads " + std::to_string(input_detail::kRecordingVersion) + ")");
  return h;
}

std::ifstream openRecording(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw ContentError(file.string() + ": cannot read the input recording: " + std::strerror(errno));
  return in;
}

class ReplaySource : public InputSource {
 public:
  // The pointer is not owned, so the input must outlive its use in poll(). Until this is called,
  // recorded digests go unchecked.
  void attached(const Input& in) override { input_ = &in; }

  explicit ReplaySource(const std::filesystem::path& file) : file_(file.string()) {
    std::ifstream in = openRecording(file);
    std::string l;
    const bool any = static_cast<bool>(std::getline(in, l));
    headerOf(file, l, any);
    for (size_t line = 2; std::getline(in, l); ++line) {
      // The "\r" lets a file with Windows line endings pass with blank lines in it.
      if (l.find_first_not_of(" \t\r") == std::string::npos) continue;
      const std::string where = file_ + ":" + std::to_string(line) + ": ";
      try {
        const nlohmann::json j = nlohmann::json::parse(l);
        ReplayFrame f;
        f.events = input_detail::eventsFromJson(j);
        f.dtNs = input_detail::integerIn<int64_t>(j.at("dt"), "dt");
        // The first frame must be 0 and each next one higher by one, so a missing, repeated or
        // swapped line is caught here.
        if (input_detail::integerIn<int64_t>(j.at("f"), "f") != static_cast<int64_t>(frames_.size()))
          throw std::runtime_error("frame " + j.at("f").dump() + " out of order (expected " +
                                   std::to_string(frames_.size()) + ")");
        if (auto it = j.find("screen"); it != j.end()) {
          f.hasScreen = true;
          f.w = input_detail::integerIn<int>(it->at(0), "screen");
          f.h = input_detail::integerIn<int>(it->at(1), "screen");
        }
        if (auto it = j.find("sum"); it != j.end()) {
          if (!it->is_number_unsigned()) throw std::runtime_error("\"sum\" is not a state digest");
          f.sum = it->get<uint64_t>();
        }
        frames_.push_back(std::move(f));
      } catch (const std::exception& e) {
        throw ContentError(where + escapeBytes(e.what()));
      }
    }
    if (in.bad()) throw ContentError(file_ + ": the input recording cannot be read to its end");
  }

  void poll(SceneHost& rt, InputEvents& out) override {
    if (next_ >= frames_.size()) return;
    const ReplayFrame& f = frames_[next_];
    // Checked before the frame plays: the state is the end of the frame before.
    if (f.sum) {
      // Compared only when the recording has a digest for this frame and the input can compute
      // one.
      if (const auto now = input_ ? input_->stateDigest(rt) : std::nullopt; now && *now != *f.sum) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3f", rt.clock().time());
        // Says "by" because digests are stored only every Input::kDigestFrames frames: a mismatch
        // at frame 30 may have begun anywhere after the check at frame 20.
        failure_ = file_ + " left its recording by frame " + std::to_string(next_) + " (game time " + buf +
                   " s): the replayed state differs from the recorded one";
        // Ends the replay: finished() turns true, frameTime() gives nullopt, and this frame's
        // events are not sent.
        next_ = frames_.size();
        return;
      }
    }
    // From here on the frame being played is next_ - 1, as in the warning below.
    ++next_;
    if (f.hasScreen) rt.setScreenSize(f.w, f.h);
    // A wrong duration is only a warning, given once; whether the run has really gone astray is
    // left to the digests.
    if (!warned_ && Clock::toNs(rt.clock().frameDeltaTime()) != f.dtNs) {
      warned_ = true;
      Log::warning("replay of " + file_ + ": frame " + std::to_string(next_ - 1) +
                   " lasts differently from the recording; the run may differ from it");
    }
    // Appended rather than assigned, because other sources may already have added their events to
    // `out`.
    out.pointer.insert(out.pointer.end(), f.events.pointer.begin(), f.events.pointer.end());
    out.keysDown.insert(out.keysDown.end(), f.events.keysDown.begin(), f.events.keysDown.end());
    out.keysUp.insert(out.keysUp.end(), f.events.keysUp.begin(), f.events.keysUp.end());
    // An empty value must not overwrite what another source has set.
    if (f.events.stick) out.stick = f.events.stick;
    if (f.events.stickTouch) out.stickTouch = f.events.stickTouch;
  }
  bool finished() const override { return next_ >= frames_.size(); }
  std::string failure() const override { return failure_; }
  std::optional<double> frameTime() const override {
    // next_ is the frame that poll() has yet to play, so this has to be asked before that poll:
    // ahead of the first one it gives the duration of frame 0.
    if (next_ >= frames_.size()) return std::nullopt;
    return Clock::toSeconds(frames_[next_].dtNs);
  }

 private:
  std::string file_;
  const Input* input_ = nullptr;  // the input this replay feeds; it holds the state digest
  std::vector<ReplayFrame> frames_;
  size_t next_ = 0;
  bool warned_ = false;
  std::string failure_;
};

}  // namespace

std::shared_ptr<InputSource> makeScriptSourceFromText(const std::string& text, const std::string& name) {
  // The stream may die with this function, since the source has read all of it once constructed.
  std::istringstream in(text);
  return std::make_shared<ScriptSource>(in, name);
}

std::shared_ptr<InputSource> makeScriptSource(const std::filesystem::path& file) {
  // Read line by line: a long script is held only as its events.
  std::ifstream in(file);
  if (!in) throw ContentError(file.string() + ": cannot read the input script: " + std::strerror(errno));
  return std::make_shared<ScriptSource>(in, file.string());
}

std::shared_ptr<InputSource> makeBotSource(BotFn fn) { return std::make_shared<BotSource>(std::move(fn)); }

std::shared_ptr<InputSource> makeReplaySource(const std::filesystem::path& file) {
  return std::make_shared<ReplaySource>(file);
}

// Reads the first line only, so success says nothing about the frames. It throws the same errors
// as a replay would for a bad first line, and returns an empty string when the recording has no
// "header" field.
std::string readRecordingHeader(const std::filesystem::path& file) {
  std::ifstream in = openRecording(file);
  std::string first;
  const bool any = static_cast<bool>(std::getline(in, first));
  const nlohmann::json h = headerOf(file, first, any);
  return h.value("header", "");
}

}  // namespace engine
