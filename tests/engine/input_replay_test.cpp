/*
 * Checks that a recorded input file, played back into a fresh runtime with the same seed, gives
 * the same game, frame for frame. A bot feeds random input to an object that turns input, random
 * draws and tweens into a growing text digest; recording and replay are then compared by that
 * text. Further tests feed damaged files to the reader, and altered recordings to a replay that
 * compares stored state sums. Each replaying runtime needs the recording's seed, because the
 * object draws its random numbers afresh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/data/log.h"
#include "engine/data/random.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/errors.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

// Reacts to everything the input offers and draws random numbers as it
// goes, so that any difference in input or in the random stream shows.
struct Reactor : Behaviour<Reactor> {
  // One entry per frame, appended and never cleared, so a single divergence stays in the text and
  // in every later hash of it.
  std::string digest;
  int score = 0;
  void update() override {
    Runtime& rt = runtime();
    Input& in = rt.input();
    GameObject& me = gameObject();
    if (in.pointerDown()) {
      score += Random::range(0, 100);
      // The tween spreads one press over 0.3 s of frames, so a replay with other frame lengths
      // would show different positions.
      rt.tweens().moveTo(me, glm::vec3(in.pointerPosition(), 0), TweenParams{}.in(0.3));
    }
    if (in.pointerUp()) score -= Random::range(60, 45);
    if (in.keyDown(Key::Space)) rt.tweens().punchScale(me, glm::vec3(Random::value()), TweenParams{}.in(0.5));
    if (in.touchCount() > 1) score += in.touchCount();
    // Random::value() is drawn even when the axis and stick are zero, so the random stream moves
    // on every frame and a shifted stream shows at the next nonzero movement.
    me.translate(glm::vec3(in.axisHorizontal(), in.virtualStick().y, 0) * Random::value(), Space::World);
    std::ostringstream line;
    line << rt.clock().frameCount() << ':' << score << ',' << me.position().x << ',' << me.position().y << ','
         << me.localScale().x << ',' << in.virtualStickTouched() << ',' << rt.screenWidth() << ';';
    digest += line.str();
  }
};

// Plays like a restless player; it draws from Random too, which must not
// disturb the game's own draws.
void restless(SceneHost& rt, InputEvents& out) {
  const int64_t f = rt.clock().frameCount();
  // A replay runs without this bot and so makes none of these draws. If they came out of the
  // game's own stream, the replayed Reactor would get other numbers than the recorded one.
  if (Random::range(0, 10) == 0) {
    PointerEvent e;
    e.type = Random::range(0, 2) ? PointerEvent::Type::Down : PointerEvent::Type::Up;
    e.id = Random::range(0, 3);
    e.touch = e.id > 0;
    e.position = {Random::range(0.0f, 600.0f), Random::range(0.0f, 800.0f)};
    out.pointer.push_back(e);
  }
  // Keys are held for 20 frames: Space goes down at 0, 37, 74 and up at 20, 57, 94; Left goes down
  // at 10, 60 and up at 30, 80.
  if (f % 37 == 0) out.keysDown.push_back(Key::Space);
  if (f % 37 == 20) out.keysUp.push_back(Key::Space);
  if (f % 23 == 0) out.stick = glm::vec2(Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f));
  if (f % 50 == 10) out.keysDown.push_back(Key::Left);
  if (f % 50 == 30) out.keysUp.push_back(Key::Left);
}

std::filesystem::path tempFile(const char* name) { return std::filesystem::temp_directory_path() / name; }

RuntimeConfig seeded(uint64_t seed) {
  RuntimeConfig c;
  c.seed = seed;
  return c;
}

}  // namespace

TEST(InputReplay, ARecordedRunReplaysIdentically) {
  const auto file = tempFile("toylaunch_replay_test.jsonl");
  std::string recorded;
  {
    Runtime rt(seeded(7));
    rt.setScreenSize(600, 800);
    auto& r = rt.newEmptyScene().createObject("r").addComponent<Reactor>();
    rt.input().addSource(makeBotSource(restless));
    rt.input().startRecording(file, "{\"seed\":7,\"args\":[\"--headless\"]}");
    // Frames of uneven length, as a window gives them.
    std::mt19937 jitter(3);
    for (int i = 0; i < 400; ++i) {
      if (i == 250) rt.setScreenSize(800, 600);  // the window was resized
      if (i % 60 == 5) {
        InputEvents e;  // the window's own events go into the recording too
        e.keysDown.push_back(Key::Right);
        rt.input().push(e);
      }
      // Lengths run from 1/30 s down to 1/89 s, as jitter() % 60 gives 0 to 59; the fixed
      // generator seed makes them the same on each run of the test.
      rt.frame(1.0 / (30 + jitter() % 60));
    }
    rt.input().stopRecording();
    // Copied out here because r lives in the runtime, which ends with this block.
    recorded = r.digest;
  }
  EXPECT_EQ(readRecordingHeader(file), "{\"seed\":7,\"args\":[\"--headless\"]}");

  std::string replayed;
  {
    // No screen size is set here, although the digest holds the width; it can match only if the
    // recording carries the size and the later resize.
    Runtime rt(seeded(7));
    auto& r = rt.newEmptyScene().createObject("r").addComponent<Reactor>();
    rt.input().addSource(makeReplaySource(file));
    LogCapture cap;
    while (!rt.input().sourcesFinished()) rt.frame(rt.input().nextFrameTime().value_or(1.0 / 60));
    EXPECT_FALSE(cap.containsSubstring("lasts differently"));
    replayed = r.digest;
  }
  // Guards the comparison below, which two empty digests would also pass.
  EXPECT_GT(recorded.size(), 1000u);
  EXPECT_EQ(replayed, recorded);

  // The digest does tell runs apart: the same seed without the input differs.
  std::string idle;
  {
    Runtime rt(seeded(7));
    auto& r = rt.newEmptyScene().createObject("r").addComponent<Reactor>();
    for (int i = 0; i < 400; ++i) rt.frame();
    idle = r.digest;
  }
  // Comparing only the first 2000 characters makes the difference show in the early frames, not
  // merely in total length.
  EXPECT_NE(idle.substr(0, 2000), recorded.substr(0, 2000));
  std::filesystem::remove(file);
}

TEST(InputReplay, ABadRecordingIsRefusedWithFileAndLine) {
  const auto file = tempFile("toylaunch_bad_replay.jsonl");
  auto refused = [&](const std::string& content) -> std::string {
    // The temporary stream closes at the end of this statement, so the content is on file before
    // the source reads it.
    std::ofstream(file) << content;
    try {
      makeReplaySource(file);
    } catch (const ContentError& e) {
      return e.what();
    }
    // Matches none of the expected prefixes, so a recording that is wrongly accepted fails its
    // check.
    return "(accepted)";
  };
  const std::string head = R"({"format":"toylaunch input recording","version":1,"header":""})";
  const std::string f = file.string();
  EXPECT_EQ(refused("hello\n").rfind(f + ":1: not an input recording", 0), 0u);
  EXPECT_EQ(refused(R"({"format":"toylaunch input recording","version":9})").rfind(f + ":1: input recording version 9", 0), 0u);
  EXPECT_EQ(refused(head + "\n{\"f\":0,\"dt\":1}\n{\"f\":1,\"dt\":1,\"keysDown\":[\"warp\"]}\n")
                .rfind(f + ":3: unknown key \"warp\"", 0),
            0u);
  EXPECT_EQ(refused(head + "\n{\"f\":0,\"dt\":1}\n{\"f\":0,\"dt\":1}\n").rfind(f + ":3: frame 0 out of order", 0), 0u);
  // Here and in the cut-off JSON below only file and line are checked, leaving the wording of the
  // reason free.
  EXPECT_EQ(refused(head + "\n{\"f\":0,\"dt\":1,\"pointer\":[{\"type\":\"down\"}]}\n").rfind(f + ":2: ", 0), 0u);
  EXPECT_EQ(refused(head + "\n{\"f\":0,\n").rfind(f + ":2: ", 0), 0u);
  std::filesystem::remove(file);
  EXPECT_THROW(makeReplaySource("/nonexistent/toylaunch.jsonl"), ContentError);
  // No folder can be created under /proc, even by root, so this fails whatever rights the test
  // runs with.
  EXPECT_THROW(Input().startRecording("/proc/toylaunch/nope.jsonl", ""), std::runtime_error);
}

TEST(InputReplay, AReplayThatLeavesItsRecordingSaysWhere) {
  const auto file = tempFile("toylaunch_diverge_test.jsonl");
  Reactor* current = nullptr;
  // Reads through current, which must point at the live runtime's Reactor before any frame runs.
  // std::hash need only agree within one process, which is enough as recording and replay both
  // happen here.
  auto digest = [&](SceneHost&) { return static_cast<uint64_t>(std::hash<std::string>{}(current->digest)); };
  {
    Runtime rt(seeded(5));
    rt.setScreenSize(600, 800);
    current = &rt.newEmptyScene().createObject("r").addComponent<Reactor>();
    rt.input().addSource(makeBotSource(restless));
    rt.input().setStateDigest(digest);
    rt.input().startRecording(file, "{}");
    for (int i = 0; i < 200; ++i) rt.frame(1.0 / 60);
    rt.input().stopRecording();
  }
  std::vector<std::string> lines;
  {
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  // One header line and 200 frames, so frame n is at lines[1 + n]. Frame 30 carries a sum and
  // frame 31 does not: sums are stored only at some frames.
  ASSERT_EQ(lines.size(), 201u);
  EXPECT_NE(lines[1 + 30].find("\"sum\":"), std::string::npos);
  EXPECT_EQ(lines[1 + 31].find("\"sum\":"), std::string::npos);

  // Replays `content`; what the source says when it stops, and after how many frames.
  auto replay = [&](const std::vector<std::string>& content) {
    std::ofstream out(file, std::ios::trunc);
    for (const auto& l : content) out << l << '\n';
    // Closed by hand because out lives until the lambda returns, and the source below must find
    // the whole text in the file.
    out.close();
    Runtime rt(seeded(5));
    current = &rt.newEmptyScene().createObject("r").addComponent<Reactor>();
    rt.input().setStateDigest(digest);
    rt.input().addSource(makeReplaySource(file));
    int frames = 0;
    // The cap makes a source that never finishes fail the frame count instead of hanging the test.
    while (!rt.input().sourcesFinished() && frames < 1000) {
      rt.frame(rt.input().nextFrameTime().value_or(1.0 / 60));
      ++frames;
    }
    return std::make_pair(rt.input().sourceFailure(), frames);
  };

  {
    const auto [why, frames] = replay(lines);
    EXPECT_EQ(why, "");
    EXPECT_EQ(frames, 200);
  }
  // A key that was never pressed at frame 105 changes the state the frame
  // after; the next stored digest, at frame 110, catches it.
  {
    auto tampered = lines;
    auto j = nlohmann::json::parse(tampered[1 + 105]);
    // Space is up at this point (pressed at 74, released at 94), so the added press starts a
    // punchScale and takes an extra random draw. If the frame had no keysDown, operator[] adds a
    // null that push_back turns into an array.
    j["keysDown"].push_back("space");
    tampered[1 + 105] = j.dump();
    const auto [why, frames] = replay(tampered);
    // At 1/60 s a frame, frame 110 falls at 110 / 60 = 1.83 s, hence the "1.8" prefix.
    EXPECT_EQ(why.rfind(file.string() + " left its recording by frame 110 (game time 1.8", 0), 0u)
        << why;
    EXPECT_EQ(frames, 111);  // frames 0..109 played, 110 plays nothing
  }
  // A recording made before digests were stored plays unchecked.
  {
    auto old = lines;
    // Starts at 1 to leave the header as it is; erase does nothing on frames that have no sum.
    for (size_t i = 1; i < old.size(); ++i) {
      auto j = nlohmann::json::parse(old[i]);
      j.erase("sum");
      old[i] = j.dump();
    }
    const auto [why, frames] = replay(old);
    EXPECT_EQ(why, "");
    EXPECT_EQ(frames, 200);
  }
  std::filesystem::remove(file);
}
