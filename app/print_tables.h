#pragma once
// Tables the game prints for the tools that write its content: the tuning
// numbers and the component registry, as JSON on the given stream. Neither
// needs a window, a data folder or a scene.
#include <ostream>
#include <string>

namespace app {

// `what` is "tuning", "registry" or "voice"; returns the process's exit code.
int printTable(const std::string& what, std::ostream& out);

}  // namespace app
