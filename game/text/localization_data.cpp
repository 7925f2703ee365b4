/*
 * Turns the text of a key/value file into a map, or into an error that says where the trouble is.
 * The work goes in stages: the JSON parse, a pass that checks the shape of every item, and a pass
 * that fills the map. Failures leave through the error string of the result, with a line and
 * column for bad syntax and a JSON path for a wrong shape, so the caller must look at the error as
 * well as the items.
 */
#include "game/text/localization_data.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

// "line L, column C" of a byte offset, counted from 1.
std::string placeOf(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

LocalizationParse parseLocalizationData(std::string_view text, const std::string& file) {
  LocalizationParse out;
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser counts bytes from 1 and placeOf wants the number of bytes before the spot: byte 2
    // becomes offset 1, reported as column 2. The test for 0 keeps the unsigned subtraction from
    // wrapping.
    out.error = file + ": " + placeOf(text, e.byte == 0 ? 0 : e.byte - 1) + ": not JSON (" + e.what() + ")";
    return out;
  } catch (const nlohmann::json::exception& e) {
    // A number out of range ("1e400") comes without a byte; the message
    // quotes the number, which is found in the text.
    const std::string what = e.what();
    // Without a pair of quotes, or when the quoted piece is not in the text, the place is left out
    // of the message.
    const size_t open = what.find('\''), close = what.rfind('\'');
    const size_t at = open != std::string::npos && close > open ? text.find(what.substr(open + 1, close - open - 1))
                                                                : std::string_view::npos;
    out.error = file + ": " + (at != std::string_view::npos ? placeOf(text, at) + ": " : std::string()) + "not JSON (" +
                what + ")";
    return out;
  }
  auto fail = [&](const std::string& path, const std::string& what) {
    out.items.clear();
    out.error = file + ": " + path + ": " + what;
    return out;
  };
  if (!root.is_object()) return fail("/", "expected an object with \"items\"");
  const auto items = root.find("items");
  if (items == root.end()) return fail("/items", "missing");
  if (!items->is_array()) return fail("/items", "expected an array of {\"key\", \"value\"} objects");
  // The whole shape first: a file half of the wrong shape gives nothing.
  for (size_t i = 0; i < items->size(); ++i) {
    const auto& item = (*items)[i];
    const std::string at = "/items/" + std::to_string(i);
    if (!item.is_object()) return fail(at, "expected an object with \"key\" and \"value\"");
    for (const char* field : {"key", "value"}) {
      const auto f = item.find(field);
      if (f == item.end()) return fail(at + "/" + field, "missing");
      if (!f->is_string()) return fail(at + "/" + field, "expected a string");
    }
  }
  // The pass above has proved that both fields exist and are strings, so the lookups and
  // conversions here need no checks.
  for (size_t i = 0; i < items->size(); ++i) {
    const auto& item = (*items)[i];
    std::string key = item["key"].get<std::string>();
    // With the keys a, b, a the error names /items/2/key, and a and b keep their first values.
    if (out.items.count(key)) {
      out.error = file + ": /items/" + std::to_string(i) + "/key: the key \"" + key +
                  "\" occurs a second time; the items after it are not read";
      return out;
    }
    out.items.emplace(std::move(key), item["value"].get<std::string>());
  }
  return out;
}

}  // namespace game
