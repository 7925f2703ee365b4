// What the view sees and how it is drawn: the frustum, which casters stand
// still, the occlusion map of the big flat surfaces, and the instance
// batches each kind's buffer is uploaded with.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/front/renderer3d_impl.h"

namespace engine::front {

using namespace render3d;

namespace {

// Frames an instance must stay put before it counts as still. Bodies move
// in fixed steps, so a moving one can sit still for a frame now and then;
// it should not go in and out of the cached shadows each time.
constexpr int kStillAfterFrames = 12;

// Below these projected radii (pixels) the coarser meshes look the same;
// a rounded box goes by its corner radius, and below a pixel or two of
// rounding it is drawn as a plain box.
// (On a software rasteriser a small triangle costs as much as a block of
// pixels, so the thresholds are generous.)
constexpr float kCoarseBelowPixels = 90;
constexpr float kTinyBelowPixels = 26;
// A sphere below this is a speck (an icosahedron): the eyes and knobs of
// the toys across the room, a few pixels each, and the most of all spheres.
constexpr float kSpeckBelowPixels = 5;
constexpr float kRoundCoarseBelowPixels = 12;
constexpr float kRoundTinyBelowPixels = 2;
// Boxes and planes at least this big on screen (bounding radius, pixels)
// go into the occlusion map, the biggest first.
constexpr float kOccluderPixels = 48;
constexpr size_t kMaxOccluders = 48;
// Shadow casters smaller than this (bounding radius, shadow map texels) are
// drawn into the map with their coarsest mesh: the silhouette is then off
// by well under a texel, less than the shadow's filtering blurs.
constexpr float kShadowCoarseBelowTexels = 5;
// The opaque meshes are drawn by depth slices, near to far, each slice
// spanning this ratio of depths; within a slice they go by batch. So a wall
// is drawn after the shelves before it, and the rasteriser rejects what they
// cover instead of shading it and then shading the shelves over it. A mesh
// goes by the depth of its far side (centre plus bounding radius): the big
// surfaces (walls, floor, table top, rug) lie behind what stands on or in
// front of them, though their centres are nearer than much of it. By their
// centres, a third of the pixels drawn in the game scene were shaded and
// then drawn over.
constexpr float kSliceDepthRatio = 2.0f;
// A mesh big on screen (see kOccluderPixels) is drawn on its own, scissored
// to the cells of the occlusion map where it is not hidden, when those span
// less than this share of the cells it touches.
constexpr float kScissorBelowShare = 0.8f;

// The corners of an instance's box in the world, as the occlusion map
// takes them.
void cornersOf(const MeshGl& m, const Sortable& it, glm::vec3 (&corners)[8]) {
  const glm::vec3 h = m.halfExtent * glm::vec3(it.gpu.size);
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 p(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z, 1);
    corners[i] = {glm::dot(it.gpu.m0, p), glm::dot(it.gpu.m1, p), glm::dot(it.gpu.m2, p)};
  }
}

}  // namespace

void Renderer3D::Impl::cull(FrameState& f) {
  f.viewMatrix = view.view();
  f.projection = view.projection();
  f.viewProj = f.projection * f.viewMatrix;
  {
    const glm::mat4 m = glm::transpose(f.viewProj);
    f.planes[0] = m[3] + m[0];
    f.planes[1] = m[3] - m[0];
    f.planes[2] = m[3] + m[1];
    f.planes[3] = m[3] - m[1];
    f.planes[4] = m[3] + m[2];
    f.planes[5] = m[3] - m[2];
    for (auto& p : f.planes) p /= glm::length(glm::vec3(p));
  }

  // Which casters stand still since last frame.
  {
    std::unordered_map<const void*, Placement> next;
    next.reserve(placements.size() + 16);
    for (auto& list : items)
      for (auto& it : list) {
        if (!it.key) continue;
        Placement pl{it.gpu.m0, it.gpu.m1, it.gpu.m2, it.gpu.size};
        auto found = placements.find(it.key);
        if (found != placements.end() && found->second.same(pl)) pl.stillFrames = found->second.stillFrames + 1;
        it.still = pl.stillFrames >= kStillAfterFrames;
        next.emplace(it.key, pl);
      }
    placements.swap(next);
  }

  // What is in view, how far, and in which depth slice.
  f.sliceNear = std::max(view.nearClip, 1e-3f);
  f.sliceScale = 1.0f / std::log(kSliceDepthRatio);
  f.pixelsPerUnit = view.height / (2 * std::tan(glm::radians(std::clamp(view.fieldOfView, 1.0f, 179.0f)) * 0.5f));
  const glm::mat4& vm = f.viewMatrix;
  for (auto& list : items)
    for (auto& it : list) {
      it.inView = f.visible(it.center, it.radius);
      if (!it.inView) continue;
      it.depth = -glm::dot(glm::vec3(vm[0][2], vm[1][2], vm[2][2]), it.center) - vm[3][2];
      it.drawDepth = it.depth + it.radius;
      it.slice = static_cast<int>(std::floor(std::log(std::max(it.drawDepth, f.sliceNear) / f.sliceNear) * f.sliceScale));
    }
}

