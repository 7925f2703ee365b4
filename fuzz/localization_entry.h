#pragma once
// What the localisation fuzzer runs on each input, shared with the plain test
// that runs the seed corpus in CI. An input is a localisation file: the parse
// must end with an error or with every item, never crash, and what it says
// must hold together (a file of the wrong shape gives no items; a clean parse
// reads back the same from the items written out again).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/text/localization_data.h"

namespace fuzzentry {

inline int localization(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const game::LocalizationParse p = game::parseLocalizationData(in, "fuzz.json");
  if (!p.error.empty()) {
    if (p.error.rfind("fuzz.json: ", 0) != 0) std::abort();  // every error names the file
    const bool doubled = p.error.find("occurs a second time") != std::string::npos;
    if (!doubled && !p.items.empty()) std::abort();
    return 0;
  }
  nlohmann::json out = {{"items", nlohmann::json::array()}};
  for (const auto& [k, v] : p.items) out["items"].push_back({{"key", k}, {"value", v}});
  const game::LocalizationParse again = game::parseLocalizationData(out.dump(), "again.json");
  if (!again.error.empty() || again.items != p.items) std::abort();
  return 0;
}

}  // namespace fuzzentry
