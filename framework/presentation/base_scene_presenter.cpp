/*
 * Holds the scene's view presenters in two forms: a list in order of adding, which the walks
 * follow, and a map by runtime type and id, which serves lookups. AddViewPresenter fills both and
 * then initialises the presenter, and the scene controller's calls are passed on to each one in
 * the list. AddViewDynamic stands apart: it spawns a view and stretches it over this object
 * without registering a presenter.
 */
#include "framework/presentation/base_scene_presenter.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "framework/extensions/transform_extension.h"
#include "framework/presentation/base_view_presenter.h"
#include "framework/scenes/pooled_objects.h"

namespace framework {

ENGINE_REGISTER(BaseScenePresenter).Base<engine::Behaviour>();

namespace {
std::string FullNameOf(const std::type_info& type) { return engine::TypeRegistry::Demangle(type.name()); }
}  // namespace

BaseScenePresenter::~BaseScenePresenter() = default;

void BaseScenePresenter::Initialize(BaseSceneController* sceneController) {
  sceneController_ = sceneController;
  transform_ = transform();
  canvas_ = GetComponent<engine::Canvas>();
  _viewPresenterLookup.clear();
}

void BaseScenePresenter::AddViewPresenter(std::shared_ptr<BaseViewPresenter> viewPresenter,
                                          const std::string& id) {
  if (viewPresenter == nullptr) {
    engine::Log::Error("Null view presenter added under " + id);
    return;
  }
  // The key is the object's runtime class, so a presenter added through a base pointer is found
  // under its own class and not under the base.
  const std::type_info& type = typeid(*viewPresenter);
  IdMap& ids = _viewPresenterLookup[type];
  // Ids need to be unique only within one type, so two presenters of different types may both use
  // "main". A duplicate is logged and is neither stored nor initialised.
  if (ids.count(id) != 0) {
    engine::Log::Error("Duplicate adding view presenter " + FullNameOf(type) + " " + id);
    return;
  }
  ids.emplace(id, viewPresenter);
  _presenters.push_back(viewPresenter);
  // Runs after both containers are filled, so the presenter can already be looked up, or can
  // remove itself, from inside this call.
  viewPresenter->Inititalize();
}

void BaseScenePresenter::RemoveViewPresenter(BaseViewPresenter* viewPresenter) {
  if (viewPresenter == nullptr) return;
  // The caller may be the presenter itself: keep it alive until it returns.
  std::shared_ptr<BaseViewPresenter> keep;
  auto it = std::find_if(_presenters.begin(), _presenters.end(),
                         [viewPresenter](const auto& p) { return p.get() == viewPresenter; });
  if (it != _presenters.end()) keep = *it;
  _viewPresenterLookup.erase(typeid(*viewPresenter));
  if (it != _presenters.end()) _presenters.erase(it);
}

BaseViewPresenter* BaseScenePresenter::Lookup(const IdMap& ids, const std::type_info& type,
                                              const std::string& id) {
  auto it = ids.find(id);
  if (it == ids.end()) throw std::out_of_range("No view presenter " + FullNameOf(type) + " under id " + id);
  return it->second.get();
}

// The two kinds of miss differ: an unknown type is logged and gives null, while a known type
// without this id makes Lookup throw std::out_of_range.
BaseViewPresenter* BaseScenePresenter::GetViewPresenter(const std::type_info& type,
                                                        const std::string& id) const {
  auto it = _viewPresenterLookup.find(type);
  if (it == _viewPresenterLookup.end()) {
    engine::Log::Error("View presenter type not found " + FullNameOf(type) + " " + id);
    return nullptr;
  }
  return Lookup(it->second, type, id);
}

// Each walk goes over a copy: a presenter may remove itself (or others) while it runs.
void BaseScenePresenter::Hide() {
  // The copied shared pointers also keep the presenters alive until the walk ends. One removed
  // midway still gets its call, and one added midway is not visited.
  const auto presenters = _presenters;
  for (const auto& p : presenters) p->Hide();
}

void BaseScenePresenter::Execute() {
  // A presenter may add or remove presenters: the walk is over a copy. Its storage is reused, so
  // a frame allocates nothing; a nested call finds it taken and makes its own.
  std::vector<std::shared_ptr<BaseViewPresenter>> presenters = std::move(executing_);
  presenters.assign(_presenters.begin(), _presenters.end());
  for (const auto& p : presenters) p->Execute();
  // Emptied before it is stored, so executing_ does not keep removed presenters alive between
  // frames; clearing a vector leaves its capacity for the next assign.
  presenters.clear();
  executing_ = std::move(presenters);
}

void BaseScenePresenter::Exit() {
  const auto presenters = _presenters;
  for (const auto& p : presenters) {
    // A presenter that is showing is hidden before it exits; the others go straight to Exit.
    if (p->IsShowing()) p->Hide();
    p->Exit();
  }
}

void BaseScenePresenter::Focus() {
  const auto presenters = _presenters;
  for (const auto& p : presenters) p->Focus();
}

void BaseScenePresenter::Unfocus() {
  const auto presenters = _presenters;
  for (const auto& p : presenters) p->Unfocus();
}

engine::Transform* BaseScenePresenter::AddViewDynamic(engine::GameObject* prefab) {
  engine::GameObject* go = SpawnPooled(prefab);
  if (go == nullptr) return nullptr;
  engine::Transform* view = go->transform();
  TransformExtension::SetParentUI(view, transform());
  // Comes after the parenting, because sibling order counts within the new parent.
  view->SetAsFirstSibling();
  // A view without a RectTransform is parented and ordered but keeps its own size.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(view)) {
    // Anchors first, so the zero offsets measure against the full parent rectangle.
    rect->SetAnchorMin(engine::Vector2(0.f, 0.f));
    rect->SetAnchorMax(engine::Vector2(1.f, 1.f));
    rect->SetPivot(engine::Vector2(0.5f, 0.5f));
    rect->SetOffsetMin(engine::Vector2(0.f, 0.f));
    rect->SetOffsetMax(engine::Vector2(0.f, 0.f));
  }
  return view;
}

}  // namespace framework
