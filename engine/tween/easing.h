#pragma once
// Easing curves by name: the usual set (linear, quad, cubic, quart, quint,
// sine, expo, circ, back, elastic, bounce in their in / out / in-out forms,
// named "easeInQuad", "easeOutCirc", "easeInOutElastic", ... plus "linear",
// "spring" and "punch"). Each maps 0 -> 0 and 1 -> 1.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using EaseFn = float (*)(float);

// nullptr for an unknown name.
EaseFn findEase(std::string_view name);
// Like findEase, but an unknown name is a ContentError naming it.
EaseFn easeByName(std::string_view name);
std::vector<std::string> easeNames();
inline constexpr const char* kDefaultEase = "easeOutExpo";

}  // namespace engine
