/*
 * Turns scene and prefab JSON into GameObject trees and copies such trees. Each load uses one
 * Builder, which builds objects recursively, starting from a clone where a prefab is named, and
 * resolves references in a single pass once the whole file is built. Scene trees are handed to the
 * Scene only after that pass, with their lifecycle deferred, while a prefab tree goes back to the
 * caller. One LoadContext runs through all the steps of a load, tracking the current place in the
 * JSON for error messages and the references still to be resolved.
 */
#include "engine/scene/scene_file.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "engine/scene/assets.h"
#include "engine/scene/codec.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace engine {

using nlohmann::json;

// Building trees outside any scene needs the object's private parts.
class ObjectAccess {
 public:
  // The back pointer is set first, because the child pointer is empty once it has been moved into
  // the parent's list.
  static void addChild(GameObject& parent, std::unique_ptr<GameObject> child) {
    child->parent_ = &parent;
    parent.children_.push_back(std::move(child));
  }
  // Writes the bare flag, so no activation callback runs on a tree that is still being put
  // together.
  static void setActiveFlag(GameObject& o, bool on) { o.activeSelf_ = on; }
  // All three parts are stored before the single change notice, so nothing reacts to a
  // half-written transform.
  static void setTransform(GameObject& o, const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
    o.localPos_ = p;
    o.localRot_ = r;
    o.localScale_ = s;
    o.localChanged();
  }
};

namespace {

// Matches keys such as "//note" as well as the exact key "comment"; their values are skipped
// unread.
bool isComment(const std::string& key) { return key.rfind("//", 0) == 0 || key == "comment"; }

constexpr int kMaxObjectDepth = 256;

// Counts levels, not edges: an object without children has height 1, and one with a single child
// has height 2.
int treeHeight(const GameObject& o) {
  int below = 0;
  for (size_t i = 0; i < o.childCount(); ++i) below = std::max(below, treeHeight(o.child(i)));
  return below + 1;
}

// Used for one file: build runs for each top-level object, then resolve once. The id table spans
// all those calls, so ids must be unique across the file, not just within one tree.
class Builder {
 public:
  Builder(LoadContext& ctx, Assets& assets) : ctx_(ctx), assets_(assets) {}

  // Precedence runs from weak to strong: the prefab's values, then this object's own keys, then
  // the "set" patches.
  std::unique_ptr<GameObject> build(const json& j) {
    if (!j.is_object()) ctx_.fail("expected an object");
    // Building, copying and freeing a tree all recurse down it: a file nested
    // deeper than any level needs is refused before it can use up the stack.
    if (depth_ >= kMaxObjectDepth)
      ctx_.fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    // The destructor gives the level back on every exit, including an exception, so siblings start
    // from the same depth.
    struct Deeper {
      int& d;
      explicit Deeper(int& x) : d(++x) {}
      ~Deeper() { --d; }
    } deeper{depth_};
    std::unique_ptr<GameObject> o;
    // Handled before the key loop, because the other keys have to land on the clone; nlohmann's
    // default object iterates in sorted order, which would put "name" and "position" ahead of
    // "prefab".
    if (j.contains("prefab")) {
      LoadContext::Segment s(ctx_, "prefab");
      if (!j["prefab"].is_string()) ctx_.fail("expected a prefab name");
      GameObject* tmpl = nullptr;
      try {
        tmpl = &assets_.prefab(j["prefab"].get<std::string>());
      } catch (const ContentError& e) {
        ctx_.fail(std::string("cannot use prefab: ") + e.what());
      }
      // A prefab's own tree counts towards the depth of the place it is used.
      if (depth_ - 1 + treeHeight(*tmpl) > kMaxObjectDepth)
        ctx_.fail("prefab \"" + j["prefab"].get<std::string>() + "\" nests objects deeper than " +
                  std::to_string(kMaxObjectDepth) + " levels here");
      // The clone's root takes the level already counted for this object, hence the minus one
      // above: at depth 250 a template of height 7 gives 249 + 7 = 256 and fits, while height 8 is
      // refused.
      o = cloneTree(*tmpl);
    } else {
      o = std::make_unique<GameObject>("GameObject");
    }
    // Seeded from the object, so a transform key the file leaves out keeps the prefab's value
    // instead of falling back to a default.
    glm::vec3 pos = o->localPosition(), scale = o->localScale();
    glm::quat rot = o->localRotation();
    for (auto& [key, val] : j.items()) {
      if (isComment(key)) continue;
      LoadContext::Segment seg(ctx_, key);
      try {
        readKey(o.get(), key, val, pos, rot, scale);
      } catch (const nlohmann::json::exception& e) {
        // Any value nlohmann refuses is named by file and place like our own errors.
        ctx_.fail(e.what());
      }
    }
    ObjectAccess::setTransform(*o, pos, rot, scale);
    // Patches come last so that their paths can reach children listed in this file as well as
    // those that came with the prefab.
    if (j.contains("set")) {
      LoadContext::Segment seg(ctx_, "set");
      const json& patches = j["set"];
      if (!patches.is_array()) ctx_.fail("expected an array");
      for (size_t i = 0; i < patches.size(); ++i) {
        LoadContext::Segment s2(ctx_, i);
        try {
          patch(*o, patches[i]);
        } catch (const nlohmann::json::exception& e) {
          ctx_.fail(e.what());
        }
      }
    }
    return o;
  }

