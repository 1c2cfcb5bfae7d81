#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/type_info.h"
#include "engine/events/event.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/lifetime.h"
#include "framework/context/base_context.h"
#include "framework/localization/localization_service.h"
#include "framework/presentation/base_scene_presenter.h"
#include "framework/presentation/base_view.h"
#include "framework/utilities/text/text_format.h"

namespace framework {

// One screen or part of a screen: owns its views (one per view class) and child presenters, and
// runs the show, hide, per-frame and exit sequences over them with hooks for its subclass.
// Construct it after the scene presenter has been initialised; hold it by std::shared_ptr (the
// scene presenter and parents share ownership of what is registered with them).
class BaseViewPresenter : public ILocalizable, public std::enable_shared_from_this<BaseViewPresenter> {
 public:
  BaseViewPresenter(BaseScenePresenter* scenePresenter, engine::Transform* transform);
  ~BaseViewPresenter() override;
  BaseViewPresenter(const BaseViewPresenter&) = delete;
  BaseViewPresenter& operator=(const BaseViewPresenter&) = delete;

  // Itself until added as a child.
  BaseViewPresenter* Parent() const { return parent_; }
  bool IsChildPresenter() const { return parent_ != this; }
  bool IsShowing() const { return isShowing_; }
  bool Initialized() const { return initialized_; }

  engine::Event<> OnShowing;
  engine::Event<> OnHiding;
  engine::Event<> OnExiting;

  // Once only: AddViews, AddChildren, then each child's Inititalize.
  void Inititalize();

  void Show();
  void Hide();
  void Execute();
  void Exit();

  void OnLocalizing(Language language) override { (void)language; }
  virtual void AfterAllChildrenShown() {}
  // Hooks only: not passed on to the children.
  virtual void Focus() {}
  virtual void Unfocus() {}

  // The held view of class T, or with includeChildren the one a direct child holds.
  template <typename T>
  T* GetView(bool includeChildren) const {
    if (T* view = FindHeld<T>()) return view;
    if (includeChildren)
      for (const auto& child : _children)
        if (T* view = child->FindHeld<T>()) return view;
    engine::Log::Error("View does not exist " + engine::TypeOf<T>().name());
    return nullptr;
  }
  template <typename T>
  bool HasView() const {
    return FindHeld<T>() != nullptr;
  }
  // The first child whose run-time class is exactly T.
  template <typename T>
  bool TryGetChild(T*& childPresenter) const {
    for (const auto& child : _children)
      if (typeid(*child) == typeid(T)) {
        childPresenter = static_cast<T*>(child.get());
        return true;
      }
    engine::Log::Error("Child does not exist " + engine::TypeOf<T>().name());
    childPresenter = nullptr;
    return false;
  }

  const std::vector<std::shared_ptr<BaseViewPresenter>>& Children() const { return _children; }

 protected:
  virtual void AddViews() = 0;
  virtual void AddChildren() = 0;
  virtual void OnShow() {}
  virtual void OnHide() {}
  virtual void OnExecute() {}
  virtual void OnExit() {}

  engine::Transform* Transform() const { return transform_.get(); }
  BaseScenePresenter* ScenePresenter() const { return scenePresenter_.get(); }
  BaseContext* Context() const { return context_.get(); }
  // Lives while the presenter is shown: what it listens to there (messenger names, bus
  // subscriptions, events, tweens) ends right after OnHide, and when the presenter goes.
  engine::LifetimeScope& whileShown() { return whileShown_; }

  // The view of class T below Transform (inactive objects included) whose InstanceId is `id`.
  template <typename T>
  T* AddView(const std::string& id, bool startingView) {
    if (T* held = FindHeld<T>()) {
      engine::Log::Error("Duppicated view " + engine::TypeOf<T>().name());
      return held;
    }
    engine::Transform* root = Transform();
    if (root != nullptr)
      for (T* view : root->gameObject()->GetComponentsInChildren<T>(true)) {
        if (view->InstanceId() != id) continue;
        view->Initialize();
        _views.emplace_back(typeid(*view), engine::Ref<BaseView>(view));
        if (startingView) _startingViews.emplace_back(view);
        view->SetViewPresenter(this);
        return view;
      }
    engine::Log::Error("View does not exist " + engine::TypeOf<T>().name());
    return nullptr;
  }

  // Nothing when it is a child already; it is initialised by this presenter's Inititalize.
  void AddChild(std::shared_ptr<BaseViewPresenter> viewPresenter, bool startingPresenter);

  // Leaves the scene presenter, hides, exits, and hands every held view back to the pool service.
  void DestroyPresenter();

  template <typename T>
  void LoadScene() {
    if (BaseContext* context = Context()) context->LoadSceneAsync<T>();
  }

  std::string GetLocalizedString(const std::string& id) const;
  std::string GetLocalizedString(const std::string& id, const std::vector<FormatArg>& parameters) const;

 private:
  template <typename T>
  T* FindHeld() const {
    for (const auto& [type, view] : _views)
      if (type == typeid(T)) return dynamic_cast<T*>(view.get());
    return nullptr;
  }

  std::vector<std::pair<std::type_index, engine::Ref<BaseView>>> _views;  // in the order added
  std::vector<engine::Ref<BaseView>> _startingViews;
  std::vector<std::shared_ptr<BaseViewPresenter>> _children;
  std::vector<BaseViewPresenter*> _startingChildren;
  BaseViewPresenter* parent_;
  engine::Ref<engine::Transform> transform_;
  engine::Ref<BaseScenePresenter> scenePresenter_;
  engine::Ref<BaseContext> context_;
  ILocalizationService* localizedBy_ = nullptr;
  bool isShowing_ = false;
  bool initialized_ = false;
  engine::LifetimeScope whileShown_;
};

// Parent read as the presenter class P.
template <typename P>
class BaseViewPresenterOf : public BaseViewPresenter {
 public:
  using BaseViewPresenter::BaseViewPresenter;
  P* Parent() const { return detail::TypedRead<P>(BaseViewPresenter::Parent(), "Parent"); }
};

}  // namespace framework
