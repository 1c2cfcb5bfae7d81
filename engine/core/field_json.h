#pragma once

// JSON forms of field values, one FieldJson<M> per value type, chosen when a field is registered:
//
//   bool, int, int64, float, double, std::string   JSON booleans, numbers, strings
//   enums                                          their underlying integer
//   std::vector<M>                                 array
//   std::map<std::string, M>                       object keyed by the map key
//   Vector2/3/4, Quaternion, Color, Rect           arrays of numbers; nlohmann::json: any JSON, kept
//   registered records                             object of their registered fields (bases first)
//
// Non-finite floats are written as the strings "nan", "inf" and "-inf" (JSON has no such numbers)
// and read back from them, so every value that can be written can be read. References, asset
// references and scene events have their forms in engine/content/content_fields.h; other value types
// specialise FieldJson next to their own definition (see framework::ClassTypeReference).

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/math/color.h"
#include "engine/math/layer_mask.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/text/utf8.h"

namespace engine {

namespace field_json_detail {

inline const char* KindName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

inline bool Expected(JsonFieldContext& ctx, const char* what, const nlohmann::json& found) {
  return ctx.Fail(std::string("expected ") + what + ", found " + KindName(found));
}

// The JSON writer refuses text that is not UTF-8; checking here names the field instead.
inline bool IsUtf8(std::string_view s) { return utf8::IsValid(s); }

template <typename I>
bool ReadInteger(const nlohmann::json& in, I& out, JsonFieldContext& ctx) {
  using L = std::numeric_limits<I>;
  if (in.is_number_unsigned()) {
    uint64_t v = in.get<uint64_t>();
    if (v > static_cast<uint64_t>(L::max())) return ctx.Fail("integer " + in.dump() + " is out of range");
    out = static_cast<I>(v);
    return true;
  }
  if (in.is_number_integer()) {
    int64_t v = in.get<int64_t>();
    if (v < static_cast<int64_t>(L::min()) ||
        (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(L::max())))
      return ctx.Fail("integer " + in.dump() + " is out of range");
    out = static_cast<I>(v);
    return true;
  }
  if (in.is_number_float()) {
    // 3.0 written by another tool is still an integer; 3.5 is not.
    double d = in.get<double>();
    if (std::isfinite(d) && std::trunc(d) == d && d >= static_cast<double>(L::min()) &&
        d <= static_cast<double>(L::max())) {
      out = static_cast<I>(d);
      return true;
    }
    return ctx.Fail("expected an integer, found " + in.dump());
  }
  return Expected(ctx, "an integer", in);
}

template <typename F>
void WriteFloat(F v, nlohmann::json& out) {
  if (std::isnan(v))
    out = "nan";
  else if (std::isinf(v))
    out = v > 0 ? "inf" : "-inf";
  else
    out = static_cast<double>(v);
}

template <typename F>
bool ReadFloat(const nlohmann::json& in, F& out, JsonFieldContext& ctx) {
  if (in.is_string()) {
    const auto& s = in.get_ref<const std::string&>();
    if (s == "nan")
      out = std::numeric_limits<F>::quiet_NaN();
    else if (s == "inf")
      out = std::numeric_limits<F>::infinity();
    else if (s == "-inf")
      out = -std::numeric_limits<F>::infinity();
    else
      return Expected(ctx, "a number", in);
    return true;
  }
  if (!in.is_number()) return Expected(ctx, "a number", in);
  double d = in.get<double>();
  if constexpr (std::is_same_v<F, float>) {
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
      return ctx.Fail("number " + in.dump() + " is out of range for a float");
  }
  out = static_cast<F>(d);
  return true;
}

}  // namespace field_json_detail

template <typename T>
class AssetRef;
class SceneEventBase;

namespace field_json_detail {

template <typename M>
struct IsHandle : std::false_type {};
template <typename T>
struct IsHandle<Ref<T>> : std::true_type {};
template <typename T>
struct IsHandle<AssetRef<T>> : std::true_type {};

// Registered records take the record form; handles and scene events have forms of their own (in
// content_fields.h), so without that header their fields fail to compile instead of reading wrong.
template <typename M>
inline constexpr bool IsRecordForm =
    registry_detail::MayBeRecord<M> && !IsHandle<M>::value && !std::is_base_of_v<SceneEventBase, M>;

}  // namespace field_json_detail

// Records: any class type registered with its fields.
template <typename M>
struct FieldJson<M, std::enable_if_t<field_json_detail::IsRecordForm<M>>> {
  static bool Write(const M& value, nlohmann::json& out, JsonFieldContext& ctx);
  static bool Read(const nlohmann::json& in, M& out, JsonFieldContext& ctx);
};

template <>
struct FieldJson<bool> {
  static bool Write(const bool& v, nlohmann::json& out, JsonFieldContext&) {
    out = v;
    return true;
  }
  static bool Read(const nlohmann::json& in, bool& out, JsonFieldContext& ctx) {
    if (!in.is_boolean()) return field_json_detail::Expected(ctx, "a boolean", in);
    out = in.get<bool>();
    return true;
  }
};

// Integers of every width (int, int64_t, ...), bool excluded above.
template <typename I>
struct FieldJson<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static bool Write(const I& v, nlohmann::json& out, JsonFieldContext&) {
    out = v;
    return true;
  }
  static bool Read(const nlohmann::json& in, I& out, JsonFieldContext& ctx) {
    return field_json_detail::ReadInteger(in, out, ctx);
  }
};

