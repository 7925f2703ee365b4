#pragma once
// Turns its object's mesh inside out when the scene starts, for a surface
// seen from inside (the room's dome): the normals point in, every triangle's
// winding is reversed, and the object's mesh collider gets the turned mesh.
#include "engine/scene/component.h"

namespace game {

class ReverseNormals : public engine::Behaviour<ReverseNormals> {
 public:
  void start() override;
};

}  // namespace game
