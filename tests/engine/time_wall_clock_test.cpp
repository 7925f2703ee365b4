// The local date and time: ISO text both ways, calendar arithmetic across
// months, leap days and years, and a clock set at start that runs on with
// game time.
#include <gtest/gtest.h>

#include "engine/time/clock.h"
#include "engine/time/wall_clock.h"

using engine::LocalDateTime;

TEST(WallClock, IsoTextReadsOnlyRealMomentsInTheOneForm) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Refused here are a leap day in a common year, month 13, hour 24, second 60, fields without
  // leading zeros, a zone suffix and a stray letter at the end.
  const Case cases[] = {
      {"2027-01-04T15:04:05", true}, {"2027-01-04 15:04:05", true},  {"2024-02-29T00:00:00", true},
      {"2027-02-29T00:00:00", false}, {"2027-13-01T00:00:00", false}, {"2027-01-04T24:00:00", false},
      {"2027-01-04T15:04:60", false}, {"2027-1-4T15:04:05", false},   {"2027-01-04T15:04:05Z", false},
      {"", false},                    {"abc", false},                 {"2027-01-04T15:04:0x", false},
  };
  for (const auto& c : cases) {
    const auto t = LocalDateTime::parseIso(c.text);
    EXPECT_EQ(t.has_value(), c.ok) << c.text;
    // A space between date and time is accepted, but iso() writes a T, so only the T form can be
    // compared. Testing t first keeps the index 10 away from "" and "abc".
    if (t && c.text[10] == 'T') EXPECT_EQ(t->iso(), c.text);
  }
}

TEST(WallClock, SecondsCountAcrossMonthsLeapDaysAndYears) {
  const auto a = *LocalDateTime::parseIso("2023-12-31T23:00:00");
  const auto b = *LocalDateTime::parseIso("2024-03-01T01:00:00");
  // From 31 December to 1 March is 31 + 29 + 1 = 61 days, and going from 23:00 to 01:00 takes 22
  // hours off again.
  EXPECT_EQ(b.secondsSinceEpoch() - a.secondsSinceEpoch(), (31 + 29 + 1) * 86400 - 22 * 3600);
  EXPECT_EQ(LocalDateTime{}.secondsSinceEpoch(), 0);
  // The first text is one second before 1970, where rounding toward zero would land on the wrong
  // day.
  for (const char* t : {"1969-12-31T23:59:59", "2000-02-29T12:00:00", "9999-12-31T23:59:59"})
    EXPECT_EQ(LocalDateTime::fromSecondsSinceEpoch(LocalDateTime::parseIso(t)->secondsSinceEpoch()).iso(), t);
}

TEST(WallClock, ASetStartRunsOnWithGameTime) {
  engine::Clock game;
  engine::WallClock clock(game);
  EXPECT_FALSE(clock.isSet());
  EXPECT_TRUE(clock.now().valid());  // the system's
  clock.set(*LocalDateTime::parseIso("2027-01-04T23:59:30"));
  // 2700 frames of 1/60 s make 45 s, which carries 23:59:30 over midnight to 00:00:15.
  for (int i = 0; i < 60 * 45; ++i) game.beginFrame(1.0 / 60.0);
  EXPECT_EQ(clock.now().iso(), "2027-01-05T00:00:15");
}
