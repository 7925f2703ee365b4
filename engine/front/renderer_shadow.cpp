// The sun's shadow: the region it covers, and the map of its casters, whose
// still ones are drawn once into a map of their own and copied in.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/front/renderer3d_impl.h"

namespace engine::front {

using namespace render3d;

namespace {

// The shadow map's outermost texels stay at the far plane: a lookup beyond
// the map is clamped onto them and reads as lit. (The map reaches two
// texels past the region it covers, so no shadow in the region is cut.)
constexpr int kShadowEdge = 1;

}  // namespace

// The scene within the shadow distance of the camera, on a coarse grid so
// that it (and the cached map of still casters) stays put while the camera
// moves about.
void Renderer3D::Impl::fitShadows(FrameState& f) {
  const bool wantShadows = light.present && light.shadows && f.shadowTaps > 0;
  if (!wantShadows) return;
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (auto& list : items)
    for (auto& it : list) {
      lo = glm::min(lo, it.center - glm::vec3(it.radius));
      hi = glm::max(hi, it.center + glm::vec3(it.radius));
    }
  const float reach = std::max(light.shadowDistance, 1.0f);
  lo = glm::max(lo, view.position - glm::vec3(reach));
  hi = glm::min(hi, view.position + glm::vec3(reach));
  const float grid = std::max(2.0f, reach / 8);
  lo = glm::floor(lo / grid) * grid;
  hi = glm::ceil(hi / grid) * grid;
  // Each new fit draws the still casters' map again, so a face of the
  // region moves only when it must: out when the scene needs more, in when
  // it lies more than a grid line beyond what is needed. A camera that
  // sways across a grid line keeps its region, for a map at most an eighth
  // coarser.
  if (fitValid && fitGrid == grid) {
    for (int a = 0; a < 3; ++a) {
      if (lo[a] >= fitLo[a] && lo[a] - fitLo[a] < grid * 1.5f) lo[a] = fitLo[a];
      if (hi[a] <= fitHi[a] && fitHi[a] - hi[a] < grid * 1.5f) hi[a] = fitHi[a];
    }
  }
  fitValid = lo.x < hi.x && lo.y < hi.y && lo.z < hi.z;
  fitLo = lo;
  fitHi = hi;
  fitGrid = grid;
  if (!fitValid) return;
  const glm::vec3 dir = glm::normalize(light.direction);
  const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::vec3 center = (lo + hi) * 0.5f;
  const glm::mat4 lv = glm::lookAt(center - dir, center, up);
  glm::vec3 llo(std::numeric_limits<float>::max()), lhi(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 c(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const glm::vec3 l = glm::vec3(lv * glm::vec4(c, 1));
    llo = glm::min(llo, l);
    lhi = glm::max(lhi, l);
  }
  int size = std::max(256, f.shadowMapSize);
  const float half = std::max({lhi.x - llo.x, lhi.y - llo.y, 1.0f}) * 0.5f * (1 + 4.0f / size);
  const glm::vec2 mid(0.5f * (llo.x + lhi.x), 0.5f * (llo.y + lhi.y));
  // Casters between the light and the region are clamped to the near
  // plane (depth clamp), so the depth range need only span the region.
  const glm::mat4 lp = glm::ortho(mid.x - half, mid.x + half, mid.y - half, mid.y + half, -lhi.z - 1, -llo.z + 1);
  f.lightViewProj = lp * lv;
  f.texelWorld = 2 * half / size;
  f.shadowsOn = true;
  ensureShadowMap(size);
}

void Renderer3D::Impl::drawShadowMap(FrameState& f) {
  if (!f.shadowsOn) return;
  if (!f.anyStill) f.stillKey = 0;
  const uint64_t stillKey = f.stillKey;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_DEPTH_CLAMP);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.6f, 2.0f);
  glViewport(0, 0, shadowSize, shadowSize);
  // Where the static map changed this frame, when it changed only in part.
  TexelRect mended;
  bool mendedOnly = false;
  if (stillKey != staticKey) {
    const uint64_t oldKey = staticKey;
    std::unordered_map<const void*, StillEntry> now;
    now.reserve(f.stillNow.size());
    bool unique = true;
    for (const FrameState::StillNow& n : f.stillNow) unique = now.emplace(n.key, n.entry).second && unique;
    // The casters that came, went or moved since the map was drawn, by
    // their squares then and now. A few of them are mended in place: a
    // toy knocked off a shelf, or one coming to rest, would otherwise
    // draw every still caster again.
    if (unique && oldKey != 0 && stillKey != 0 && stillLight == f.lightViewProj) {
      size_t changes = 0;
      for (const auto& [key, e] : now) {
        const auto found = stillDrawn.find(key);
        if (found == stillDrawn.end()) {
          mended = mended.merged(e.rect);
          ++changes;
        } else if (found->second.hash != e.hash) {
          mended = mended.merged(e.rect).merged(found->second.rect);
          ++changes;
        }
      }
      for (const auto& [key, e] : stillDrawn)
        if (!now.count(key)) {
          mended = mended.merged(e.rect);
          ++changes;
        }
      const long long area = static_cast<long long>(mended.x1 - mended.x0) * (mended.y1 - mended.y0);
      mendedOnly = changes > 0 && !mended.empty() && area * 3 < static_cast<long long>(shadowSize) * shadowSize;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, staticFbo);
    if (mendedOnly) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(mended.x0, mended.y0, mended.x1 - mended.x0, mended.y1 - mended.y0);
      glClear(GL_DEPTH_BUFFER_BIT);
      drawCasters(f, f.stillRuns, &mended);
      ++f.stats.staticShadowMends;
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
      drawCasters(f, f.stillRuns, nullptr);
      ++f.stats.staticShadowRedraws;
    }
    staticKey = stillKey;
    stillDrawn.swap(now);
    stillLight = f.lightViewProj;
    // The shadow map stood on the old static map: it needs the mended
    // part as well as its own.
    if (mendedOnly && shadowValid && shadowBase == oldKey) shadowBase = stillKey;
    else mended = TexelRect{};
  }
  const bool sameBase = shadowValid && shadowBase == stillKey;
  if (!sameBase || f.anyMoving || !touched.empty() || !mended.empty()) {
    const TexelRect restore =
        sameBase ? touched.merged(f.movingRect).merged(mended) : TexelRect{0, 0, shadowSize, shadowSize};
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    if (stillKey) {
      restoreStill(restore);
    } else if (!restore.empty()) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(restore.x0, restore.y0, restore.x1 - restore.x0, restore.y1 - restore.y0);
      glClear(GL_DEPTH_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
    }
    drawCasters(f, f.movingRuns, nullptr);
    shadowValid = true;
    shadowBase = stillKey;
    touched = f.movingRect;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_DEPTH_CLAMP);
}

