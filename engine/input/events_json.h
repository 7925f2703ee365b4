#pragma once
// The JSON form of one frame's events, shared by recording and replay.
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"

namespace engine::input_detail {

inline constexpr const char* kRecordingFormat = "toylaunch input recording";
inline constexpr int kRecordingVersion = 1;

nlohmann::json eventsToJson(const InputEvents& e);
// Throws std::runtime_error with a short reason on a malformed object.
InputEvents eventsFromJson(const nlohmann::json& j);

// A whole number that fits T, or a std::runtime_error naming `what`: nlohmann
// casts a number of another kind or size without a check.
template <class T>
T integerIn(const nlohmann::json& v, const char* what) {
  const bool fits = v.is_number_unsigned()
                        ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                        : v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<T>::min() &&
                              v.get<int64_t>() <= std::numeric_limits<T>::max();
  if (!fits) throw std::runtime_error(std::string("\"") + what + "\" is not a whole number in range");
  return static_cast<T>(v.get<int64_t>());
}
// A number that a float holds.
inline float floatIn(const nlohmann::json& v, const char* what) {
  if (!v.is_number() || !(std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()))
    throw std::runtime_error(std::string("\"") + what + "\" is not a number in range");
  return static_cast<float>(v.get<double>());
}

}  // namespace engine::input_detail
