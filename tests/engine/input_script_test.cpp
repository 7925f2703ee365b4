/*
 * Plays text input scripts through a runtime and checks what a component notices, then checks how
 * scripts that do not parse are refused. In the first test the parsed script becomes an input
 * source, the clock runs past the script's end, and a component's timestamped notes are compared
 * with a fixed list. The second test runs no frames: it builds sources from text and from files
 * and compares the start of the thrown message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"
#include "engine/scene/errors.h"

using namespace engine;

namespace {

// What a player-facing component would notice, frame by frame.
struct Watcher : Behaviour<Watcher> {
  std::vector<std::string> seen;
  // Starts at the resting value, so a note is written only when the stick changes; a stick held
  // still over many frames adds nothing.
  glm::vec2 lastStick{0};
  void update() override {
    Input& in = runtime().input();
    const double t = runtime().clock().time();
    auto note = [&](const std::string& what) {
      char buf[96];
      // Three decimals hide rounding in the accumulated frame times while still telling
      // neighbouring frames apart.
      std::snprintf(buf, sizeof buf, "%.3f %s", t, what.c_str());
      seen.emplace_back(buf);
    };
    const glm::vec2 p = in.pointerPosition();
    if (in.pointerDown()) note("down " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)));
    if (in.pointerUp()) note("up " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)));
    if (in.keyDown(Key::A)) note("key a");
    if (in.virtualStick() != lastStick) {
      lastStick = in.virtualStick();
      // Tenths as whole numbers keep float printing out of the comparison: 0.5 and -1 become "5
      // -10".
      note("stick " + std::to_string(int(lastStick.x * 10)) + " " + std::to_string(int(lastStick.y * 10)));
    }
  }
};

// Only ContentError is turned into text; another exception type escapes and fails the test. The
// accepted case returns text too, so the table can also hold scripts that must parse.
std::string messageOf(const std::string& text) {
  try {
    makeScriptSourceFromText(text, "bad.script");
  } catch (const ContentError& e) {
    return e.what();
  }
  return "(accepted)";
}

}  // namespace

TEST(InputScript, PlaysItsTimelineAtGameTimes) {
  Runtime rt;
  rt.setScreenSize(540, 960);
  auto& w = rt.newEmptyScene().createObject("w").addComponent<Watcher>();
  rt.scene().createObject("Joystick").addComponent<Joystick>();  // Space is its finger
  // Shares are of the 540 by 960 screen, so 50% 25% is 270 240. A "+" time counts from the line
  // before: the move falls at 0.75 and shows only as the position of the release at 1.0. The
  // hold's release at 2.0 comes after the stick lines written below it, so events play by time and
  // not by line.
  rt.input().addSource(makeScriptSourceFromText(R"(# a start tap, a drag, the finger on Space, a key
0.5    down 50% 25%        # the mouse, at a share of the screen
+0.25  move 100 100
1.0    up
1.5    hold space 0.5      # down now, up half a second later
1.6    stick 0.5 -1
1.7    stick 0 0
2.5    key press a
2.75   touch 1 down 10 20
+0.1   touch 1 up
3.0    end
5.0    key press a         # after the end: never played
)"));
  // Stops short of the end at 3.0, so the source must still be unfinished. The next run reaches
  // 5.9, past the key at 5.0, which proves that key is dropped and not merely late.
  rt.runFor(2.9);
  EXPECT_FALSE(rt.input().sourcesFinished());
  rt.runFor(3.0);
  EXPECT_TRUE(rt.input().sourcesFinished());
  const std::vector<std::string> want = {
      "0.500 down 270 240", "1.000 up 100 100",   "1.500 down 270 480", "1.600 stick 5 -10", "1.700 stick 0 0",
      "2.000 up 270 480",   "2.500 key a",        "2.750 down 10 20",   "2.850 up 10 20",
  };
  EXPECT_EQ(w.seen, want);
}

TEST(InputScript, ABadLineIsRefusedWithFileAndLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"0.5 jump 1 2", "bad.script:1: unknown event \"jump\""},
      {"# fine\n\n1.0 down 10", "bad.script:3: expected \"TIME down|move|click X Y\""},
      {"1.0 down ten 10", "bad.script:1: coordinate \"ten\" is not a number"},
      {"soon key down a", "bad.script:1: \"soon\" is not a time"},
      {"2.0 up\n1.0 up", "bad.script:2: time 1.0 is earlier than the line before"},
      {"1 key down hyper", "bad.script:1: unknown key \"hyper\""},
      {"1 key push a", "bad.script:1: expected down, up or press after \"key\""},
      {"1 stick 2 0", "bad.script:1: stick values are -1..1"},
      {"1 touch x down 1 1", "bad.script:1: finger id \"x\" is not a number"},
      {"1 touch 2 down 1", "bad.script:1: expected \"TIME touch ID down X Y\""},
      {"1 hold space", "bad.script:1: expected \"TIME hold NAME SECONDS\""},
      {"1", "bad.script:1: no event after the time"},
      // Times are game time up to a day; past it they are refused, never wrapped.
      {"1e300 click 1 1", "bad.script:1: time \"1e300\" is beyond a day of game time (86400 s)"},
      {"+9e9 click 1 1\n+9e9 click 1 1", "bad.script:1: time \"+9e9\" is beyond a day of game time (86400 s)"},
      {"86000 up\n+500 up", "bad.script:2: time +500 ends beyond a day of game time (86400 s)"},
      {"1 hold space 1e10", "bad.script:1: duration \"1e10\" is beyond a day of game time (86400 s)"},
      {"86000 hold space 500", "bad.script:1: hold ends beyond a day of game time (86400 s)"},
      {"86399 up\n+1 hold space 0\n86400 end", "(accepted)"},
      // A binary file's bytes are shown escaped; whole UTF-8 characters as they are.
      {"1 key down \x01\xff\xc3\xa9\x1b[2J", "bad.script:1: unknown key \"\\x01\\xff\xc3\xa9\\x1b[2J\""},
      {"\x7f\xc0\x80 up", "bad.script:1: \"\\x7f\\xc0\\x80\" is not a time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string m = messageOf(c.text);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and a row may leave out the tail of a message.
    EXPECT_EQ(m.rfind(c.message, 0), 0u) << m;
  }

  // From a file, the message names the file.
  const auto file = std::filesystem::temp_directory_path() / "toylaunch_bad_input.script";
  std::ofstream(file) << "0.5 down 10 10\n1.0 up\n1.5 wiggle\n";
  try {
    makeScriptSource(file);
    FAIL() << "a bad script was accepted";
  } catch (const ContentError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(file.string() + ":3: unknown event \"wiggle\"", 0), 0u) << e.what();
  }
  std::filesystem::remove(file);
  EXPECT_THROW(makeScriptSource("/nonexistent/toylaunch.script"), ContentError);
}
