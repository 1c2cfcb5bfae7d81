/*
 * Links the events of rub-to-erase steps to a visible eraser tool, and loads or swaps that tool.
 * The initializer spawns an instance of the named prefab and hands its transform to the
 * visualizer, which moves, shows and hides it as the steps report their strokes. Initialize has to
 * come first, because it collects the steps and subscribes to the message that later triggers a
 * swap. Finger events only feed onTapUI, which decides whether a starting stroke shows the tool.
 */
#include "mechanics/eraser/delete_visuals.h"

#include <limits>
#include <memory>
#include <utility>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/runtime/time.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

ENGINE_REGISTER(DeleteVisualizer)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(mechanicInitializer, eraserTransform, onTapUI));
ENGINE_REGISTER(DeleteMechanicInitializer)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(deleteVisualizer, gameObjectErase));

const engine::Vector3 DeleteMechanicInitializer::kToolPark{-1000.f, -1000.f, 0.f};

namespace {

void Despawn(engine::GameObject* go) {
  if (go == nullptr) return;
  if (auto* pool = framework::ServiceLocator::GetService<framework::IPoolService>())
    pool->Despawn(go);
  else
    engine::Object::Destroy(go);
}

}  // namespace

// ---- DeleteVisualizer

void DeleteVisualizer::Init() {
  // Old subscriptions end before the list is refilled; otherwise a second Init would make a step's
  // event reach the handlers twice.
  actions_.End();
  deleteActions.clear();
  engine::GameObject* own = gameObject();
  for (SmoothDelete* step : own->GetComponents<SmoothDelete>()) deleteActions.push_back(step);
  // A direct child that is inactive in the hierarchy is skipped with its whole subtree. If it is
  // activated later, its steps are picked up only by another Init.
  for (const auto& child : transform()->children()) {
    engine::GameObject* go = child.get();
    if (!go->activeInHierarchy()) continue;
    for (SmoothDelete* step : go->GetComponentsInChildren<SmoothDelete>()) deleteActions.push_back(step);
  }
  fingers_.End();
  fingers_.Listen(engine::TouchInput::OnFingerDown, this, &DeleteVisualizer::TapTest);
  fingers_.Listen(engine::TouchInput::OnFingerUp, this, &DeleteVisualizer::FingerUp);
  for (IBaseDelete* action : deleteActions) {
    actions_.Listen(action->OnStartDelete, this, &DeleteVisualizer::StartDelete);
    actions_.Listen(action->OnDeleting, this, &DeleteVisualizer::Deleting);
    actions_.Listen(action->OnStopDelete, this, &DeleteVisualizer::StopDelete);
  }
}

void DeleteVisualizer::TapTest(engine::Finger* finger) {
  if (finger != nullptr && finger->isOverInterface) {
    engine::Log::Info("You just tapped the screen on top of the GUI!");
    onTapUI = true;
  } else {
    onTapUI = false;
  }
}

void DeleteVisualizer::FingerUp(engine::Finger*) { onTapUI = false; }

void DeleteVisualizer::StartDelete(engine::Vector3 position) {
  if (engine::Transform* tool = eraserTransform.get()) {
    // Placed before it is shown, so that it does not flash up where the previous stroke ended.
    tool->SetPosition(position);
    tool->gameObject()->SetActive(!onTapUI);
  }
  scripting::PlayStepSound(*this, kDeleteSound);
}

void DeleteVisualizer::Deleting(engine::Vector3 position) {
  engine::Transform* tool = eraserTransform.get();
  if (tool == nullptr) return;
  // SmoothDamp keeps its state in velocity, so the same member has to be passed from frame to
  // frame. The infinite limit means there is no speed cap.
  tool->SetPosition(engine::Vector3::SmoothDamp(tool->position(), position, velocity, kSmoothTime,
                                                std::numeric_limits<float>::infinity(),
                                                engine::Time::deltaTime()));
}

void DeleteVisualizer::StopDelete() {
  scripting::StopStepSound(*this, kDeleteSound);
  if (engine::Transform* tool = eraserTransform.get()) tool->gameObject()->SetActive(false);
}

