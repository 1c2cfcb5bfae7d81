#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/type_info.h"
#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "framework/presentation/base_scene_controller.h"

namespace framework {

class BaseViewPresenter;

// The root presenter of a scene, on its canvas object: holds the scene's view presenters, finds
// them by class and id, and passes the controller's frame, exit and focus calls on to them.
class BaseScenePresenter : public engine::Behaviour {
 public:
  ~BaseScenePresenter() override;

  // Takes the controller, its own transform and canvas, and starts an empty lookup.
  virtual void Initialize(BaseSceneController* sceneController);
  virtual void Show() {}
  virtual void Hide();
  virtual void Execute();
  virtual void Exit();
  virtual void Focus();
  virtual void Unfocus();

  engine::Canvas* Canvas() const { return canvas_.get(); }
  engine::Transform* Transform() const { return transform_.get(); }
  BaseSceneController* SceneController() const { return sceneController_.get(); }

  // Keyed by the presenter's run-time class and the id; a new one is initialised.
  void AddViewPresenter(std::shared_ptr<BaseViewPresenter> viewPresenter, const std::string& id);
  // Drops every id of the presenter's class from the lookup and this presenter from the list.
  void RemoveViewPresenter(BaseViewPresenter* viewPresenter);
  // Null (with an error line) for a class never registered; an id never registered under a
  // registered class is a programming error (std::out_of_range).
  BaseViewPresenter* GetViewPresenter(const std::type_info& type, const std::string& id) const;
  template <typename T>
  T* GetViewPresenter(const std::string& id) const {
    auto it = _viewPresenterLookup.find(typeid(T));
    if (it == _viewPresenterLookup.end()) {
      engine::Log::Error("View presenter type not found " + engine::TypeRegistry::Demangle(typeid(T).name()));
      return nullptr;
    }
    return dynamic_cast<T*>(Lookup(it->second, typeid(T), id));
  }
  template <typename T>
  bool HasViewPresenter(const std::string& key) const {
    auto it = _viewPresenterLookup.find(typeid(T));
    return it != _viewPresenterLookup.end() && it->second.count(key) != 0;
  }

  // Spawns the template under this presenter's rectangle, behind its siblings, filling it.
  engine::Transform* AddViewDynamic(engine::GameObject* prefab);

  // Registered presenters in registration order.
  const std::vector<std::shared_ptr<BaseViewPresenter>>& Presenters() const { return _presenters; }

 protected:
  BaseScenePresenter() = default;

 private:
  using IdMap = std::unordered_map<std::string, std::shared_ptr<BaseViewPresenter>>;
  static BaseViewPresenter* Lookup(const IdMap& ids, const std::type_info& type, const std::string& id);

  std::vector<std::shared_ptr<BaseViewPresenter>> _presenters;
  // The copy that Execute walks, its storage kept from frame to frame.
  std::vector<std::shared_ptr<BaseViewPresenter>> executing_;
  std::unordered_map<std::type_index, IdMap> _viewPresenterLookup;
  engine::Ref<engine::Canvas> canvas_;
  engine::Ref<engine::Transform> transform_;
  engine::Ref<BaseSceneController> sceneController_;
};

// SceneController read as the controller class T; Initialize(T*) runs after the base Initialize.
template <typename T>
class BaseScenePresenterOf : public BaseScenePresenter {
 public:
  using BaseScenePresenter::Initialize;
  void Initialize(BaseSceneController* sceneController) override {
    BaseScenePresenter::Initialize(sceneController);
    Initialize(SceneController());
  }
  virtual void Initialize(T* sceneController) { (void)sceneController; }

  T* SceneController() const {
    return detail::TypedRead<T>(BaseScenePresenter::SceneController(), "SceneController");
  }
};

}  // namespace framework
