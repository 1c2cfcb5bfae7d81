#pragma once

#include "engine/scene/component.h"
#include "engine/tasks/routine.h"

namespace framework {

class BaseContext;

// A loading screen: spawned when a scene change starts, fed a never-decreasing progress (0.05 to
// 0.5 while the scene loads, 0.5 to 1 while its assets load), ended once the new scene has been
// entered, after which it removes itself. It survives the scene load it covers.
class BaseLoadingScene : public engine::Behaviour {
 public:
  void Awake() override;

  // Right after the screen is spawned.
  virtual void StartLoading(BaseContext* context);
  // After the new scene's controller has entered.
  virtual void EndLoading();
  virtual void LoadingProgress(float percentage) = 0;
};

// A loading screen that shows nothing and goes 1 second after it has ended.
class NullLoadingScene : public BaseLoadingScene {
 public:
  void LoadingProgress(float percentage) override;
  void EndLoading() override;
  // Hands the object back to the pool service.
  void Despawn();

 private:
  engine::Routine DespawnLater(float seconds);
};

}  // namespace framework
