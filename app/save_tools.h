#pragma once
// The save-file tools of the command line, for players and support.
//   toylaunch --show-save               prints the save file's record as JSON
//   toylaunch --reset-progress [--yes]  deletes the preferences and the save file
// Both return the process exit code. Neither ever prints the pass phrase.
#include <iosfwd>

#include "engine/runtime/runtime.h"

namespace app {

// Reads only: a missing or unreadable file is reported, never created,
// moved or repaired. 0 when a record was printed.
int showSave(const engine::RuntimeConfig& config, std::ostream& out);

// Asks for "yes" on `in` unless `yes`. Deletes every preference and the save
// file with its backup; files set aside as unreadable stay for support.
// 0 when deleted, 1 when the player said no, 2 when something could not be deleted.
int resetProgress(const engine::RuntimeConfig& config, bool yes, std::istream& in, std::ostream& out);

}  // namespace app
