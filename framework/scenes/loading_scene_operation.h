#pragma once

#include <memory>

#include "engine/content/scene_loader.h"

namespace framework {

// A scene-load operation as a loading bar reads it.
class LoadingSceneOperation {
 public:
  explicit LoadingSceneOperation(std::shared_ptr<engine::SceneLoadOperation> operation)
      : _asyncOperation(std::move(operation)) {}

  float Progress() const { return _asyncOperation->progress() + 0.1f; }
  bool IsDone() const { return _asyncOperation->isDone(); }

  // Wraps a fresh operation that never started.
  static const LoadingSceneOperation& NullOperation() {
    static const LoadingSceneOperation op(std::make_shared<engine::SceneLoadOperation>());
    return op;
  }

 private:
  const std::shared_ptr<engine::SceneLoadOperation> _asyncOperation;
};

}  // namespace framework
