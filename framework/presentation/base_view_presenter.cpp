/*
 * Runs a tree of presenters, where each one handles its own views and hooks and passes the call
 * down to its children. Inititalize fills the lists once; Show opens only the starting views and
 * children, while Hide covers every one held. Show, Hide, Execute and Exit walk copies of the
 * lists, so a hook or listener that adds entries doesn't break the loop.
 */
#include "framework/presentation/base_view_presenter.h"

#include <algorithm>

#include "framework/scenes/pooled_objects.h"
#include "framework/services/service_locator.h"

namespace framework {

BaseViewPresenter::BaseViewPresenter(BaseScenePresenter* scenePresenter, engine::Transform* transform)
    : parent_(this), transform_(transform), scenePresenter_(scenePresenter) {
  if (scenePresenter != nullptr)
    if (BaseSceneController* controller = scenePresenter->SceneController()) context_ = controller->Context();
}

// The stored service pointer is compared with the current service before it is used, because the
// service it names may have been replaced since Show.
BaseViewPresenter::~BaseViewPresenter() {
  // The localisation service keeps plain pointers to its listeners.
  if (localizedBy_ != nullptr && ServiceLocator::GetService<ILocalizationService>() == localizedBy_)
    localizedBy_->Unregister(this);
  // A view's back pointer is cleared only while it still names this presenter; another one may
  // have claimed the view since.
  for (const auto& [type, view] : _views)
    if (BaseView* v = view.get(); v != nullptr && v->ViewPresenter() == this) v->SetViewPresenter(nullptr);
}

void BaseViewPresenter::Inititalize() {
  if (initialized_) return;
  // Set before the hooks run, so a nested call from AddViews or AddChildren returns at once.
  initialized_ = true;
  AddViews();
  AddChildren();
  const auto children = _children;
  for (const auto& child : children) child->Inititalize();
}

void BaseViewPresenter::AddChild(std::shared_ptr<BaseViewPresenter> viewPresenter, bool startingPresenter) {
  if (viewPresenter == nullptr) return;
  if (std::find(_children.begin(), _children.end(), viewPresenter) != _children.end()) return;
  viewPresenter->parent_ = this;
  // The plain pointer stays valid because _children, filled on the next line, shares ownership of
  // the same object.
  if (startingPresenter) _startingChildren.push_back(viewPresenter.get());
  _children.push_back(std::move(viewPresenter));
}

void BaseViewPresenter::Show() {
  if (isShowing_) return;
  // Set first, so a Show call from a view, hook or listener doesn't start the sequence again.
  isShowing_ = true;
  const auto views = _startingViews;
  for (const auto& view : views)
    if (BaseView* v = view.get()) v->Show();
  OnShow();
  OnShowing.Invoke();
  const auto children = _startingChildren;
  for (BaseViewPresenter* child : children) child->Show();
  AfterAllChildrenShown();
  if (ILocalizationService* localization = ServiceLocator::GetService<ILocalizationService>()) {
    localizedBy_ = localization;
    localization->Register(this);
  }
}

void BaseViewPresenter::Hide() {
  if (!isShowing_) return;
  isShowing_ = false;
  const auto views = _views;
  for (const auto& [type, view] : views)
    if (BaseView* v = view.get()) v->Hide();
  OnHiding.Invoke();
  const auto children = _children;
  for (const auto& child : children) child->Hide();
  OnHide();
  whileShown_.End();
  if (localizedBy_ != nullptr && ServiceLocator::GetService<ILocalizationService>() == localizedBy_)
    localizedBy_->Unregister(this);
  localizedBy_ = nullptr;
}

void BaseViewPresenter::Execute() {
  if (!isShowing_) return;
  OnExecute();
  const auto children = _children;
  // Each child is tested at its turn, so one hidden by an earlier sibling in this frame is
  // skipped.
  for (const auto& child : children)
    if (child->IsShowing()) child->Execute();
}

void BaseViewPresenter::Exit() {
  const auto children = _children;
  for (const auto& child : children) child->Exit();
  OnExit();
  OnExiting.Invoke();
}

void BaseViewPresenter::DestroyPresenter() {
  // The scene presenter may hold the last reference.
  std::shared_ptr<BaseViewPresenter> self = weak_from_this().lock();
  if (BaseScenePresenter* scene = ScenePresenter()) scene->RemoveViewPresenter(this);
  // Hide comes before Exit, so a shown presenter gets OnHide and the end of its whileShown scope
  // before OnExit.
  Hide();
  Exit();
  const auto views = _views;
  for (const auto& [type, view] : views)
    if (BaseView* v = view.get()) DespawnPooled(v->gameObject());
}

// Without a localisation service the id itself is returned, so "title" comes back as "title".
std::string BaseViewPresenter::GetLocalizedString(const std::string& id) const {
  ILocalizationService* localization = ServiceLocator::GetService<ILocalizationService>();
  return localization != nullptr ? localization->GetLocalizedString(id) : id;
}

std::string BaseViewPresenter::GetLocalizedString(const std::string& id,
                                                  const std::vector<FormatArg>& parameters) const {
  ILocalizationService* localization = ServiceLocator::GetService<ILocalizationService>();
  return localization != nullptr ? localization->GetLocalizedString(id, parameters) : id;
}

}  // namespace framework