// What the view sees, less what hides behind the big flat surfaces (see
// OcclusionMap): the biggest boxes and planes on screen go into the map,
// then everything in view is tested against it.
void Renderer3D::Impl::buildOcclusion(FrameState& f) {
  struct Occluder {
    float pixels;
    int kind;
    const Sortable* it;
  };
  std::vector<Occluder> occluders;
  for (int k = 0; k < kKinds; ++k)
    for (auto& it : items[k]) {
      if (!it.inView) continue;
      const auto kind = static_cast<MeshKind>(k);
      if (it.transparent || !(kind == MeshKind::Box || kind == MeshKind::RoundedBox || kind == MeshKind::Plane)) continue;
      const float pixels = it.radius * f.pixelsPerUnit / std::max(it.depth, 1e-3f);
      if (pixels >= kOccluderPixels) occluders.push_back({pixels, k, &it});
    }
  std::sort(occluders.begin(), occluders.end(), [](const Occluder& a, const Occluder& b) { return a.pixels > b.pixels; });
  if (occluders.size() > kMaxOccluders) occluders.resize(kMaxOccluders);
  occlusion.reset(f.viewProj, view.position, view.width, view.height);
  for (const Occluder& o : occluders) {
    const GpuInstance& g = o.it->gpu;
    if (static_cast<MeshKind>(o.kind) == MeshKind::Plane) {
      const glm::vec3 h = meshes[o.kind].halfExtent * glm::vec3(g.size);
      auto world = [&](float x, float z) {
        const glm::vec4 p(x, 0, z, 1);
        return glm::vec3(glm::dot(g.m0, p), glm::dot(g.m1, p), glm::dot(g.m2, p));
      };
      const glm::vec3 q[4] = {world(h.x, h.z), world(h.x, -h.z), world(-h.x, -h.z), world(-h.x, h.z)};
      occlusion.addPolygon(q, 4, glm::vec3(g.m0.y, g.m1.y, g.m2.y), true);
    } else {
      occlusion.addBox(g.m0, g.m1, g.m2, glm::vec3(g.size) * 0.5f, g.size.w);
    }
  }
}

