// A mesh given in a scene file: read as written, each copy of the object
// editing a mesh of its own, and a mesh that does not hang together refused
// where it is written.
#include <gtest/gtest.h>

#include "engine/media/mesh_filter.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_file.h"

using namespace engine;

namespace {

// Loads small meshes written as JSON through the scene loader and checks what the MeshFilter then
// holds, or which error the loader raises. meshJson wraps a mesh text in a scene of one object
// with one component, so the mesh has a fixed place in the document and the error paths can be
// spelled out. loadError turns a refused load into its message, which the table of broken meshes
// compares with the expected start.
std::string meshJson(const std::string& mesh) {
  return R"({"objects": [{"name": "shell", "components": [{"type": "MeshFilter", "mesh": )" + mesh + "}]}]}";
}

// A unit square in the plane y = 0, cut from corner 0 to corner 2. Each triangle is a sub-mesh of
// its own, which gives two index lists and a triangle count of 2.
const char* kQuad =
    R"({"vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1], [0, 0, 1]], "normals": [[0, 1, 0], [0, 1, 0], [0, 1, 0], [0, 1, 0]],
        "uv": [[0, 0], [1, 0], [1, 1], [0, 1]], "subMeshes": [[0, 2, 1], [0, 3, 2]]})";

// An empty result means that the load went through, and that fails the caller's comparison. Only
// ContentError is caught; a JSON parse error would leave the function.
std::string loadError(const std::string& text) {
  Runtime rt;
  Scene s(&rt, "bad");
  try {
    loadSceneJsonInto(s, nlohmann::json::parse(text), "bad.json", rt.assets());
  } catch (const ContentError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(MediaMeshFilter, ReadsTheMeshAndEachCopyEditsItsOwn) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  loadSceneJsonInto(s, nlohmann::json::parse(meshJson(kQuad)), "quad.json", rt.assets());
  GameObject& shell = s.find("shell");
  auto mesh = shell.component<MeshFilter>().sharedMesh();
  ASSERT_EQ(mesh->vertices.size(), 4u);
  EXPECT_EQ(mesh->vertices[2], glm::vec3(1, 0, 1));
  EXPECT_EQ(mesh->uv[3], glm::vec2(0, 1));
  ASSERT_EQ(mesh->subMeshes.size(), 2u);
  EXPECT_EQ(mesh->subMeshes[1], (std::vector<uint32_t>{0, 3, 2}));
  EXPECT_EQ(mesh->triangleCount(), 2u);
  EXPECT_EQ(shell.component<MeshFilter>().sharedMesh(), mesh);  // the same one every time

  // Edited before the copy is made: a copy taken from the edited mesh would show -1 in y here
  // instead of 1.
  mesh->normals[0] = glm::vec3(0, -1, 0);
  GameObject& copy = s.instantiate(shell);
  auto copied = copy.component<MeshFilter>().sharedMesh();
  EXPECT_NE(copied, mesh);
  EXPECT_EQ(copied->normals[0], glm::vec3(0, 1, 0));  // as the scene gave it
}

TEST(MediaMeshFilter, AMeshThatDoesNotHangTogetherIsRefusedWhereItIsWritten) {
  const std::string at = "bad.json: /objects/0/components/0/mesh/";
  struct Case {
    const char* mesh;
    std::string message;
  } cases[] = {
      {R"({"vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1]], "normals": [[0, 1, 0], [0, 1, 0], [0, 1, 0]], "subMeshes": [[0, 1, 3]]})",
       at + "subMeshes/0/2: index 3 past the 3 vertices"},
      {R"({"vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1]], "normals": [[0, 1, 0], [0, 1, 0], [0, 1, 0]], "subMeshes": [[0, 1, 2, 0]]})",
       at + "subMeshes/0: 4 indices are no whole number of triangles"},
      {R"({"vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1]], "normals": [[0, 1, 0]], "subMeshes": [[0, 1, 2]]})",
       at + "normals: 1 normals for 3 vertices"},
      {R"({"vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1]], "subMeshes": [[0, 1, 2]]})", at + "normals: a mesh needs one normal per vertex"},
      {R"({"vertices": [[0, 0, 0]], "normals": [[0, 1, 0]], "uv": [[0, 0], [1, 1]], "subMeshes": []})", at + "uv: 2 uv pairs for 1 vertices"},
      {R"({"vertices": [[0, 0, 0]], "normals": [[0, 1, 0]], "subMeshes": [[-1, 0, 0]]})", at + "subMeshes/0/0: "},
      {R"({"vertices": [[0, 0, 0]], "normals": [[0, 1, 0]], "faces": []})", at + "faces: unknown key \"faces\" of a mesh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh);
    const std::string e = loadError(meshJson(c.mesh));
    // Only the start is compared, so the case ending in "subMeshes/0/0: " pins the path and leaves
    // the wording after it free.
    EXPECT_EQ(e.substr(0, c.message.size()), c.message) << e;
  }
}
