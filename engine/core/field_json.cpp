/*
 * Reads the math value types from JSON arrays of numbers and writes float arrays back. Each Read
 * fills a local array of defaults through ReadFloats, which checks the length and every element,
 * and builds the value only on success, so a failed read leaves the target unchanged.
 */
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace field_json_detail {

// Writes only as many floats as the array holds; the rest of `out` keeps the caller's defaults.
// After a failure the elements before the bad one are already written.
bool ReadFloats(const nlohmann::json& in, float* out, size_t minCount, size_t maxCount,
                JsonFieldContext& ctx) {
  if (!in.is_array() || in.size() < minCount || in.size() > maxCount) {
    std::string what = minCount == maxCount ? "an array of " + std::to_string(minCount) + " numbers"
                                            : "an array of " + std::to_string(minCount) + " to " +
                                                  std::to_string(maxCount) + " numbers";
    // A wrong length reports the count instead of the kind: four numbers for a Vector3 give
    // "expected an array of 2 to 3 numbers, found 4".
    if (in.is_array()) return ctx.Fail("expected " + what + ", found " + std::to_string(in.size()));
    return Expected(ctx, what.c_str(), in);
  }
  // The index is added to the error path, so a bad third element is reported under [2].
  for (size_t i = 0; i < in.size(); ++i)
    if (!field_json_detail::ReadFloat(in[i], out[i], ctx)) return ctx.Nest("[" + std::to_string(i) + "]");
  return true;
}

// Non-finite values become strings through WriteFloat, which ReadFloats accepts again.
void WriteFloats(const float* in, size_t count, nlohmann::json& out) {
  out = nlohmann::json::array();
  for (size_t i = 0; i < count; ++i) {
    nlohmann::json v;
    field_json_detail::WriteFloat(in[i], v);
    out.push_back(std::move(v));
  }
}

}  // namespace field_json_detail

bool FieldJson<Vector2>::Read(const nlohmann::json& in, Vector2& out, JsonFieldContext& ctx) {
  float f[2] = {0, 0};
  if (!field_json_detail::ReadFloats(in, f, 2, 2, ctx)) return false;
  out = Vector2(f[0], f[1]);
  return true;
}
// [1, 2] gives (1, 2, 0), as z keeps its default.
bool FieldJson<Vector3>::Read(const nlohmann::json& in, Vector3& out, JsonFieldContext& ctx) {
  float f[3] = {0, 0, 0};
  if (!field_json_detail::ReadFloats(in, f, 2, 3, ctx)) return false;
  out = Vector3(f[0], f[1], f[2]);
  return true;
}
bool FieldJson<Vector4>::Read(const nlohmann::json& in, Vector4& out, JsonFieldContext& ctx) {
  float f[4] = {0, 0, 0, 0};
  if (!field_json_detail::ReadFloats(in, f, 4, 4, ctx)) return false;
  out = Vector4(f[0], f[1], f[2], f[3]);
  return true;
}
bool FieldJson<Quaternion>::Read(const nlohmann::json& in, Quaternion& out, JsonFieldContext& ctx) {
  float f[4] = {0, 0, 0, 1};
  if (!field_json_detail::ReadFloats(in, f, 4, 4, ctx)) return false;
  out = Quaternion(f[0], f[1], f[2], f[3]);
  return true;
}
// Alpha defaults to 1, so [1, 0, 0] reads as opaque red. Components are not clamped here.
bool FieldJson<Color>::Read(const nlohmann::json& in, Color& out, JsonFieldContext& ctx) {
  float f[4] = {0, 0, 0, 1};
  if (!field_json_detail::ReadFloats(in, f, 3, 4, ctx)) return false;
  out = Color(f[0], f[1], f[2], f[3]);
  return true;
}
bool FieldJson<Rect>::Read(const nlohmann::json& in, Rect& out, JsonFieldContext& ctx) {
  float f[4] = {0, 0, 0, 0};
  if (!field_json_detail::ReadFloats(in, f, 4, 4, ctx)) return false;
  out = Rect(f[0], f[1], f[2], f[3]);
  return true;
}

}  // namespace engine
