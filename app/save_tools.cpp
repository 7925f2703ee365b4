/*
 * Shows or deletes the player's saved progress from the command line, without starting the game.
 * Both tools find the data folder the same way and take the save and backup paths from
 * game::SaveFile. Showing decodes the save file, falls back to the backup and explains a failure
 * in words. Resetting asks first, then treats preferences, save file and backup as separate steps,
 * so that one failure does not stop the others.
 */
#include "app/save_tools.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "engine/data/files.h"
#include "engine/data/prefs.h"
#include "game/core/encryption_key.h"
#include "game/core/save_file.h"

namespace app {
namespace {

std::filesystem::path folderOf(const engine::RuntimeConfig& config) {
  return config.dataDir.empty() ? engine::defaultDataDir() : config.dataDir;
}

// The system's reason a file cannot be read (readFile keeps it to itself).
std::string readError(const std::filesystem::path& file) {
  // Opens the file again just to learn errno. It is copied at once, before another call can change
  // it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  int err = errno;
  if (fd >= 0) {
    char byte;
    // Opening can succeed where reading fails, as with a folder, so one byte is tried; a read
    // interrupted by a signal is repeated.
    while (::read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    // Taken before close, which may set errno itself.
    err = errno;
    ::close(fd);
  }
  return std::strerror(err ? err : EIO);
}

// The record in a file, or why there is none.
bool tryRead(const std::filesystem::path& file, const std::string& key, game::PlayerData& data, std::string& why) {
  const auto content = engine::readFile(file);
  if (!content) {
    // Only the wording depends on this test; both cases return false.
    why = std::filesystem::exists(file) ? "the file cannot be read: " + readError(file) : "there is no such file";
    return false;
  }
  try {
    // If decoding throws, the assignment does not happen and the exception's text becomes the
    // reason.
    data = game::decodeSaveText(*content, key);
    return true;
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
}

}  // namespace

int showSave(const engine::RuntimeConfig& config, std::ostream& out) {
  const std::string key = game::encryptionKeySetting();
  // Used here for its two paths; the reading goes through tryRead.
  const game::SaveFile file(folderOf(config), key);
  game::PlayerData data;
  std::string why;
  if (tryRead(file.path(), key, data, why)) {
    out << game::playerDataToJson(data) << "\n";
    return 0;
  }
  out << file.path().string() << ": " << why << "\n";
  std::string whyBak;
  // The backup is tried only when the save file exists but gave no record. With no save file, the
  // last branch reports a fresh start.
  if (std::filesystem::exists(file.path()) &&
      tryRead(file.backupPath(), key, data, whyBak)) {
    out << "The game will use the backup " << file.backupPath().string() << ":\n"
        << game::playerDataToJson(data) << "\n";
  } else if (std::filesystem::exists(file.path())) {
    out << "The game will set this file aside and start with the default record.\n"
        << "If the pass phrase was changed, set EncryptionKey back (see the README, Save file).\n";
  } else {
    out << "The game will create one with the default record at its next start.\n";
  }
  return 1;
}

int resetProgress(const engine::RuntimeConfig& config, bool yes, std::istream& in, std::ostream& out) {
  const std::filesystem::path folder = folderOf(config);
  // Only the paths are needed, as nothing is decoded during a reset.
  const game::SaveFile file(folder, "");
  const std::filesystem::path prefsFile = folder / engine::kPrefsFileName;
  if (!yes) {
    out << "This deletes all progress in " << folder.string()
        << ": gold, cars, bought levels, cars and heroes, records and settings.\n"
        << "Type yes to go on: " << std::flush;
    std::string answer;
    // At end of input the answer stays empty, which counts as a no.
    std::getline(in, answer);
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(answer.begin(), answer.end(), answer.begin(), [](unsigned char c) { return std::tolower(c); });
    answer.erase(0, answer.find_first_not_of(" \t\r"));
    // " Yes\r" has become "yes" after this. For a blank answer npos + 1 wraps to 0, and erasing
    // from there is harmless.
    answer.erase(answer.find_last_not_of(" \t\r") + 1);
    if (answer != "yes" && answer != "y") {
      out << "Nothing was deleted.\n";
      return 1;
    }
  }
  // Through the store rather than by deleting its files: a running game
  // may hold them open, and SQLite then sees a consistent empty store.
  bool ok = true;
  // A missing preferences file leaves ok true: there is nothing to delete.
  if (std::filesystem::exists(prefsFile)) {
    try {
      engine::Prefs prefs(prefsFile);
      prefs.deleteAll();
      // The store keeps a write the disk refused for later; here there is no later.
      if (prefs.pendingWrites()) throw std::runtime_error(prefs.writeProblem());
      out << "Deleted the preferences in " << prefsFile.string() << "\n";
    } catch (const std::exception& e) {
      out << "Could not delete the preferences: " << e.what() << "\n";
      // Remembered rather than returned, so the save files below are still tried.
      ok = false;
    }
  }
  for (const auto& p : {file.path(), file.backupPath()}) {
    std::error_code ec;
    // For a file that is not there, remove returns false and leaves ec clear, so a missing backup
    // is neither reported nor a failure.
    if (std::filesystem::remove(p, ec)) {
      out << "Deleted " << p.string() << "\n";
    } else if (ec) {
      out << "Could not delete " << p.string() << ": " << ec.message() << "\n";
      ok = false;
    }
  }
  out << (ok ? "Progress reset.\n" : "Progress was NOT fully reset.\n");
  return ok ? 0 : 2;
}

}  // namespace app