template <typename F>
struct FieldJson<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static bool Write(const F& v, nlohmann::json& out, JsonFieldContext&) {
    field_json_detail::WriteFloat(v, out);
    return true;
  }
  static bool Read(const nlohmann::json& in, F& out, JsonFieldContext& ctx) {
    return field_json_detail::ReadFloat(in, out, ctx);
  }
};

template <typename E>
struct FieldJson<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static bool Write(const E& v, nlohmann::json& out, JsonFieldContext&) {
    out = static_cast<U>(v);
    return true;
  }
  static bool Read(const nlohmann::json& in, E& out, JsonFieldContext& ctx) {
    U u{};
    if (!field_json_detail::ReadInteger(in, u, ctx)) return false;
    out = static_cast<E>(u);
    return true;
  }
};

template <>
struct FieldJson<std::string> {
  static bool Write(const std::string& v, nlohmann::json& out, JsonFieldContext& ctx) {
    if (!field_json_detail::IsUtf8(v)) return ctx.Fail("text is not valid UTF-8");
    out = v;
    return true;
  }
  static bool Read(const nlohmann::json& in, std::string& out, JsonFieldContext& ctx) {
    if (!in.is_string()) return field_json_detail::Expected(ctx, "a string", in);
    out = in.get<std::string>();
    return true;
  }
};

template <typename M>
struct FieldJson<std::vector<M>> {
  static bool Write(const std::vector<M>& v, nlohmann::json& out, JsonFieldContext& ctx) {
    out = nlohmann::json::array();
    for (size_t i = 0; i < v.size(); ++i) {
      nlohmann::json item;
      if (!FieldJson<M>::Write(v[i], item, ctx)) return ctx.Nest("[" + std::to_string(i) + "]");
      out.push_back(std::move(item));
    }
    return true;
  }
  static bool Read(const nlohmann::json& in, std::vector<M>& out, JsonFieldContext& ctx) {
    if (!in.is_array()) return field_json_detail::Expected(ctx, "an array", in);
    std::vector<M> result;
    result.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      M item{};
      if (!FieldJson<M>::Read(in[i], item, ctx)) return ctx.Nest("[" + std::to_string(i) + "]");
      result.push_back(std::move(item));
    }
    out = std::move(result);
    return true;
  }
};

