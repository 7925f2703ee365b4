#pragma once
// The key/value text files of LocalizationManager, parsed without the
// engine so that the fuzzer can run the parse on its own:
//   {"items": [{"key": "play", "value": "Play"}, ...]}
// A text that is not JSON, or not of that shape, is an error naming the file
// and the JSON path and gives no items; a key that occurs a second time ends
// the parse there with an error, and the items before it stay.
#include <map>
#include <string>
#include <string_view>

namespace game {

struct LocalizationParse {
  std::map<std::string, std::string> items;
  std::string error;  // empty when the whole file was read
};

LocalizationParse parseLocalizationData(std::string_view text, const std::string& file);

}  // namespace game
