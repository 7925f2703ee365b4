// The passes into the target: the opaque meshes near to far, the sky where
// they leave the screen open, then the transparent meshes and the particles
// far to near.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/front/renderer3d_impl.h"

namespace engine::front {

using namespace render3d;

void Renderer3D::Impl::beginView(FrameState& f, GLuint target) {
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(f.viewport[0], f.viewport[1], f.viewport[2], f.viewport[3]);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The mirrored view turns every triangle's winding around.
  glFrontFace(GL_CW);
  f.current = nullptr;
  f.taps = f.shadowsOn ? std::clamp(f.shadowTaps, 1, 4) : 0;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, f.shadowsOn ? shadowTex : litTex);
}

Program& Renderer3D::Impl::useMesh(FrameState& f, int shape, int pattern, bool opaque) {
  Program& prog = meshProgram(shape, pattern, f.taps, opaque);
  bool& drawn = meshDrawn[f.taps][opaque][shape][pattern];
  f.stats.newShaders += !drawn;
  drawn = true;
  if (&prog == f.current) return prog;
  f.current = &prog;
  prog.use();
  prog.set("uViewProj", f.viewProj);
  prog.set("uLightViewProj", f.lightViewProj);
  // Without shadows the map is a 1 x 1 lit texel.
  prog.set("uShadowTexel", glm::vec2(f.shadowsOn ? (f.shadowTaps >= 2 ? 1.1f : 0.0f) / std::max(shadowSize, 1) : 0.0f));
  prog.set("uNormalOffset", f.texelWorld * 1.5f);
  prog.set("uToLight", -glm::normalize(light.direction));
  prog.set("uLightColor", light.present ? light.color * light.intensity : glm::vec3(0));
  prog.set("uAmbient", env.ambient);
  prog.set("uSkyTop", env.skyTop);
  prog.set("uFogColor", env.fogColor);
  prog.set("uFogRange", glm::vec2(env.fogStart, env.fogEnd));
  prog.set("uCamPos", view.position);
  prog.set("uShadowMap", 0);
  return prog;
}

// A software rasteriser compiles a shader for its pass at its first draw:
// a tenth of a second, in the middle of a throw when a mesh of a new look
// first comes into view. So each one the scene wants is drawn once as soon
// as the scene has it, to no pixel.
void Renderer3D::Impl::warmUp(FrameState& f, bool opaque) {
  bool any = false;
  for (int shape = 0; shape < 3; ++shape)
    for (int pattern = 0; pattern < kPatterns; ++pattern) {
      if (!f.wanted[opaque][shape][pattern] || meshDrawn[f.taps][opaque][shape][pattern]) continue;
      if (!any) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
        any = true;
      }
      useMesh(f, shape, pattern, opaque);
      const MeshKind kind = shape == 1 ? MeshKind::RoundedBox : shape == 2 ? MeshKind::Plane : MeshKind::Box;
      glBindVertexArray(meshes[static_cast<int>(kind)].lod[0].vao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
  if (any) glDisable(GL_SCISSOR_TEST);
}

void Renderer3D::Impl::drawOpaque(FrameState& f) {
  // Batches by depth slice, then nearest first, so that far ones (walls,
  // floors) mostly fail the depth test instead of being shaded and then
  // covered.
  std::vector<std::pair<float, std::pair<int, const Batch*>>> order;
  for (int k = 0; k < kKinds; ++k)
    for (const Batch& b : f.batches[k]) order.push_back({b.nearest, {k, &b}});
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    const int sa = a.second.second->slice, sb = b.second.second->slice;
    return sa != sb ? sa < sb : a.first < b.first;
  });
  if (f.countShaded) {
    if (!shadedQuery) glGenQueries(1, &shadedQuery);
    glBeginQuery(GL_SAMPLES_PASSED, shadedQuery);
  }
  for (const auto& [depth, kb] : order) {
    const int k = kb.first;
    const Batch& b = *kb.second;
    MeshGl& m = meshes[k];
    useMesh(f, shapeOf(k), b.pattern, true);
    // A plane is one-sided in the data but should read from below too.
    if (static_cast<MeshKind>(k) == MeshKind::Plane) glDisable(GL_CULL_FACE);
    glBindVertexArray(m.lod[b.lod].vao);
    if (b.mirrored) glFrontFace(GL_CCW);
    if (!b.open.empty()) {
      constexpr int c = OcclusionMap::kCell;
      glEnable(GL_SCISSOR_TEST);
      glScissor(f.viewport[0] + b.open.x0 * c, f.viewport[1] + b.open.y0 * c, (b.open.x1 - b.open.x0) * c,
                (b.open.y1 - b.open.y0) * c);
    }
    drawInstances(m, m.lod[b.lod], b.first, b.count);
    if (!b.open.empty()) glDisable(GL_SCISSOR_TEST);
    if (b.mirrored) glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    ++f.stats.drawCalls;
  }
  if (f.countShaded) {
    glEndQuery(GL_SAMPLES_PASSED);
    GLint64 shaded = 0;
    glGetQueryObjecti64v(shadedQuery, GL_QUERY_RESULT, &shaded);
    f.stats.opaqueShaded = shaded;
  }
  warmUp(f, true);
}

