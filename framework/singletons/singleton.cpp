/*
 * Holds the parts of the singleton lookup that do not depend on the class: the list of state
 * resets, the AwakeSingleton dispatch and the search for live components. UnitySingleton calls in
 * here, and each class adds its reset when its state is first created.
 */
#include "framework/singletons/singleton.h"

#include <vector>

#include "engine/runtime/runtime.h"

namespace framework::detail {

namespace {
// Built on first use, so a reset added during static initialisation cannot reach an unconstructed
// list.
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

[[maybe_unused]] const bool kResetHooked = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] {
    for (auto& reset : Resets()) reset();
  });
  return true;
}();
}  // namespace

void AddSingletonReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void SendAwakeSingleton(engine::GameObject* go) {
  if (go == nullptr) return;
  // Copy first: a receiver may add or remove components.
  std::vector<engine::Ref<engine::Component>> receivers;
  for (auto& c : go->components()) receivers.emplace_back(c.get());
  for (auto& ref : receivers) {
    engine::Component* c = ref.get();
    if (c == nullptr || c->IsDestroyPending()) continue;
    const engine::TypeInfo* owner = nullptr;
    const engine::MethodInfo* method = c->GetType().FindMethod("AwakeSingleton", &owner);
    if (method == nullptr || method->arg != engine::ArgKind::None || owner == nullptr) continue;
    // The method may be bound on a base class, so the pointer is first converted to that owner's
    // part of the object.
    if (void* self = owner->Cast(c)) method->invoke(self, engine::MethodArg{});
  }
}

std::vector<engine::Component*> FindActiveOfType(const engine::TypeInfo& type) {
  std::vector<engine::Component*> out;
  for (engine::Component* c : engine::GameObject::FindObjectsOfType<engine::Component>())
    if (type.IsInstance(c)) out.push_back(c);
  return out;
}

}  // namespace framework::detail
