#pragma once
// Registers every component of the game with the engine's registry, so that
// scene and prefab files can name them: each game folder registers its own
// (game/<folder>/register_<folder>.cpp), and this calls them all. Safe to
// call more than once.
namespace game {
void registerGameComponents();
}
