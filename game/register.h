#pragma once
// Registers every component of the game (and of game/core and game/effects)
// with the engine's registry, so that scene and prefab files can name them.
// Safe to call more than once.
namespace game {
void registerGameComponents();
}