void DeleteVisualizer::SetEraser(engine::Transform* tool) {
  // Handing in the current tool again must not despawn it, hence the comparison. Null is accepted
  // and leaves the stroke handlers without a tool to move.
  if (engine::Transform* old = eraserTransform.get(); old != nullptr && old != tool) {
    old->gameObject()->SetActive(false);
    Despawn(old->gameObject());
  }
  eraserTransform = tool;
}

void DeleteVisualizer::OnPointerClick(engine::PointerEventData&) {}

void DeleteVisualizer::OnDisable() { fingers_.End(); }

void DeleteVisualizer::Dispose() {
  // Ends only the step events; the finger handlers end in OnDisable. The list holds plain
  // pointers, so clearing it destroys no step.
  actions_.End();
  deleteActions.clear();
}

// ---- DeleteMechanicInitializer

engine::Task<engine::GameObject*> DeleteMechanicInitializer::SpawnTool(std::string key) {
  // The member lets a swap or Dispose release the asset later. The local copy is awaited because
  // the member may be replaced while this coroutine is suspended.
  handle_ = engine::Assets::LoadAsync<engine::GameObject>(kToolPrefix + key);
  const engine::AssetHandle<engine::GameObject> handle = handle_;
  const std::shared_ptr<engine::GameObject> prefab = co_await handle;
  auto* pool = framework::ServiceLocator::GetService<framework::IPoolService>();
  engine::GameObject* tool =
      pool != nullptr ? pool->Spawn(prefab.get(), kToolPark, engine::Quaternion::identity())
                      : engine::Object::Instantiate(prefab.get(), kToolPark, engine::Quaternion::identity());
  co_return tool;
}

engine::Task<> DeleteMechanicInitializer::Initialize(game::SheetShopData prefabKey) {
  engine::Task<engine::GameObject*> spawn = SpawnTool(prefabKey.PrefabKey);
  engine::GameObject* tool = co_await spawn;
  DeleteVisualizer* visualizer = deleteVisualizer.get();
  if (visualizer != nullptr) visualizer->Init();
  gameObjectErase = tool;
  if (visualizer != nullptr) visualizer->SetEraser(tool->transform());
  // Without the flag, a repeated Initialize would add a second listener and one message would
  // start two swaps.
  if (!listening_) {
    framework::Messenger::AddListener(framework::MessageNames::UpdateEraser, this,
                                      &DeleteMechanicInitializer::UpdateEraser);
    listening_ = true;
  }
}

void DeleteMechanicInitializer::UpdateEraser(const game::SheetShopData* prefabKey) {
  if (prefabKey == nullptr) return;
  // The row is copied into the coroutine's by-value parameter, so the sender's object need not
  // outlive the load.
  SwapTool(*prefabKey).Forget();
}

engine::Task<> DeleteMechanicInitializer::SwapTool(game::SheetShopData prefabKey) {
  // The old handle is released before SpawnTool overwrites the member, which is the only place it
  // is stored.
  if (handle_.IsValid()) handle_.Release();
  Despawn(gameObjectErase.get());
  engine::Task<engine::GameObject*> spawn = SpawnTool(prefabKey.PrefabKey);
  engine::GameObject* tool = co_await spawn;
  gameObjectErase = tool;
  if (DeleteVisualizer* visualizer = deleteVisualizer.get()) visualizer->SetEraser(tool->transform());
}

void DeleteMechanicInitializer::Dispose() {
  if (handle_.IsValid()) handle_.Release();
  // Dispose can run again from OnDestroy; the flag limits the removal to once per registration.
  if (listening_) {
    framework::Messenger::RemoveListener(framework::MessageNames::UpdateEraser, this,
                                         &DeleteMechanicInitializer::UpdateEraser);
    listening_ = false;
  }
  if (DeleteVisualizer* visualizer = deleteVisualizer.get()) visualizer->Dispose();
}

// Nothing may call a listener that is gone: going away disposes it as well.
void DeleteMechanicInitializer::OnDestroy() { Dispose(); }

void DeleteMechanicInitializer::OnDisable() {
  if (engine::GameObject* tool = gameObjectErase.get()) engine::Object::Destroy(tool);
}

}  // namespace mechanics