 private:
  // Keys compare as views, length first: every key of every object of every
  // scene load runs down this chain.
  void readKey(GameObject* o, const std::string& keyText, const json& val, glm::vec3& pos, glm::quat& rot,
               glm::vec3& scale) {
      const std::string_view key = keyText;
      if (key == "name") {
        std::string n;
        Codec<std::string>::read(val, n, ctx_);
        o->setName(n);
      } else if (key == "tag") {
        std::string t;
        Codec<std::string>::read(val, t, ctx_);
        o->setTag(t);
      } else if (key == "active") {
        bool a;
        Codec<bool>::read(val, a, ctx_);
        ObjectAccess::setActiveFlag(*o, a);
      } else if (key == "id") {
        std::string id;
        Codec<std::string>::read(val, id, ctx_);
        // Only ids written in this file are entered here. A prefab is loaded by a Builder of its
        // own, so "#id" cannot reach an object inside a cloned prefab.
        if (ids_.count(id)) ctx_.fail("duplicate id \"" + id + "\"");
        ids_[id] = o;
      } else if (key == "position") {
        Codec<glm::vec3>::read(val, pos, ctx_);
      } else if (key == "rotation") {
        Codec<glm::quat>::read(val, rot, ctx_);
      } else if (key == "scale") {
        // A single number scales uniformly: 2 becomes (2, 2, 2).
        if (val.is_number()) {
          scale = glm::vec3(numberAs<float>(val, ctx_));
        } else {
          Codec<glm::vec3>::read(val, scale, ctx_);
        }
      } else if (key == "components") {
        if (!val.is_array()) ctx_.fail("expected an array");
        for (size_t i = 0; i < val.size(); ++i) {
          LoadContext::Segment s2(ctx_, i);
          // Appends to whatever the prefab brought along; changing a component that is already
          // there is the job of "set".
          addComponent(*o, val[i]);
        }
      } else if (key == "children") {
        if (!val.is_array()) ctx_.fail("expected an array");
        for (size_t i = 0; i < val.size(); ++i) {
          LoadContext::Segment s2(ctx_, i);
          // Recurses through build, so children may themselves be prefabs. They are placed after
          // the children the prefab already had.
          ObjectAccess::addChild(*o, build(val[i]));
        }
      } else if (key == "set") {
        // applied below, once the children exist
      } else if (key == "prefab") {
      } else {
        ctx_.fail("unknown key \"" + keyText + "\"");
      }
  }

 public:
  // Must run after every top-level object is built, since a reference may name an object that
  // comes later in the file. Paths are searched from the given list, so it must still own its
  // trees.
  void resolve(const std::vector<std::unique_ptr<GameObject>>& top) {
    ctx_.resolveAll([&](const std::string& ref) -> GameObject* {
      if (ref.rfind("#", 0) == 0) {
        auto it = ids_.find(ref.substr(1));
        return it == ids_.end() ? nullptr : it->second;
      }
      // Yields the template itself, not a copy: "prefab:Coin" drops its first 7 characters and
      // looks up "Coin".
      if (ref.rfind("prefab:", 0) == 0) return &assets_.prefab(ref.substr(7));
      if (ref.rfind("/", 0) == 0) return resolvePathIn(top, ref);
      throw ContentError("a reference is \"/path\", \"#id\" or \"prefab:Name\", not \"" + ref + "\"");
    });
  }