// The sky: rows of the colour of the view ray through them, drawn with the
// simplest shader there is, after the opaque meshes and behind them (at the
// far plane, depth tested): a software rasteriser then writes only the
// pixels the scene leaves open, and the colour buffer needs no clearing.
void Renderer3D::Impl::drawSky(FrameState& f) {
  // Only where no big surface covers the screen: the rows of cells the
  // occlusion map leaves open, as quads coloured by the view ray at
  // their top and bottom edges.
  const glm::mat4 inv = glm::inverse(f.viewProj);
  auto skyColor = [&](float ndcY) {
    const glm::vec4 a = inv * glm::vec4(0, ndcY, -1, 1), b = inv * glm::vec4(0, ndcY, 1, 1);
    const glm::vec3 dir = glm::normalize(glm::vec3(b) / b.w - glm::vec3(a) / a.w);
    return glm::mix(env.skyBottom, env.skyTop, glm::smoothstep(-0.15f, 0.6f, dir.y));
  };
  const OcclusionMap& om = occlusion;
  const float w = static_cast<float>(std::max(view.width, 1)), h = static_cast<float>(std::max(view.height, 1));
  std::vector<float>& verts = skyVerts;
  verts.clear();
  for (int r = 0; r < om.rows(); ++r) {
    const float y0 = std::min(1.0f, r * OcclusionMap::kCell / h) * 2 - 1, y1 = std::min(1.0f, (r + 1) * OcclusionMap::kCell / h) * 2 - 1;
    glm::vec3 c0(0), c1(0);
    bool colored = false;
    for (int c = 0; c < om.columns();) {
      if (om.covered(c, r)) {
        ++c;
        continue;
      }
      int e = c + 1;
      while (e < om.columns() && !om.covered(e, r)) ++e;
      if (!colored) {
        c0 = skyColor(y0);
        c1 = skyColor(y1);
        colored = true;
      }
      const float x0 = std::min(1.0f, c * OcclusionMap::kCell / w) * 2 - 1, x1 = std::min(1.0f, e * OcclusionMap::kCell / w) * 2 - 1;
      const float quad[6][5] = {{x0, y0, c0.r, c0.g, c0.b}, {x1, y0, c0.r, c0.g, c0.b}, {x1, y1, c1.r, c1.g, c1.b},
                                {x0, y0, c0.r, c0.g, c0.b}, {x1, y1, c1.r, c1.g, c1.b}, {x0, y1, c1.r, c1.g, c1.b}};
      verts.insert(verts.end(), &quad[0][0], &quad[0][0] + 30);
      c = e;
    }
  }
  if (verts.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  sky.use();
  glBindVertexArray(skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size() / 5));
  ++f.stats.drawCalls;
  glDepthFunc(GL_LESS);
}

// Transparent meshes, far to near (and the particles after them), without
// depth writes.
void Renderer3D::Impl::drawTransparent(FrameState& f) {
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  f.current = nullptr;
  warmUp(f, false);
  if (f.transparents.empty()) return;
  std::sort(f.transparents.begin(), f.transparents.end(), [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
  glEnable(GL_CULL_FACE);
  f.current = nullptr;
  for (const Transparent& t : f.transparents) {
    MeshGl& m = meshes[t.kind];
    useMesh(f, shapeOf(t.kind), t.pattern, false);
    const LodGl& g = m.lod[t.lod];
    glBindVertexArray(g.vao);
    drawInstances(m, g, t.index, 1);
    ++f.stats.drawCalls;
  }
  glDisable(GL_CULL_FACE);
}

void Renderer3D::Impl::drawParticles(FrameState& f) {
  if (billboards.empty()) return;
  const glm::mat4& vm = f.viewMatrix;
  const glm::vec3 fwd(vm[0][2], vm[1][2], vm[2][2]);
  std::vector<std::pair<float, const Billboard*>> order;
  order.reserve(billboards.size());
  for (const Billboard& b : billboards) {
    if (!f.visible(b.position, b.size + b.stretch)) continue;
    order.emplace_back(glm::dot(fwd, b.position), &b);
  }
  // Far first (view z grows towards the camera).
  std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<float> data;
  data.reserve(order.size() * 16);
  for (auto& [z, b] : order) {
    const glm::vec4 c = glm::clamp(b->color, 0.0f, 1.0f);
    const float a = c.a;
    data.insert(data.end(), {b->position.x, b->position.y, b->position.z, b->size, c.r * a, c.g * a, c.b * a,
                             b->additive ? 0.0f : a, b->axis.x, b->axis.y, b->axis.z, b->stretch,
                             static_cast<float>(b->sprite), b->rotation, 0, 0});
  }
  f.stats.particles = static_cast<int>(order.size());
  if (order.empty()) return;
  glBindVertexArray(particleVao);
  streamToBuffer(particleVbo, particleCapacity, data.data(), data.size() * sizeof(float));
  particle.use();
  particle.set("uView", f.viewMatrix);
  particle.set("uProj", f.projection);
  particle.set("uSprites", 0);
  glBindTexture(GL_TEXTURE_2D, spriteTex);
  glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(order.size()));
  ++f.stats.drawCalls;
}

// Leaves the GL state as the rest of the front end expects it.
void Renderer3D::Impl::endFrame() {
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

}  // namespace engine::front
