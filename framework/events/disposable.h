#pragma once

#include <memory>
#include <utility>

#include "engine/tasks/lifetime.h"

namespace framework {

// Something that releases what it holds when disposed.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

// Disposes it when the scope ends (a behaviour's whileEnabled() or untilDestroyed(), a run's
// scope): how a component keeps a subscription of the asynchronous bus, with nothing to undo by
// hand.
inline void DisposeWith(std::shared_ptr<IDisposable> disposable, engine::LifetimeScope& scope) {
  if (!disposable) return;
  scope.OnEnd([d = std::move(disposable)] { d->Dispose(); });
}

}  // namespace framework
