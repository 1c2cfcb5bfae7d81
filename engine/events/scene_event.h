#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/type_info.h"
#include "engine/events/subscription.h"
#include "engine/core/ref.h"

namespace engine {

// One listener bound in content (or by code through AddPersistentListener): a bindable method of a
// target object or component, found through the type registry, with at most one constant argument.
struct PersistentCall {
  Ref<Object> target;
  std::string method;
  const MethodInfo* info = nullptr;
  const TypeInfo* owner = nullptr;  // the registered type that declares the method
  MethodArg arg;                    // bool, int, float or string constant
  Ref<Object> objectArg;            // an object constant; read as null once it is destroyed
  bool dynamic = false;             // takes the event's run-time argument instead of a constant
};

// The argument kind a C++ parameter type maps to (None for anything a method can't take).
template <typename T>
constexpr ArgKind ArgKindOf() {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_same_v<V, int>)
    return ArgKind::Int;
  else if constexpr (std::is_same_v<V, float>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<V, std::string>)
    return ArgKind::String;
  else if constexpr (std::is_pointer_v<V>)
    return ArgKind::Object;
  else
    return ArgKind::None;
}

const char* ToString(ArgKind kind);

// What SceneEvent and SceneEventOf<T> share: the bound listeners and the run-time list's plumbing.
// Bound listeners run first, then run-time ones, each in the order added, over a snapshot taken
// when Invoke starts; a bound listener whose target has been destroyed is skipped.
class SceneEventBase {
 public:
  SceneEventBase() = default;
  SceneEventBase(SceneEventBase&&) noexcept = default;
  SceneEventBase& operator=(SceneEventBase&&) noexcept = default;
  SceneEventBase(const SceneEventBase&) = delete;
  SceneEventBase& operator=(const SceneEventBase&) = delete;

  // Binds `method` of `target` with a constant argument (an Object* for an object argument).
  // False, with the reason in *error, when the target lacks the method or the argument does not fit.
  bool AddPersistentListener(Object* target, const std::string& method, const MethodArg& arg = {},
                             std::string* error = nullptr);
  int GetPersistentEventCount() const { return calls_ ? static_cast<int>(calls_->size()) : 0; }
  const PersistentCall& GetPersistentCall(int index) const { return (*calls_)[static_cast<size_t>(index)]; }
  // Drops the bound listeners; run-time ones stay.
  void RemovePersistentListeners() { calls_.reset(); }
  // Replaces the bound listeners by copies of `src`'s, targets and object arguments remapped.
  void CopyPersistentFrom(const SceneEventBase& src, const RefRemap& remap);

  // The run-time listener count (bound ones: GetPersistentEventCount).
  int GetListenerCount() const { return listeners_ ? static_cast<int>(listeners_->size()) : 0; }
  bool RemoveListener(ListenerToken token);
  // Removes the run-time listeners only.
  void RemoveAllListeners() { listeners_.reset(); }
  // Removes both kinds.
  void ClearAll() {
    RemoveAllListeners();
    RemovePersistentListeners();
  }

  // The shared core of the Add*Listener forms (the content reader uses it directly): `dynamic` binds
  // a method that takes the event's run-time argument, whose kind is `eventArg`.
  bool Bind(Object* target, const std::string& method, const MethodArg& arg, bool dynamic, ArgKind eventArg,
            std::string* error);

 protected:
  using Calls = std::vector<PersistentCall>;
  struct Listener {
    ListenerToken token;
    std::shared_ptr<void> fn;  // a std::function of the derived event's signature
  };
  using Listeners = std::vector<Listener>;

  ListenerToken PushListener(std::shared_ptr<void> fn);
  static void RunCall(const PersistentCall& call, const MethodArg* runtimeArg);

  std::shared_ptr<const Calls> calls_;
  std::shared_ptr<const Listeners> listeners_;
};

// A content-bound event without a run-time argument (a button's click, a step's completion).
class SceneEvent : public SceneEventBase {
 public:
  using Fn = std::function<void()>;

  ListenerToken AddListener(Fn fn);
  void Invoke() const;
};

// A content-bound event with one run-time argument. A bound listener without a constant argument
// whose method takes this kind receives the invoked value.
template <typename T>
class SceneEventOf : public SceneEventBase {
 public:
  using Fn = std::function<void(const T&)>;
  static constexpr ArgKind kArg = ArgKindOf<T>();

  ListenerToken AddListener(Fn fn) {
    if (!fn) return {};
    return PushListener(std::make_shared<Fn>(std::move(fn)));
  }
  // Binds a method that receives the invoked value.
  bool AddDynamicListener(Object* target, const std::string& method, std::string* error = nullptr) {
    return Bind(target, method, {}, true, kArg, error);
  }
  bool AddPersistentListener(Object* target, const std::string& method, const MethodArg& arg = {},
                             std::string* error = nullptr) {
    return Bind(target, method, arg, false, kArg, error);
  }

  void Invoke(const T& value) const {
    const auto calls = calls_;
    const auto listeners = listeners_;
    if (calls) {
      MethodArg runtime = ToArg(value);
      for (const PersistentCall& c : *calls) RunCall(c, &runtime);
    }
    if (listeners)
      for (const Listener& l : *listeners) (*static_cast<const Fn*>(l.fn.get()))(value);
  }

 private:
  static MethodArg ToArg(const T& value) {
    if constexpr (kArg == ArgKind::Object)
      return MethodArg(static_cast<Object*>(value));
    else if constexpr (kArg == ArgKind::None)
      return MethodArg();
    else
      return MethodArg(value);
  }
};

namespace field_json_detail {

// Reads the content-bound listeners of a scene event (defined with the content reader).
bool ReadSceneEvent(const nlohmann::json& in, SceneEventBase& out, ArgKind eventArg, JsonFieldContext& ctx);

}  // namespace field_json_detail

// [{"target": REF, "method": "SetActive", "arg": true}, ...]
template <>
struct FieldJson<SceneEvent> {
  static bool Write(const SceneEvent&, nlohmann::json&, JsonFieldContext& ctx) {
    return ctx.Fail("scene events are written only by content tools");
  }
  static bool Read(const nlohmann::json& in, SceneEvent& out, JsonFieldContext& ctx) {
    return field_json_detail::ReadSceneEvent(in, out, ArgKind::None, ctx);
  }
};

template <typename T>
struct FieldJson<SceneEventOf<T>> {
  static bool Write(const SceneEventOf<T>&, nlohmann::json&, JsonFieldContext& ctx) {
    return ctx.Fail("scene events are written only by content tools");
  }
  static bool Read(const nlohmann::json& in, SceneEventOf<T>& out, JsonFieldContext& ctx) {
    return field_json_detail::ReadSceneEvent(in, out, SceneEventOf<T>::kArg, ctx);
  }
};

// Instantiate copies the bound listeners, pointing those aimed inside the copied tree at the copy.
// Run-time listeners belong to the original and are not copied.
template <>
struct FieldCopy<SceneEvent> {
  static void Copy(SceneEvent& dst, const SceneEvent& src, const RefRemap& remap) {
    dst.CopyPersistentFrom(src, remap);
  }
};
template <typename T>
struct FieldCopy<SceneEventOf<T>> {
  static void Copy(SceneEventOf<T>& dst, const SceneEventOf<T>& src, const RefRemap& remap) {
    dst.CopyPersistentFrom(src, remap);
  }
};

}  // namespace engine
