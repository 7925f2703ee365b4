// STUB: replaced by the data module.
#include "engine/data/prefs.h"
namespace engine {
struct Prefs::Impl {};
Prefs::Prefs(const std::filesystem::path&) : impl_(std::make_unique<Impl>()) {}
Prefs::~Prefs() = default;
}  // namespace engine
