#pragma once
// The JSON form of one frame's events, shared by recording and replay.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"

namespace engine::input_detail {

inline constexpr const char* kRecordingFormat = "toylaunch input recording";
inline constexpr int kRecordingVersion = 1;

nlohmann::json eventsToJson(const InputEvents& e);
// Throws std::runtime_error with a short reason on a malformed object.
InputEvents eventsFromJson(const nlohmann::json& j);

}  // namespace engine::input_detail
