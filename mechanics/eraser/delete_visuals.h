#pragma once

#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/lifetime.h"
#include "engine/tasks/task.h"
#include "engine/ui/pointer_events.h"
#include "framework/events/disposable.h"
#include "game/repositories/sheet_rows.h"
#include "mechanics/erase/smooth_delete.h"

namespace mechanics {

// Sets up a level's mechanic from a shop row (the tool the player owns).
class IMechanicInitializer {
 public:
  virtual ~IMechanicInitializer() = default;
  virtual engine::Task<> Initialize(game::SheetShopData prefabKey) = 0;
};

// Shows an eraser tool over the rub-to-erase steps of its object: the tool appears where a stroke
// starts, follows it with a little smoothing and hides when the finger lifts.
class DeleteVisualizer : public engine::Behaviour,
                         public framework::IDisposable,
                         public engine::IPointerClickHandler {
 public:
  static constexpr const char* kDeleteSound = "BG_sfx_delete";
  static constexpr float kSmoothTime = 0.05f;

  engine::Ref<engine::Behaviour> mechanicInitializer;  // set in content, never read
  engine::Ref<engine::Transform> eraserTransform;
  std::vector<IBaseDelete*> deleteActions;
  bool onTapUI = false;
  engine::Vector3 velocity;

  // Finds the erase steps of its object and its active children and follows them.
  void Init();
  // The tool to show; a tool set before is hidden and given back to the pool.
  void SetEraser(engine::Transform* tool);
  void Dispose() override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnDisable() override;

 private:
  void TapTest(engine::Finger* finger);
  void FingerUp(engine::Finger* finger);
  void StartDelete(engine::Vector3 position);
  void Deleting(engine::Vector3 position);
  void StopDelete();

  engine::LifetimeScope fingers_;  // the two finger handlers, until disabled
  engine::LifetimeScope actions_;  // the three events of every erase step, until disposed
};

// Loads the eraser tool named by a shop row ("EraseBrush_" + its key), hands it to the visualizer,
// and swaps it when "updateEraser" names another.
class DeleteMechanicInitializer : public engine::Behaviour,
                                  public IMechanicInitializer,
                                  public framework::IDisposable {
 public:
  static constexpr const char* kToolPrefix = "EraseBrush_";
  static const engine::Vector3 kToolPark;

  engine::Ref<DeleteVisualizer> deleteVisualizer;
  engine::Ref<engine::GameObject> gameObjectErase;

  engine::Task<> Initialize(game::SheetShopData prefabKey) override;
  void UpdateEraser(const game::SheetShopData* prefabKey);
  void Dispose() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task<engine::GameObject*> SpawnTool(std::string key);
  engine::Task<> SwapTool(game::SheetShopData prefabKey);

  engine::AssetHandle<engine::GameObject> handle_;
  bool listening_ = false;
};

}  // namespace mechanics
