#pragma once

#include <memory>
#include <string>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "framework/context/base_context.h"
#include "framework/events/exceptions.h"
#include "framework/scenes/scene_controller.h"

namespace framework {

class BaseScenePresenter;

// A scene controller on a root object of its scene; it owns the scene's presenter tree.
// A subclass provides RequestAssets and may fill AfterPresenterInitialization and OnEnter; one
// that overrides Enter, Exit, Execute, Focus or Unfocus calls the base operation.
class BaseSceneController : public engine::Behaviour, public ISceneController {
 public:
  // Content field: the scene's root presenter.
  engine::Ref<BaseScenePresenter> _scenePresenter;

  BaseScenePresenter* ScenePresenter() const { return _scenePresenter.get(); }
  BaseContext* Context() const { return context_.get(); }

  bool IsInitialized() const override { return isInitialized_; }
  bool IsEnter() const override { return isEnter_; }
  void Initialize(BaseContext* context) override;
  engine::Task<> RequestAssets() override = 0;
  // Initialises the presenter tree, then the hooks, then counts as entered.
  void Enter() override;
  // Hides and exits the presenters, kills every scheduler routine and drops the scene listeners.
  void Exit(bool reload) override;
  void Execute() override;
  void Focus() override;
  void Unfocus() override;

 protected:
  virtual void AfterPresenterInitialization() {}
  virtual void OnEnter() {}

  template <typename T>
  void RequestAsset(const std::string& id, const std::string& path) {
    if (path.empty()) {
      engine::Log::Warning("Asset has null path " + id);
      return;
    }
    if (id.empty()) {
      engine::Log::Warning("Asset has null id " + id);
      return;
    }
    if (BaseContext* context = Context()) context->RequestAsset<T>(id, path);
  }
  template <typename T>
  std::shared_ptr<T> GetRequestedAsset(const std::string& id) const {
    BaseContext* context = Context();
    return context != nullptr ? context->GetRequestedAsset<T>(id) : nullptr;
  }
  template <typename T>
  bool HasRequestedAsset(const std::string& id) const {
    BaseContext* context = Context();
    return context != nullptr && context->HasRequestedAsset<T>(id);
  }

 private:
  engine::Ref<BaseContext> context_;
  bool isInitialized_ = false;
  bool isEnter_ = false;
};

namespace detail {
// The stored value read as U: null stays null, another class is a programming error.
template <typename U, typename B>
U* TypedRead(B* stored, const char* what) {
  if (stored == nullptr) return nullptr;
  U* typed = dynamic_cast<U*>(stored);
  if (typed == nullptr)
    throw InvalidCastException(std::string(what) + ": " +
                               engine::TypeRegistry::Demangle(typeid(*stored).name()) + " is not a " +
                               engine::TypeRegistry::Demangle(typeid(U).name()));
  return typed;
}
}  // namespace detail

// The typed forms: Context read as the context class T and ScenePresenter as the presenter class V.
template <typename T, typename V = BaseScenePresenter>
class BaseSceneControllerOf : public BaseSceneController {
 public:
  T* Context() const { return detail::TypedRead<T>(BaseSceneController::Context(), "Context"); }
  V* ScenePresenter() const {
    return detail::TypedRead<V>(BaseSceneController::ScenePresenter(), "ScenePresenter");
  }
};

}  // namespace framework
