/*
 * Turns finger movement into a black line with a pencil at its tip, and ends once one stroke has
 * entered every checkpoint box. Initialising caches the camera, the line renderer and the hint
 * path and makes a hidden pencil; each run then resets the state, builds the boxes and attaches
 * the three finger handlers. The handlers reach the waiting run through flags: an update sets
 * done, and the next finger up turns it into completeAfterFingerUp, which the run waits for.
 */
#include "mechanics/draw/draw.h"

#include <memory>

#include "engine/content/assets.h"
#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/material.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"
#include "mechanics/core/gesture_wait.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(Draw).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(lineWidth, checkBoxSize,
                                                                           pointRoot));

const engine::Color Draw::LineColor{0.f, 0.f, 0.f, 1.f};
const engine::Vector2 Draw::PenOffset{0.f, 0.8f};
const engine::Vector3 Draw::PencilPark{-1000.f, 0.f, 0.f};

namespace {

std::shared_ptr<engine::GameObject>& PencilTemplate() {
  static std::shared_ptr<engine::GameObject> pencil;
  return pencil;
}

}  // namespace

engine::GameObject* Draw::PencilPrefab() {
  std::shared_ptr<engine::GameObject>& pencil = PencilTemplate();
  // A failed load leaves the pointer null, so the next call tries again.
  if (!pencil) pencil = engine::Resources::Load<engine::GameObject>(kPencilPath);
  return pencil.get();
}

engine::Task<> Draw::OnInitializing() {
  co_await VisualAction::OnInitializing();
  renderCamera = engine::Camera::main();
  lineRenderer = GetComponent<engine::LineRenderer>();
  // Cleared first, so initialising again does not append the same points twice. A missing root
  // leaves the path empty here; only a run insists on it.
  path.clear();
  if (const engine::Transform* root = pointRoot.get())
    for (const auto& child : root->children()) path.push_back(child->transform()->position());
  CreatePencil();
}

void Draw::CreatePencil() {
  engine::GameObject* prefab = PencilPrefab();
  if (prefab == nullptr) {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": no resource \"" + kPencilPath + "\"");
    return;
  }
  // Made directly, not through the pool: the pool later finds it is not one of its own and destroys it.
  engine::GameObject* pencil =
      engine::Object::Instantiate(prefab, PencilPark, engine::Quaternion::identity());
  pencilTrans = pencil->transform();
  pencil->SetActive(false);
}

void Draw::DespawnPencil() {
  engine::Transform* pencil = pencilTrans.get();
  // The reference is cleared before the pencil goes, so the run's end and Dispose can both call
  // this and the second call returns early.
  pencilTrans = nullptr;
  if (pencil == nullptr) return;
  if (auto* pool = framework::ServiceLocator::GetService<framework::IPoolService>())
    pool->Despawn(pencil->gameObject());
  else
    engine::Object::Destroy(pencil->gameObject());
}

engine::Task<> Draw::OnExecuting(engine::CancellationToken token) {
  // The first run despawns its pencil at its end; a later run (a replayed timeline) makes a new one,
  // and starts from a clean stroke so that it waits for the player again.
  if (!pencilTrans) CreatePencil();
  fingerDown = false;
  done = false;
  completeAfterFingerUp = false;

  engine::LineRenderer& line = Require(lineRenderer, *this);
  points.clear();
  points.reserve(20);
  line.SetPositionCount(0);
  line.SetMaterial(engine::Material::Create());
  line.SetStartColor(LineColor);
  line.SetEndColor(LineColor);
  line.SetStartWidth(lineWidth);
  line.SetEndWidth(lineWidth);
  line.SetUseWorldSpace(true);
  line.SetSortingLayerName("Overlay");
  line.SetSortingOrder(1);

  bounds.clear();
  for (const auto& child : Require(pointRoot, *this).children())
    bounds.emplace_back(engine::Bounds(child->transform()->position(), checkBoxSize));

  // However the run ends: the handlers go, then the pencil.
  scripting::StepScope run(*this);
  run.OnEnd([this] { DespawnPencil(); });
  run.Listen(engine::TouchInput::OnFingerDown, this, &Draw::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &Draw::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &Draw::FingerUpHandler);
  co_await WaitForFlag(completeAfterFingerUp, *this, token, OnCancel::Exit);
}

void Draw::FingerDownHandler(engine::Finger*) { fingerDown = true; }

void Draw::FingerUpdateHandler(engine::Finger* finger) {
  // fingerDown is reset when a run starts, so a finger already held then draws nothing until it is
  // lifted and put down again.
  if (!fingerDown) return;
  const engine::Camera* camera = renderCamera != nullptr ? renderCamera : engine::Camera::main();
  if (camera == nullptr) return;
  const engine::Vector3 world =
      camera->ScreenToWorldPoint({finger->screenPosition.x, finger->screenPosition.y, 0.f});
  // The tip, not the finger, draws and is tested: with the finger at world (1, 2) it is (1, 2.8).
  const engine::Vector2 tip = engine::Vector2(world.x, world.y) + PenOffset;
  const engine::Vector3 at{tip.x, tip.y, 0.f};
  if (engine::Transform* pencil = pencilTrans.get()) {
    pencil->SetPosition(at);
    pencil->gameObject()->SetActive(true);
  }
  points.push_back(tip);
  if (engine::LineRenderer* line = lineRenderer.get()) {
    line->SetPositionCount(static_cast<int>(points.size()));
    line->SetPosition(line->positionCount() - 1, at);
  }
  // Starts true, so with no children under pointRoot the first update already counts as done. A
  // box stays ticked once entered, so the order of the checkpoints is free.
  bool all = true;
  for (CheckBoundState& box : bounds) {
    if (!box.Done) box.Done = box.Bounds().Contains(at);
    all = all && box.Done;
  }
  if (!done) done = all;
}

void Draw::FingerUpHandler(engine::Finger*) {
  fingerDown = false;
  if (engine::Transform* pencil = pencilTrans.get()) pencil->gameObject()->SetActive(false);
  if (done) completeAfterFingerUp = true;
  // Runs for a completed stroke too. Clearing the ticks here is what forces one stroke: after
  // passing two of three boxes and lifting, all three are open again.
  WipeStroke();
}

void Draw::WipeStroke() {
  if (engine::LineRenderer* line = lineRenderer.get()) line->SetPositionCount(0);
  points.clear();
  for (CheckBoundState& box : bounds) box.Done = false;
}

// A step that never ran still holds the pencil made at initialisation.
void Draw::Dispose() {
  VisualAction::Dispose();
  DespawnPencil();
}

}  // namespace mechanics
