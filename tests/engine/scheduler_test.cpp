// Scheduled calls by name: the round controller, the hero and the effects
// all rely on these exact rules.
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"

using namespace engine;

namespace {
struct Host : Behaviour<Host> {};

// One runtime with a single host component. Members are built in the order declared and each
// reference comes from the one above it, so rt must stay first.
class Scheduling : public ::testing::Test {
 protected:
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& obj = s.createObject("host");
  Host& host = obj.addComponent<Host>();
  std::vector<std::string> calls;
  // Game time when each call ran.
  std::vector<double> times;
  void record(const std::string& what) {
    calls.push_back(what);
    times.push_back(rt.clock().time());
  }
};
}  // namespace

TEST_F(Scheduling, DelayedCallRunsAtTheFirstFrameAtOrAfterItsDueTime) {
  host.invoke("later", 0.5, [&] { record("later"); });
  rt.runFor(0.49);
  EXPECT_TRUE(calls.empty());
  rt.runFor(0.05);
  ASSERT_EQ(calls.size(), 1u);
  // A frame is 1/60 s, so the call may be up to one frame late but not early; 1e-9 allows for
  // rounding.
  EXPECT_NEAR(times[0], 0.5, 1.0 / 60 + 1e-9);
  EXPECT_GE(times[0], 0.5 - 1e-9);
}

TEST_F(Scheduling, SameNameStacksAndCancellingByNameCancelsThemAll) {
  host.invoke("endMan", 4, [&] { record("first"); });
  host.invoke("endMan", 2, [&] { record("second"); });
  host.invoke("other", 1, [&] { record("other"); });
  EXPECT_TRUE(host.isInvoking("endMan"));
  // Due times are 1, 2 and 4 s, so at 2.1 s only "first" is left. The cancel then removes it, and
  // the 3 s that follow would have reached it.
  rt.runFor(2.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"other", "second"}));
  EXPECT_TRUE(host.isInvoking("endMan"));
  host.cancelInvoke("endMan");
  EXPECT_FALSE(host.isInvoking("endMan"));
  rt.runFor(3);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Scheduling, CallsDueInOneFrameRunByDueTimeThenInOrderMade) {
  host.invoke("b", 0.01, [&] { record("b"); });
  host.invoke("a", 0.005, [&] { record("a"); });
  host.invoke("c", 0.01, [&] { record("c"); });
  // All three fall due within this one frame of about 0.0167 s; b and c tie at 0.01 and keep the
  // order they were made in.
  rt.frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Scheduling, CallsGoOnWhileDisabledOrInactiveAndStopWhenAnAncestorIsDestroyed) {
  GameObject& child = s.createObject("child", &obj);
  auto& h = child.addComponent<Host>();
  h.invokeRepeating("tick", 0, 0.1, [&] { record("tick"); });
  h.setEnabled(false);
  obj.setActive(false);
  rt.runFor(0.55);
  const size_t before = calls.size();
  EXPECT_GE(before, 5u);
  s.destroy(obj);
  // Asked before another frame runs: destroying the parent drops the child's calls at once.
  EXPECT_FALSE(h.isInvoking("tick"));
  rt.runFor(0.5);
  EXPECT_EQ(calls.size(), before);
}

TEST_F(Scheduling, RepeatShorterThanAFrameRunsOncePerFrame) {
  host.invokeRepeating("RollingText", 0, 0.01, [&] { record("roll"); });
  rt.runFor(1.0);
  // At 0.01 s there would be 100 calls in a second; those missed between frames are not made up.
  EXPECT_EQ(calls.size(), 60u);
}

TEST_F(Scheduling, OneSecondRepeatHasNotDriftedAfterAHundredSeconds) {
  host.invokeRepeating("carCountDownTick", 0, 1.0, [&] { record("tick"); });
  rt.runFor(100.5);
  // Ticks at 0, 1, ... 100 make 101. Each due time has to follow from the previous due time:
  // counted from the frame that ran the call, the lateness would add up.
  ASSERT_EQ(calls.size(), 101u);
  // Each tick lands on the first frame at or after k seconds.
  EXPECT_GE(times.back(), 100.0 - 1e-9);
  EXPECT_LT(times.back(), 100.0 + 1.0 / 60);
}

