#pragma once
// Data folders and whole-file writes.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// $XDG_DATA_HOME/toylaunch, else ~/.local/share/toylaunch.
std::filesystem::path defaultDataDir();

// Replaces `file` with `content` so that a crash at any moment leaves either
// the old or the new file: temporary file in the same folder, fsync, rename,
// fsync of the folder. Throws std::system_error on failure; the old file is
// then untouched.
void writeFileAtomic(const std::filesystem::path& file, std::string_view content);

// The whole file, or nullopt if it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& file);

// Now in UTC as 20261223T054600Z: the suffix a data file that could not be
// read is set aside under, so that the names sort by when it happened.
std::string utcStamp();

}  // namespace engine