// Builds and uploads the instance lists, per kind: the view's batches
// (detailed, coarse, mirrored), the transparent ones, the shadow casters.
void Renderer3D::Impl::buildBatches(FrameState& f) {
  if (f.shadowsOn) f.stillKey = hashBytes(f.stillKey, &f.lightViewProj, sizeof f.lightViewProj);
  auto openCells = [&](int k, const Sortable& it, OcclusionMap::CellRect& open, OcclusionMap::CellRect& all) {
    glm::vec3 corners[8];
    cornersOf(meshes[k], it, corners);
    return occlusion.openCells(corners, 8, open, all);
  };
  auto hidden = [&](int k, const Sortable& it) {
    glm::vec3 corners[8];
    cornersOf(meshes[k], it, corners);
    return occlusion.hides(corners, 8);
  };

  std::vector<GpuInstance> buffer;
  // By detail (and a list for the mirrored), by pattern.
  constexpr int kMirroredList = kMeshDetails;
  std::vector<Sortable*> lists[kMeshDetails + 1][kPatterns], clear, stillCasters, movingCasters;
  struct Scissored {
    Sortable* it;
    int detail, pattern;
    OcclusionMap::CellRect open;
  };
  std::vector<Scissored> scissored;
  std::memcpy(f.wanted, expected, sizeof f.wanted);
  for (int k = 0; k < kKinds; ++k) {
    auto& list = items[k];
    // The coarsest rounded-box mesh is a plain box: its instances carry no
    // corner radius.
    auto pushInstance = [&](const GpuInstance& g, bool coarsest) {
      buffer.push_back(g);
      if (coarsest && k == static_cast<int>(MeshKind::RoundedBox)) buffer.back().size.w = 0;
    };
    buffer.clear();
    for (auto& byPattern : lists)
      for (auto& l : byPattern) l.clear();
    clear.clear();
    scissored.clear();
    stillCasters.clear();
    movingCasters.clear();
    for (auto& it : list) {
      const int pattern = it.pattern;
      f.wanted[!it.transparent][shapeOf(k)][pattern] = true;
      if (f.shadowsOn && it.casts) {
        glm::vec4 c = f.lightViewProj * glm::vec4(it.center, 1);
        const float rr = it.radius * 2 / std::max(f.texelWorld * f.shadowMapSize, 1e-3f);
        if (std::abs(c.x) <= 1 + rr && std::abs(c.y) <= 1 + rr) {
          (it.still ? stillCasters : movingCasters).push_back(&it);
          // Its bounding sphere's square in the map, and a texel or two
          // for the rasteriser's rounding.
          const float size = static_cast<float>(shadowSize);
          const float r = it.radius / std::max(f.texelWorld, 1e-6f) + 2;
          const float x = (c.x * 0.5f + 0.5f) * size, y = (c.y * 0.5f + 0.5f) * size;
          const TexelRect t{std::clamp(static_cast<int>(std::floor(x - r)), 0, shadowSize),
                            std::clamp(static_cast<int>(std::floor(y - r)), 0, shadowSize),
                            std::clamp(static_cast<int>(std::ceil(x + r)), 0, shadowSize),
                            std::clamp(static_cast<int>(std::ceil(y + r)), 0, shadowSize)};
          if (it.still)
            f.stillNow.push_back({it.key, {hashBytes(hashBytes(kHashSeed, &k, sizeof k), &it.gpu, 4 * sizeof(glm::vec4)), t}});
          else
            f.movingRect = f.movingRect.merged(t);
        }
      }
      if (!it.inView) {
        ++f.stats.culled;
        continue;
      }
      if (hidden(k, it)) {
        ++f.stats.occluded;
        continue;
      }
      // The coarser meshes where they look the same (see kCoarseBelowPixels).
      auto detailOf = [&] {
        const float perPixel = std::max(it.depth, 1e-3f) / f.pixelsPerUnit;  // world units per pixel there
        if (k == static_cast<int>(MeshKind::RoundedBox)) {
          const float r = it.gpu.size.w / perPixel;
          return r < kRoundTinyBelowPixels ? 2 : r < kRoundCoarseBelowPixels ? 1 : 0;
        }
        const float r = it.radius / perPixel;
        if (k == static_cast<int>(MeshKind::Sphere) && r < kSpeckBelowPixels) return 3;
        return r < kTinyBelowPixels ? 2 : r < kCoarseBelowPixels ? 1 : 0;
      };
      if (it.transparent) {
        // A mirrored one keeps the detailed mesh, as the mirrored batches do.
        it.detail = it.mirrored ? 0 : detailOf();
        clear.push_back(&it);
      } else if (it.mirrored) {
        lists[kMirroredList][pattern].push_back(&it);
      } else {
        const int detail = detailOf();
        // Big on screen: where the surfaces in front hide a good part of
        // it, the rasteriser need not go.
        OcclusionMap::CellRect open, all;
        if (it.radius * f.pixelsPerUnit / std::max(it.depth, 1e-3f) >= kOccluderPixels && openCells(k, it, open, all) &&
            !open.empty() && open.area() < all.area() * kScissorBelowShare) {
          scissored.push_back({&it, detail, pattern, open});
          continue;
        }
        lists[detail][pattern].push_back(&it);
      }
    }
    // Near first, so the depth test rejects hidden pixels before shading.
    auto nearFirst = [](const Sortable* a, const Sortable* b) { return a->drawDepth < b->drawDepth; };
    auto& batches = f.batches[k];
    for (int l = 0; l <= kMirroredList; ++l)
      for (int pt = 0; pt < kPatterns; ++pt) {
        auto& batch = lists[l][pt];
        if (batch.empty()) continue;
        std::sort(batch.begin(), batch.end(), nearFirst);
        const int detail = l == kMirroredList ? 0 : l;
        for (size_t i = 0; i < batch.size(); ++i) {
          if (i == 0 || batch[i]->slice != batch[i - 1]->slice)
            batches.push_back({detail, buffer.size() + i, 0, l == kMirroredList, pt, batch[i]->drawDepth, batch[i]->slice});
          ++batches.back().count;
        }
        for (auto* p : batch) pushInstance(p->gpu, detail == 2);
        f.stats.instances += static_cast<int>(batch.size());
        f.stats.triangles += static_cast<int>(batch.size()) * meshes[k].lod[detail].indexCount / 3;
      }
    for (const Scissored& sc : scissored) {
      batches.push_back({sc.detail, buffer.size(), 1, false, sc.pattern, sc.it->drawDepth, sc.it->slice, sc.open});
      pushInstance(sc.it->gpu, sc.detail == 2);
      f.stats.instances += 1;
      f.stats.triangles += meshes[k].lod[sc.detail].indexCount / 3;
    }
    for (auto* p : clear) {
      f.transparents.push_back({k, buffer.size(), p->depth, p->pattern, p->detail});
      pushInstance(p->gpu, p->detail == 2);
      f.stats.triangles += meshes[k].lod[p->detail].indexCount / 3;
    }
    f.stats.instances += static_cast<int>(clear.size());
    // Small casters (in shadow map texels) cast the same soft shadow with
    // the coarsest mesh, and a software rasteriser pays for each triangle.
    // The mirrored ones wind their triangles the other way round. Casters
    // of each kind go coarsest first.
    const float coarseRadius = kShadowCoarseBelowTexels * f.texelWorld;
    auto arrange = [&](std::vector<Sortable*>& casters, CasterRuns& runs) {
      runs.first = buffer.size();
      const auto all = casters.begin(), end = casters.end();
      const auto detailed = std::stable_partition(all, end, [&](const Sortable* p) { return p->radius < coarseRadius; });
      auto plain = [](const Sortable* p) { return !p->mirrored; };
      const auto coarseMirrored = std::stable_partition(all, detailed, plain);
      const auto detailedMirrored = std::stable_partition(detailed, end, plain);
      runs.count = {static_cast<size_t>(coarseMirrored - all), static_cast<size_t>(detailed - coarseMirrored),
                    static_cast<size_t>(detailedMirrored - detailed), static_cast<size_t>(end - detailedMirrored)};
      const size_t coarse = runs.count[0] + runs.count[1];
      for (size_t i = 0; i < casters.size(); ++i) pushInstance(casters[i]->gpu, i < coarse);
    };
    arrange(stillCasters, f.stillRuns[k]);
    arrange(movingCasters, f.movingRuns[k]);
    f.anyStill |= !stillCasters.empty();
    f.anyMoving |= !movingCasters.empty();
    f.stats.shadowCasters += static_cast<int>(stillCasters.size() + movingCasters.size());
    if (!buffer.empty() || meshes[k].capacity == 0) upload(meshes[k], buffer);
  }

  // What the still casters' map holds: each of them, by key and placement.
  for (const FrameState::StillNow& n : f.stillNow) {
    f.stillKey = hashBytes(f.stillKey, &n.key, sizeof n.key);
    f.stillKey = hashBytes(f.stillKey, &n.entry.hash, sizeof n.entry.hash);
  }
}

}  // namespace engine::front
