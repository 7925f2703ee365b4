#pragma once
// The engine's own component types, registered by the layer that sees every
// module; each module has its own register function in its header.
namespace engine {
// Registers the engine's own components once; safe to call again.
void registerEngineComponents();
}  // namespace engine
