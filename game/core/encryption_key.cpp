/*
 * Looks the pass phrase up afresh on each call and falls through to the next source whenever one
 * is absent or blank, so a missing configuration file is not an error.
 */
#include "game/core/encryption_key.h"

#include <cstdlib>

#include "engine/data/files.h"

namespace game {
namespace {

// The result is a view into the caller's text, which must outlive it. Carriage returns count as
// blank, so a file with CRLF line ends reads the same.
std::string_view trim(std::string_view s) {
  const auto ws = " \t\r";
  const size_t a = s.find_first_not_of(ws);
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

}  // namespace

std::filesystem::path configFilePath() {
  // A relative XDG_CONFIG_HOME is passed over, as if it were unset.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg) / "toylaunch" / "toylaunch.conf";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".config" / "toylaunch" / "toylaunch.conf";
}

std::string encryptionKeySetting() {
  if (const char* v = std::getenv(kEncryptionKeyVariable); v && *v) return v;
  if (auto text = engine::readFile(configFilePath())) {
    std::string_view rest = *text;
    while (!rest.empty()) {
      const size_t nl = rest.find('\n');
      const std::string_view line = trim(rest.substr(0, nl));
      // Advance before any continue below, or a skipped line would be read forever.
      rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
      // Comments are whole lines only: "#" is a fine character in a pass phrase.
      if (line.empty() || line[0] == '#' || line[0] == ';') continue;
      // Only the first "=" splits the line: "EncryptionKey = a=b" gives "a=b".
      const size_t eq = line.find('=');
      if (eq == std::string_view::npos || trim(line.substr(0, eq)) != "EncryptionKey") continue;
      const std::string_view value = trim(line.substr(eq + 1));
      // An empty value does not end the search; a later line may still supply one.
      if (!value.empty()) return std::string(value);
    }
  }
  return kDefaultEncryptionKey;
}

}  // namespace game
