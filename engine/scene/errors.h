#pragma once
// Errors the engine raises. Game code never catches them; the runtime catches
// them around every callback and logs them, so a broken scene misbehaves
// loudly instead of crashing.
#include <stdexcept>
#include <string>

namespace engine {

// A find by name or tag, a child index or a component look-up that found
// nothing. The message names what was looked for.
class LookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Use of a reference whose object or component has been destroyed, or that
// was never set.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A scene, prefab or other content file that cannot be used. The message
// starts with the file name and the JSON path of the fault.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