 private:
  const TypeInfo& typeOf(const json& cj) {
    // One look-up of the key: every component of every scene load comes here.
    const auto it = cj.is_object() ? cj.find("type") : cj.end();
    if (!cj.is_object() || it == cj.end() || !it->is_string()) ctx_.fail("a component needs a \"type\"");
    const std::string& type = it->get_ref<const std::string&>();
    const TypeInfo* t = registry().find(type);
    if (!t) {
      LoadContext::Segment s(ctx_, "type");
      ctx_.fail("unknown component type \"" + type + "\"");
    }
    return *t;
  }

  // With allowPath false, "path" is treated like any other field name, so it is refused unless the
  // component type has such a field.
  void applyFields(Component& c, const TypeInfo& t, const json& cj, bool allowPath) {
    for (auto& [key, val] : cj.items()) {
      if (key == "type" || isComment(key) || (allowPath && key == "path")) continue;
      LoadContext::Segment seg(ctx_, key);
      if (key == "enabled") {
        bool e;
        Codec<bool>::read(val, e, ctx_);
        c.setEnabled(e);
        continue;
      }
      const FieldInfo* f = t.findField(key);
      if (!f) ctx_.fail("unknown field \"" + key + "\" of " + t.name);
      f->read(c, val, ctx_);
    }
  }

  void addComponent(GameObject& o, const json& cj) {
    const TypeInfo& t = typeOf(cj);
    auto c = t.create();
    // The component is attached before its fields are read. From here on the object owns it, and
    // the returned reference stands in for the emptied pointer.
    Component& ref = o.addComponent(std::move(c));
    applyFields(ref, t, cj, false);
  }

  // Changes one existing component of the object or of a descendant; it never adds one. A missing
  // or empty path means the object itself.
  void patch(GameObject& root, const json& pj) {
    const TypeInfo& t = typeOf(pj);
    GameObject* target = &root;
    if (pj.contains("path")) {
      LoadContext::Segment s(ctx_, "path");
      if (!pj["path"].is_string()) ctx_.fail("expected a path below the object");
      const std::string p = pj["path"].get<std::string>();
      if (!p.empty()) {
        std::vector<std::unique_ptr<GameObject>> none;
        // Relative path: walk the children by name.
        GameObject* cur = &root;
        std::stringstream ss(p);
        std::string part;
        while (cur && std::getline(ss, part, '/')) {
          // Skipping empty parts makes "/Look/" and "Look" the same path.
          if (part.empty()) continue;
          GameObject* next = nullptr;
          // The first child of that name wins. Names are compared literally, so the "name[1]" form
          // used in references does not select a sibling here.
          for (auto& ch : cur->children())
            if (ch->name() == part) {
              next = ch.get();
              break;
            }
          cur = next;
        }
        if (!cur) ctx_.fail("no child \"" + p + "\"");
        target = cur;
      }
    }
    Component* c = nullptr;
    // Compares registry entries by address and stops at the first match, so a second component of
    // the same type on the object cannot be reached.
    for (auto& comp : target->components())
      if (registry().find(*comp) == &t) {
        c = comp.get();
        break;
      }
    if (!c) ctx_.fail("object has no " + t.name + " to set");
    applyFields(*c, t, pj, true);
  }

  LoadContext& ctx_;
  Assets& assets_;
  // Non-owning. The pointers outlast moves of the owning unique_ptrs, because only the owner
  // changes and the objects stay where they are on the heap.
  std::map<std::string, GameObject*> ids_;
  int depth_ = 0;  // objects being built, outermost first
};

}  // namespace

