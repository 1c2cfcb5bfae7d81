#pragma once

#include <memory>
#include <vector>

#include "framework/events/disposable.h"

namespace framework {

// Disposables collected to be disposed together; the bag stays usable afterwards.
class DisposableBag : public IDisposable {
 public:
  DisposableBag() { disposables_.reserve(3); }
  DisposableBag& Add(std::shared_ptr<IDisposable> disposable) {
    disposables_.push_back(std::move(disposable));
    return *this;
  }
  // In the order added, then empties the list. A failing element stops the walk and the list
  // is kept as it is.
  void Dispose() override {
    for (auto& d : disposables_)
      if (d) d->Dispose();
    disposables_.clear();
  }
  int Count() const { return static_cast<int>(disposables_.size()); }

 private:
  std::vector<std::shared_ptr<IDisposable>> disposables_;
};

struct DisposableExtension {
  // Adds the disposable to the bag and hands it back, so subscribing and collecting is one expression.
  template <typename D>
  static std::shared_ptr<D> AddToBag(std::shared_ptr<D> disposable, DisposableBag& bag) {
    bag.Add(disposable);
    return disposable;
  }
};

}  // namespace framework
