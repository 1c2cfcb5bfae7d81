#include "mechanics/areas/area_support.h"

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "scripting/core/step_errors.h"

namespace mechanics {

bool AreaHoldsObject(scripting::BaseArea& area, const engine::Transform& object) {
  const engine::Vector3 p = object.position();
  return area.ContainsWorldSpace({p.x, p.y});
}

bool AreaHoldsObject(const engine::Ref<scripting::BaseArea>& area,
                     const engine::Ref<engine::Transform>& object, const engine::Object& owner) {
  return AreaHoldsObject(scripting::Require(area, owner), scripting::Require(object, owner));
}

std::string SpriteNameBelow(const engine::GameObject* object) {
  if (object == nullptr) return {};
  if (const auto* r = object->GetComponentInChildren<engine::SpriteRenderer>(true))
    if (const engine::Sprite* picture = r->sprite()) return picture->name();
  return {};
}

engine::Task<std::exception_ptr> WaitForTest(std::function<bool()> test, const scripting::VisualAction& step,
                                             engine::CancellationToken token, OnCancel onCancel) {
  const scripting::VisualAction* owner = &step;
  std::exception_ptr ended;
  try {
    // Built before the co_await: g++ 12 mis-destroys temporaries inside its operand.
    engine::Task<> wait =
        engine::Tasks::WaitUntil([&test, owner] { return owner->IsDestroyPending() || test(); }, token);
    co_await wait;
    if (owner->IsDestroyPending()) throw engine::OperationCanceledException();
  } catch (const engine::OperationCanceledException&) {
    if (onCancel == OnCancel::Leave || owner->IsDestroyPending()) ended = std::current_exception();
  } catch (...) {
    ended = std::current_exception();
  }
  co_return ended;
}

void RunLoggedAction::ReportRunEnd() {
  if (isTrackingStart) return;
  isTrackingStart = true;
  if (!OnTriggered.IsEmpty()) OnTriggered.Invoke(this, true);
}

}  // namespace mechanics