TEST_F(Scheduling, CancelAllAndCancelFromInsideOwnCall) {
  int n = 0;
  host.invokeRepeating("rep", 0, 0.1, [&] {
    // The repeat is cancelled while its own call is running, so the scheduler must cope with
    // losing the entry it is on.
    if (++n == 3) host.cancelInvoke("rep");
  });
  host.invoke("x", 5, [&] { record("x"); });
  rt.runFor(1);
  EXPECT_EQ(n, 3);
  // Without a name it drops everything the component has waiting, here "x", due at 5 s.
  host.cancelInvoke();
  EXPECT_FALSE(host.isInvoking("x"));
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
}

TEST_F(Scheduling, ComponentDestroyedDropsItsCallsAtOnce) {
  host.invoke("later", 0.1, [&] { record("later"); });
  s.destroy(host);
  EXPECT_FALSE(host.isInvoking("later"));
  rt.runFor(0.5);
  EXPECT_TRUE(calls.empty());
}

// Past 64 cancelled calls the scheduler sweeps them out of its queue; the
// sweep must never free a call that an owner still lists, whether the calls
// go in one cancel, one at a time across owners, or by cancelling everything.
TEST_F(Scheduling, ManyCancelledCallsAreSweptWithoutLosingOrRunningAnyOther) {
  struct Case {
    const char* what;
    std::function<void(std::vector<Host*>&)> cancel;
  };
  const std::vector<Case> cases = {
      {"one owner, one name, one cancel",
       [](std::vector<Host*>& hs) { hs[0]->cancelInvoke("hideSummary"); }},
      {"one owner, everything",
       [](std::vector<Host*>& hs) { hs[0]->cancelInvoke(); }},
      {"across owners, by name",
       [](std::vector<Host*>& hs) {
         for (Host* h : hs) h->cancelInvoke("hideSummary");
       }},
      {"across owners, everything",
       [](std::vector<Host*>& hs) {
         for (Host* h : hs) h->cancelInvoke();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    // One owner holds 100 calls in the one-owner cases, 100 owners one each otherwise.
    const bool oneOwner = std::string(c.what).rfind("one owner", 0) == 0;
    std::vector<Host*> hosts;
    for (int i = 0; i < (oneOwner ? 1 : 100); ++i) hosts.push_back(&s.createObject("h").addComponent<Host>());
    for (int i = 0; i < 100; ++i)
      hosts[oneOwner ? 0 : i]->invoke("hideSummary", 3, [&] { record("cancelled call ran"); });
    host.invoke("kept", 0.5, [&] { record("kept"); });
    c.cancel(hosts);
    for (Host* h : hosts) EXPECT_FALSE(h->isInvoking("hideSummary"));
    EXPECT_TRUE(host.isInvoking("kept"));
    EXPECT_EQ(rt.scheduler().pendingCount(), 1u);
    rt.runFor(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
    EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
  }
}

// The round's pattern: a summary timer set and cancelled again and again while
// a repeat of its own keeps running.
TEST_F(Scheduling, SettingAndCancellingOneCallOverAndOverKeepsTheRestRunning) {
  int ticks = 0;
  host.invokeRepeating("tick", 0, 0.1, [&] { ++ticks; });
  for (int round = 0; round < 200; ++round) {
    host.invoke("hideSummary", 3, [&] { record("hidden"); });
    host.cancelInvoke("hideSummary");
    if (round % 20 == 0) rt.frame();
  }
  host.invoke("hideSummary", 0.2, [&] { record("hidden"); });
  rt.runFor(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"hidden"}));
  EXPECT_TRUE(host.isInvoking("tick"));
  EXPECT_GE(ticks, 10);
  host.cancelInvoke("tick");
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
}
