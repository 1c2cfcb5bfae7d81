#pragma once

// Content forms of the field kinds that only content has, beside the plain value forms of
// field_json.h (same FieldJson<M> trait, so a std::vector<Ref<T>> reads each element through the
// reader here):
//
//   Ref<T>            {"ref": "Steps/Drag", "component": "Sequence", "index": 0} or null; the path is
//                     from the root of the tree being read ("" = the root); in a scene file a path
//                     starting with "/" names a scene root first ("/Canvas/Button"); the form is in
//                     engine/core/field_json.h, read through field_json_detail::ReadObjectRef here
//   AssetRef<T>       {"asset": "sprites/apple"} or null; the asset is loaded with the tree
//   SceneEvent        [{"target": REF, "method": "SetActive", "arg": true}, ...]; the form is in
//                     engine/events/scene_event.h, read through ReadSceneEvent here
//
// References resolve against the tree in the current ContentReadScope, which the loader opens once
// the whole tree has been built; outside one (a save file, a sheet row) they are an error.
//
// A type that registers an asset field includes this header; without it the field does not compile.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/assets.h"
#include "engine/core/field_json.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/events/scene_event.h"
#include "engine/scene/game_object.h"

namespace engine {

// Children by name, made once per parent the first time a reference passes through it and kept for
// one build: a build resolves every reference of its tree, and a search of a wide parent's children
// for each one made a level of N copied objects cost N^2. The tree does not change while its
// references are read; a hit is still checked, and a miss falls back to the search.
class ChildNameIndex {
 public:
  // As Transform::Find: the first child of each name along "a/b", inactive ones included.
  Transform* Find(Transform& from, std::string_view path);

 private:
  // A table of children's name hashes and places in the list (open addressing): no copy of any
  // name, and a hit is checked against the child itself, so a renamed one is not found by its old
  // name.
  struct Slot {
    size_t hash = 0;
    uint32_t place = 0;  // the child's index + 1; 0: an empty slot
  };
  struct Names {
    size_t count = 0;  // the length of the children's list the table was made from
    std::vector<Slot> slots;
  };
  Transform* Child(Transform& parent, std::string_view name);
  std::unordered_map<const Transform*, Names> byParent_;
};

// The tree whose references are being read. Scopes nest (a tree may load another through an asset
// reference); the innermost one is current.
class ContentReadScope {
 public:
  // `root`: the tree's root (null for data assets, which have no tree); `sceneRoots`: the roots of
  // the scene file being read, for "/" paths; `names`: the build's index of child names (null: a
  // plain search for each reference).
  ContentReadScope(GameObject* root, const std::vector<GameObject*>* sceneRoots = nullptr,
                   ChildNameIndex* names = nullptr);
  ~ContentReadScope();
  ContentReadScope(const ContentReadScope&) = delete;
  ContentReadScope& operator=(const ContentReadScope&) = delete;

  static ContentReadScope* Current();

  // Resolves a reference value to an object or component (null for JSON null).
  bool Resolve(const nlohmann::json& in, Object*& out, JsonFieldContext& ctx) const;
  // The same from the reference's parts, already taken from it (`component`, `index` may be null).
  bool Resolve(const std::string& path, const nlohmann::json* component, const nlohmann::json* index,
               Object*& out, JsonFieldContext& ctx) const;

 private:
  GameObject* root_;
  const std::vector<GameObject*>* sceneRoots_;
  ChildNameIndex* names_;
  ContentReadScope* previous_;
};

namespace content_detail {

bool ResolveRef(const nlohmann::json& in, Object*& out, JsonFieldContext& ctx);
bool ReadAssetAddress(const nlohmann::json& in, std::string& address, bool& isNull, JsonFieldContext& ctx);

}  // namespace content_detail

template <typename T>
struct FieldJson<AssetRef<T>> {
  static bool Write(const AssetRef<T>& v, nlohmann::json& out, JsonFieldContext&) {
    if (v.address().empty())
      out = nullptr;
    else
      out = nlohmann::json{{"asset", v.address()}};
    return true;
  }
  static bool Read(const nlohmann::json& in, AssetRef<T>& out, JsonFieldContext& ctx) {
    std::string address;
    bool isNull = false;
    if (!content_detail::ReadAssetAddress(in, address, isNull, ctx)) return false;
    if (isNull) {
      out.Reset();
      return true;
    }
    std::string error;
    std::shared_ptr<T> asset = Assets::LoadNow<T>(address, error);
    if (!asset) return ctx.Fail("asset \"" + address + "\": " + error);
    out = AssetRef<T>(address, std::move(asset));
    return true;
  }
};

}  // namespace engine
