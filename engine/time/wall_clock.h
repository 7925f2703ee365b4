#pragma once
// The local date and time of day, as the player's own clock shows it (the
// car stock refills by the hours between two visits of the menu). A run may
// be started at a chosen moment (--clock 2027-01-04T15:04:05); from there it
// runs on with game time, so that a refill replays exactly, headless or not.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Clock;

// A local date and time with no zone attached (what a wall clock reads).
struct LocalDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;

  // Seconds since 1970-01-01T00:00:00 of the same (zone-less) calendar; a
  // difference of two is the time between them.
  int64_t secondsSinceEpoch() const;
  static LocalDateTime fromSecondsSinceEpoch(int64_t s);
  // "2027-01-04T15:04:05"
  std::string iso() const;
  // Exactly "YYYY-MM-DDTHH:MM:SS" (a space for the T, too) naming a real
  // calendar moment; nullopt otherwise.
  static std::optional<LocalDateTime> parseIso(std::string_view text);
  // The invariant culture's general form, month first, the time optional,
  // with or without AM/PM: "1/1/2018", "01/04/2027 15:04:05",
  // "1/4/2027 3:04:05 PM"; nullopt unless it names a real moment.
  static std::optional<LocalDateTime> parseGeneral(std::string_view text);
  bool valid() const;
  bool operator==(const LocalDateTime&) const = default;
};

class WallClock {
 public:
  explicit WallClock(const Clock& game) : game_(game) {}
  // "now" is `at` at the present game time, and runs on with game time.
  void set(const LocalDateTime& at);
  bool isSet() const { return start_.has_value(); }
  // The set moment advanced by the game time since, or the system's local time.
  LocalDateTime now() const;

 private:
  const Clock& game_;
  std::optional<int64_t> start_;
  double setAt_ = 0;
};

}  // namespace engine