// Everything is built and resolved in a local list first, so a file refused halfway adds nothing
// to the scene. A top-level "name" is accepted but not applied here.
void loadSceneJsonInto(Scene& scene, const json& j, const std::string& fileName, Assets& assets) {
  LoadContext ctx(fileName, &assets);
  if (!j.is_object()) ctx.fail("a scene file is an object with \"objects\"");
  for (auto& [key, val] : j.items())
    if (key != "objects" && key != "name" && !isComment(key)) {
      LoadContext::Segment s(ctx, key);
      ctx.fail("unknown key \"" + key + "\"");
    }
  if (!j.contains("objects") || !j["objects"].is_array()) ctx.fail("a scene file needs an \"objects\" array");
  Builder b(ctx, assets);
  std::vector<std::unique_ptr<GameObject>> roots;
  {
    LoadContext::Segment s(ctx, "objects");
    for (size_t i = 0; i < j["objects"].size(); ++i) {
      LoadContext::Segment s2(ctx, i);
      roots.push_back(b.build(j["objects"][i]));
    }
  }
  // Has to precede the adopt loop, which empties the pointers in this list that path look-ups walk
  // through.
  b.resolve(roots);
  for (auto& r : roots) scene.adopt(std::move(r), nullptr, true);
}

void loadSceneInto(Scene& scene, const std::filesystem::path& file, Assets& assets) {
  loadSceneJsonInto(scene, *readJsonFileCached(file), file.string(), assets);
}

// The root goes into a one-element list so that paths work as in a scene file: they begin with the
// root's own name, as in "/Coin/Look".
std::unique_ptr<GameObject> loadPrefabJson(const json& j, const std::string& fileName, Assets& assets) {
  LoadContext ctx(fileName, &assets);
  if (!j.is_object() || !j.contains("root")) ctx.fail("a prefab file is an object with a \"root\"");
  for (auto& [key, val] : j.items())
    if (key != "root" && !isComment(key)) {
      LoadContext::Segment s(ctx, key);
      ctx.fail("unknown key \"" + key + "\"");
    }
  Builder b(ctx, assets);
  std::vector<std::unique_ptr<GameObject>> top;
  {
    LoadContext::Segment s(ctx, "root");
    top.push_back(b.build(j["root"]));
  }
  b.resolve(top);
  return std::move(top.front());
}

std::unique_ptr<GameObject> loadPrefab(const std::filesystem::path& file, Assets& assets) {
  return loadPrefabJson(*readJsonFileCached(file), file.string(), assets);
}

namespace {
// Copies parents before children and records each original with its copy. Component references are
// not corrected here, since their targets may not have been copied yet.
std::unique_ptr<GameObject> cloneRec(const GameObject& o, std::unordered_map<const GameObject*, GameObject*>& om,
                                     std::vector<std::pair<const Component*, Component*>>& cm) {
  auto c = std::make_unique<GameObject>(o.name());
  c->setTag(o.tag());
  ObjectAccess::setActiveFlag(*c, o.activeSelf());
  ObjectAccess::setTransform(*c, o.localPosition(), o.localRotation(), o.localScale());
  om[&o] = c.get();
  for (auto& comp : o.components()) {
    auto copy = comp->clone();
    // Taken before the move, as the pair list needs the copy's address after the object has become
    // its owner.
    Component* raw = copy.get();
    c->addComponent(std::move(copy));
    cm.emplace_back(comp.get(), raw);
  }
  for (auto& ch : o.children()) ObjectAccess::addChild(*c, cloneRec(*ch, om, cm));
  return c;
}
}  // namespace

// Works in two passes: copy the whole tree, then redirect references. A field that pointed to a
// child of the original ends up at that child's copy, whichever of the two was copied first.
std::unique_ptr<GameObject> cloneTree(const GameObject& original) {
  std::unordered_map<const GameObject*, GameObject*> om;
  std::vector<std::pair<const Component*, Component*>> cm;
  auto root = cloneRec(original, om, cm);
  std::unordered_map<const Component*, Component*> cmap(cm.begin(), cm.end());
  // Anything not found in the maps is returned unchanged, so null stays null and references to
  // objects outside the tree, such as prefab templates, are kept.
  RemapFn fn{[&](GameObject* g) {
               auto it = om.find(g);
               return it == om.end() ? g : it->second;
             },
             [&](Component* c) {
               auto it = cmap.find(c);
               return it == cmap.end() ? c : it->second;
             }};
  // Walks the pair list rather than the map, so fields are remapped in copying order. Components
  // without a registry entry are passed over and keep the references their clone came with.
  for (auto& [orig, copy] : cm)
    if (const TypeInfo* t = registry().find(*copy))
      for (auto& f : t->fields) f.remap(*copy, fn);
  return root;
}

}  // namespace engine
