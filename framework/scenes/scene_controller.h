#pragma once

#include <vector>

#include "engine/tasks/task.h"

namespace framework {

class BaseContext;

// A scene's controller: initialised by the context, asked for its assets, entered, run every frame
// while entered, exited when the next scene change starts.
class ISceneController {
 public:
  virtual ~ISceneController() = default;
  virtual bool IsInitialized() const = 0;
  // True once the scene has been entered.
  virtual bool IsEnter() const = 0;
  virtual void Initialize(BaseContext* context) = 0;
  // Places the controller's asset requests and completes.
  virtual engine::Task<> RequestAssets() = 0;
  virtual void Enter() = 0;
  // `reload`: the same scene type is being loaded again.
  virtual void Exit(bool reload) = 0;
  virtual void Execute() = 0;
  virtual void Focus() = 0;
  virtual void Unfocus() = 0;
};

// The controller of nothing: never initialised nor entered; every operation does nothing.
class NullSceneController : public ISceneController {
 public:
  bool IsInitialized() const override { return false; }
  bool IsEnter() const override { return false; }
  void Initialize(BaseContext*) override {}
  engine::Task<> RequestAssets() override { return engine::Task<>::CompletedTask(); }
  void Enter() override {}
  void Exit(bool) override {}
  void Execute() override {}
  void Focus() override {}
  void Unfocus() override {}
  void InitializeUI() {}
  // Nothing to preload.
  std::vector<float> AssetPreloadCoroutine() { return {}; }
};

}  // namespace framework
