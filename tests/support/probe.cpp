/*
 * Registers the Probe component's fields and operations with the engine registry under string
 * names.
 */
#include "support/probe.h"

#include "engine/scene/registry.h"

namespace testing_support {

void registerProbe() {
  // Persists across calls, so a second call returns before adding Probe again.
  static bool done = false;
  if (done) return;
  done = true;
  engine::registry()
      .add<Probe>("Probe")
      .field("label", &Probe::label)
      .field("value", &Probe::value)
      .field("target", &Probe::target)
      .field("targets", &Probe::targets)
      .field("logUpdates", &Probe::logUpdates)
      .op("poke", &Probe::poke)
      .op("setValue", &Probe::setValue);
}

}  // namespace testing_support
