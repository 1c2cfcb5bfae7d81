#pragma once

// Content forms of the field kinds that only content has, beside the plain value forms of
// field_json.h (same FieldJson<M> trait, so a std::vector<Ref<T>> reads each element through the
// reader here):
//
//   Ref<T>            {"ref": "Steps/Drag", "component": "Sequence", "index": 0} or null; the path is
//                     from the root of the tree being read ("" = the root); in a scene file a path
//                     starting with "/" names a scene root first ("/Canvas/Button")
//   AssetRef<T>       {"asset": "sprites/apple"} or null; the asset is loaded with the tree
//   SceneEvent        [{"target": REF, "method": "SetActive", "arg": true}, ...]
//   Vector2/3/4, Quaternion, Color, Rect   arrays of numbers; nlohmann::json   any JSON, kept as is
//
// References resolve against the tree in the current ContentReadScope, which the loader opens once
// the whole tree has been built; outside one (a save file, a sheet row) they are an error.
//
// Field types are found at run time through FieldJsonCodecs: the common ones are added by the
// content module; add others next to the component that uses them: ENGINE_FIELD_JSON_REF(MyStep)
// makes Ref<MyStep> and std::vector<Ref<MyStep>> readable; ENGINE_FIELD_JSON(AssetRef<MyData>) for
// an asset field.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/assets.h"
#include "engine/content/field_json.h"
#include "engine/events/scene_event.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/scene/game_object.h"
#include "engine/core/ref.h"

namespace engine {

// The tree whose references are being read. Scopes nest (a tree may load another through an asset
// reference); the innermost one is current.
class ContentReadScope {
 public:
  // `root`: the tree's root (null for data assets, which have no tree); `sceneRoots`: the roots of
  // the scene file being read, for "/" paths.
  ContentReadScope(GameObject* root, const std::vector<GameObject*>* sceneRoots = nullptr);
  ~ContentReadScope();
  ContentReadScope(const ContentReadScope&) = delete;
  ContentReadScope& operator=(const ContentReadScope&) = delete;

  static ContentReadScope* Current();

  // Resolves a reference value to an object or component (null for JSON null).
  bool Resolve(const nlohmann::json& in, Object*& out, JsonFieldContext& ctx) const;

 private:
  GameObject* root_;
  const std::vector<GameObject*>* sceneRoots_;
  ContentReadScope* previous_;
};

namespace content_detail {

bool ResolveRef(const nlohmann::json& in, Object*& out, JsonFieldContext& ctx);
// A component of `go` that the test accepts, first one; null if none.
Component* FindComponent(GameObject* go, bool (*accepts)(Component*));
bool ReadSceneEvent(const nlohmann::json& in, SceneEventBase& out, ArgKind eventArg, JsonFieldContext& ctx);
bool ReadAssetAddress(const nlohmann::json& in, std::string& address, bool& isNull, JsonFieldContext& ctx);
bool ReadFloats(const nlohmann::json& in, float* out, size_t minCount, size_t maxCount,
                JsonFieldContext& ctx);
void WriteFloats(const float* in, size_t count, nlohmann::json& out);

}  // namespace content_detail

template <typename T>
struct FieldJson<Ref<T>> {
  static bool Write(const Ref<T>&, nlohmann::json&, JsonFieldContext& ctx) {
    return ctx.Fail("object references are written only by content tools");
  }
  static bool Read(const nlohmann::json& in, Ref<T>& out, JsonFieldContext& ctx) {
    Object* o = nullptr;
    if (!content_detail::ResolveRef(in, o, ctx)) return false;
    if (o == nullptr) {
      out = nullptr;
      return true;
    }
    T* t = dynamic_cast<T*>(o);
    if (t == nullptr) {
      // A component field may name just the object: its first component of the field's type.
      if (auto* go = dynamic_cast<GameObject*>(o))
        t = dynamic_cast<T*>(
            content_detail::FindComponent(go, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
      if (t == nullptr)
        return ctx.Fail("refers to " + o->GetType().fullName() + " '" + o->name() + "', not a " +
                        TypeRegistry::Demangle(typeid(T).name()));
    }
    out = t;
    return true;
  }
};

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

template <>
struct FieldJson<SceneEvent> {
  static bool Write(const SceneEvent&, nlohmann::json&, JsonFieldContext& ctx) {
    return ctx.Fail("scene events are written only by content tools");
  }
  static bool Read(const nlohmann::json& in, SceneEvent& out, JsonFieldContext& ctx) {
    return content_detail::ReadSceneEvent(in, out, ArgKind::None, ctx);
  }
};

template <typename T>
struct FieldJson<SceneEventOf<T>> {
  static bool Write(const SceneEventOf<T>&, nlohmann::json&, JsonFieldContext& ctx) {
    return ctx.Fail("scene events are written only by content tools");
  }
  static bool Read(const nlohmann::json& in, SceneEventOf<T>& out, JsonFieldContext& ctx) {
    return content_detail::ReadSceneEvent(in, out, SceneEventOf<T>::kArg, ctx);
  }
};

template <>
struct FieldJson<nlohmann::json> {
  static bool Write(const nlohmann::json& v, nlohmann::json& out, JsonFieldContext&) {
    out = v;
    return true;
  }
  static bool Read(const nlohmann::json& in, nlohmann::json& out, JsonFieldContext&) {
    out = in;
    return true;
  }
};

// Math values as arrays: [x, y], [x, y, z] (z may be left out), [x, y, z, w], colours [r, g, b(, a)],
// rectangles [x, y, width, height].
#define ENGINE_CONTENT_FLOATS_JSON(Type, minCount, maxCount, ...)                 \
  template <>                                                                     \
  struct FieldJson<Type> {                                                        \
    static bool Write(const Type& v, nlohmann::json& out, JsonFieldContext&) {    \
      const float f[] = {__VA_ARGS__};                                            \
      content_detail::WriteFloats(f, maxCount, out);                              \
      return true;                                                                \
    }                                                                             \
    static bool Read(const nlohmann::json& in, Type& out, JsonFieldContext& ctx); \
  };
ENGINE_CONTENT_FLOATS_JSON(Vector2, 2, 2, v.x, v.y)
ENGINE_CONTENT_FLOATS_JSON(Vector3, 2, 3, v.x, v.y, v.z)
ENGINE_CONTENT_FLOATS_JSON(Vector4, 4, 4, v.x, v.y, v.z, v.w)
ENGINE_CONTENT_FLOATS_JSON(Quaternion, 4, 4, v.x, v.y, v.z, v.w)
ENGINE_CONTENT_FLOATS_JSON(Color, 3, 4, v.r, v.g, v.b, v.a)
ENGINE_CONTENT_FLOATS_JSON(Rect, 4, 4, v.x, v.y, v.width, v.height)
#undef ENGINE_CONTENT_FLOATS_JSON

}  // namespace engine

// Makes Ref<T> and std::vector<Ref<T>> fields readable from content.
#define ENGINE_FIELD_JSON_REF(T)                                                                  \
  [[maybe_unused]] static const bool ENGINE_REGISTER_CAT(engine_field_json_ref_, __LINE__) = [] { \
    ::engine::FieldJsonCodecs::Add<::engine::Ref<T>>();                                           \
    ::engine::FieldJsonCodecs::Add<std::vector<::engine::Ref<T>>>();                              \
    return true;                                                                                  \
  }()