template <typename M>
struct FieldJson<std::map<std::string, M>> {
  static bool Write(const std::map<std::string, M>& v, nlohmann::json& out, JsonFieldContext& ctx) {
    out = nlohmann::json::object();
    for (const auto& [key, value] : v) {
      if (!field_json_detail::IsUtf8(key)) return ctx.Fail("map key is not valid UTF-8");
      nlohmann::json item;
      if (!FieldJson<M>::Write(value, item, ctx)) return ctx.Nest("[\"" + key + "\"]");
      out[key] = std::move(item);
    }
    return true;
  }
  static bool Read(const nlohmann::json& in, std::map<std::string, M>& out, JsonFieldContext& ctx) {
    if (!in.is_object()) return field_json_detail::Expected(ctx, "an object", in);
    std::map<std::string, M> result;
    for (const auto& [key, value] : in.items()) {
      M item{};
      if (!FieldJson<M>::Read(value, item, ctx)) return ctx.Nest("[\"" + key + "\"]");
      result.emplace(key, std::move(item));
    }
    out = std::move(result);
    return true;
  }
};

// Integer-keyed maps: an object keyed by the keys' decimal text ({"3": 2}).
template <typename M>
struct FieldJson<std::map<int, M>> {
  static bool Write(const std::map<int, M>& v, nlohmann::json& out, JsonFieldContext& ctx) {
    out = nlohmann::json::object();
    for (const auto& [key, value] : v) {
      nlohmann::json item;
      if (!FieldJson<M>::Write(value, item, ctx)) return ctx.Nest("[" + std::to_string(key) + "]");
      out[std::to_string(key)] = std::move(item);
    }
    return true;
  }
  static bool Read(const nlohmann::json& in, std::map<int, M>& out, JsonFieldContext& ctx) {
    if (!in.is_object()) return field_json_detail::Expected(ctx, "an object", in);
    std::map<int, M> result;
    for (const auto& [key, value] : in.items()) {
      int k = 0;
      const char* end = key.data() + key.size();
      auto [stop, ec] = std::from_chars(key.data(), end, k);
      if (key.empty() || ec != std::errc() || stop != end) {
        ctx.Fail("the key is not a whole number");
        return ctx.Nest("[\"" + key + "\"]");
      }
      M item{};
      if (!FieldJson<M>::Read(value, item, ctx)) return ctx.Nest("[\"" + key + "\"]");
      result.emplace(k, std::move(item));
    }
    out = std::move(result);
    return true;
  }
};

// A shared value that may be absent: null, or the value's own form.
template <typename M>
struct FieldJson<std::shared_ptr<M>> {
  static bool Write(const std::shared_ptr<M>& v, nlohmann::json& out, JsonFieldContext& ctx) {
    if (v == nullptr) {
      out = nullptr;
      return true;
    }
    return FieldJson<M>::Write(*v, out, ctx);
  }
  static bool Read(const nlohmann::json& in, std::shared_ptr<M>& out, JsonFieldContext& ctx) {
    if (in.is_null()) {
      out = nullptr;
      return true;
    }
    auto value = std::make_shared<M>();
    if (!FieldJson<M>::Read(in, *value, ctx)) return false;
    out = std::move(value);
    return true;
  }
};

namespace field_json_detail {

bool ReadFloats(const nlohmann::json& in, float* out, size_t minCount, size_t maxCount, JsonFieldContext& ctx);
void WriteFloats(const float* in, size_t count, nlohmann::json& out);

}  // namespace field_json_detail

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
      field_json_detail::WriteFloats(f, maxCount, out);                              \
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

// A layer mask as the integer of its bits (-1: every layer).
template <>
struct FieldJson<LayerMask> {
  static bool Write(const LayerMask& v, nlohmann::json& out, JsonFieldContext&) {
    out = v.value;
    return true;
  }
  static bool Read(const nlohmann::json& in, LayerMask& out, JsonFieldContext& ctx) {
    return field_json_detail::ReadInteger(in, out.value, ctx);
  }
};
#undef ENGINE_CONTENT_FLOATS_JSON

namespace field_json_detail {

// Reads an object reference of the content tree being read (defined with the content reader,
// engine/content/content_fields.cpp): the object or component it names, or for a path alone the
// object's first component that `accepts` takes; null for JSON null.
bool ReadObjectRef(const nlohmann::json& in, Object*& out, bool (*accepts)(const Object*),
                   const std::type_info& wanted, JsonFieldContext& ctx);

}  // namespace field_json_detail