// Coarse meshes are plenty for soft shadows. Only the faces towards the
// light: the map keeps the nearest depth, so a closed mesh's far side never
// shows in it, and a software rasteriser pays for every triangle (a frame
// that draws the still casters' map again does half the work).
void Renderer3D::Impl::drawCasters(FrameState& f, const std::array<CasterRuns, kKinds>& runs, const TexelRect* within) {
  glEnable(GL_SCISSOR_TEST);
  TexelRect box{kShadowEdge, kShadowEdge, shadowSize - kShadowEdge, shadowSize - kShadowEdge};
  if (within)
    box = {std::max(box.x0, within->x0), std::max(box.y0, within->y0), std::min(box.x1, within->x1), std::min(box.y1, within->y1)};
  glScissor(box.x0, box.y0, std::max(0, box.x1 - box.x0), std::max(0, box.y1 - box.y0));
  glCullFace(GL_BACK);
  for (int k = 0; k < kKinds; ++k) {
    const CasterRuns& r = runs[k];
    if (r.count[0] + r.count[1] + r.count[2] + r.count[3] == 0) continue;
    Program& prog = shadowProgram(k == static_cast<int>(MeshKind::RoundedBox));
    prog.use();
    prog.set("uLightViewProj", f.lightViewProj);
    MeshGl& m = meshes[k];
    // A plane has no far side to spare.
    if (static_cast<MeshKind>(k) == MeshKind::Plane)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    size_t first = r.first;
    for (int part = 0; part < 4; ++part) {
      if (!r.count[part]) continue;
      const LodGl& g = m.lod[part < 2 ? 2 : 1];
      glFrontFace(part % 2 ? GL_CW : GL_CCW);
      glBindVertexArray(g.vao);
      drawInstances(m, g, first, r.count[part]);
      first += r.count[part];
      ++f.stats.drawCalls;
    }
  }
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
}

void Renderer3D::Impl::restoreStill(const TexelRect& r) {
  if (r.empty()) return;
  const float k = 2.0f / static_cast<float>(shadowSize);
  depthCopy.use();
  depthCopy.set("uRect", glm::vec4(r.x0 * k - 1, r.y0 * k - 1, r.x1 * k - 1, r.y1 * k - 1));
  depthCopy.set("uDepth", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, staticTex);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthFunc(GL_ALWAYS);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDepthFunc(GL_LESS);
  glEnable(GL_POLYGON_OFFSET_FILL);
}

void Renderer3D::Impl::makeDepthMap(int size, GLuint& tex, GLuint& fbo) {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (tex) glDeleteTextures(1, &tex);
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // Float depths, clamped to the edge: a software rasteriser samples
  // them with less work than 24-bit depths with a border colour (4 % of
  // the game scene's frame). Casters are kept off the outermost texels
  // (see kShadowEdge), so that outside the map still reads as lit.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
}

void Renderer3D::Impl::ensureShadowMap(int size) {
  if (size == shadowSize && shadowFbo) return;
  shadowSize = size;
  makeDepthMap(size, shadowTex, shadowFbo);
  makeDepthMap(size, staticTex, staticFbo);
  // Only ever copied from, by its values.
  glBindTexture(GL_TEXTURE_2D, staticTex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  staticKey = 0;
  shadowValid = false;
}

}  // namespace engine::front