template <typename T>
struct FieldJson<Ref<T>> {
  static bool Write(const Ref<T>&, nlohmann::json&, JsonFieldContext& ctx) {
    return ctx.Fail("object references are written only by content tools");
  }
  static bool Read(const nlohmann::json& in, Ref<T>& out, JsonFieldContext& ctx) {
    Object* o = nullptr;
    if (!field_json_detail::ReadObjectRef(
            in, o, [](const Object* c) { return dynamic_cast<const T*>(c) != nullptr; }, typeid(T), ctx))
      return false;
    out = o != nullptr ? dynamic_cast<T*>(o) : nullptr;
    return true;
  }
};

// The registered fields of a record, bases first. `self` addresses the record as `type`; for a
// scene object pass it as `asObject` too, so base parts are found through the type's casts (a plain
// record's registered base must be its first base).
bool WriteRecordJson(const TypeInfo& type, const void* self, const Object* asObject, nlohmann::json& out,
                     JsonFieldContext& ctx);
// Fields absent from `in` keep their values; unknown names fail when the context asks for it.
bool ReadRecordJson(const TypeInfo& type, const nlohmann::json& in, void* self, Object* asObject,
                    JsonFieldContext& ctx);

namespace field_json_detail {

inline void* FieldOwner(const TypeInfo& type, const TypeInfo* owner, void* self, Object* asObject) {
  if (owner == &type || asObject == nullptr) return self;
  return owner->Cast(asObject);
}

}  // namespace field_json_detail

inline bool WriteRecordJson(const TypeInfo& type, const void* self, const Object* asObject,
                            nlohmann::json& out, JsonFieldContext& ctx) {
  out = nlohmann::json::object();
  for (auto [owner, field] : type.AllFields()) {
    void* base =
        field_json_detail::FieldOwner(type, owner, const_cast<void*>(self), const_cast<Object*>(asObject));
    if (base == nullptr) continue;
    nlohmann::json value;
    if (!field->write(field->address(base), value, ctx)) return ctx.Nest(field->name);
    out[field->name] = std::move(value);
  }
  return true;
}

inline bool ReadRecordJson(const TypeInfo& type, const nlohmann::json& in, void* self, Object* asObject,
                           JsonFieldContext& ctx) {
  if (!in.is_object())
    return field_json_detail::Expected(ctx, ("an object for " + type.fullName()).c_str(), in);
  if (ctx.rejectUnknownFields) {
    for (const auto& [key, value] : in.items())
      if (type.FindField(key) == nullptr) {
        ctx.Fail("unknown field of " + type.fullName());
        return ctx.Nest(key);
      }
  } else if (ctx.unknownFields != nullptr) {
    for (const auto& [key, value] : in.items())
      if (type.FindField(key) == nullptr) ctx.unknownFields->push_back(type.name() + "." + key);
  }
  for (auto [owner, field] : type.AllFields()) {
    auto it = in.find(field->name);
    if (it == in.end()) continue;
    void* base = field_json_detail::FieldOwner(type, owner, self, asObject);
    if (base == nullptr) continue;
    if (!field->read(*it, field->address(base), ctx)) return ctx.Nest(field->name);
  }
  return true;
}

template <typename M>
bool FieldJson<M, std::enable_if_t<field_json_detail::IsRecordForm<M>>>::Write(const M& value, nlohmann::json& out, JsonFieldContext& ctx) {
  const TypeInfo& type = TypeOf<M>();
  if (!type.registered()) return ctx.Fail("type " + type.fullName() + " is not registered");
  const Object* asObject = nullptr;
  if constexpr (std::is_base_of_v<Object, M>) asObject = &value;
  return WriteRecordJson(type, &value, asObject, out, ctx);
}

template <typename M>
bool FieldJson<M, std::enable_if_t<field_json_detail::IsRecordForm<M>>>::Read(const nlohmann::json& in, M& out, JsonFieldContext& ctx) {
  const TypeInfo& type = TypeOf<M>();
  if (!type.registered()) return ctx.Fail("type " + type.fullName() + " is not registered");
  Object* asObject = nullptr;
  if constexpr (std::is_base_of_v<Object, M>) asObject = &out;
  return ReadRecordJson(type, in, &out, asObject, ctx);
}

}  // namespace engine

