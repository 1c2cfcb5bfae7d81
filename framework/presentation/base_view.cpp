/*
 * Switches one panel's visibility through its canvas, canvas group and raycasters together.
 * Initialize looks up the canvas and raycasters and leaves the object inactive; Show and Hide work
 * from those references and do nothing while there is no canvas, so Initialize has to run before
 * the first Show.
 */
#include "framework/presentation/base_view.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace framework {

ENGINE_REGISTER(BaseView).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(instanceId));

bool BaseView::IsShowing() const {
  engine::Canvas* canvas = Canvas.get();
  return canvas != nullptr && canvas->enabled();
}

void BaseView::SetIsShowing(bool showing) {
  if (engine::Canvas* canvas = Canvas.get()) canvas->SetEnabled(showing);
}

void BaseView::Initialize() {
  // A repeated call has to stop here, or it would deactivate a view that is already shown.
  if (initialized_) return;
  initialized_ = true;
  Canvas = GetComponent<engine::Canvas>();
  _graphicRaycasters.clear();
  for (engine::GraphicRaycaster* r : GetComponentsInChildren<engine::GraphicRaycaster>(true))
    _graphicRaycasters.emplace_back(r);
  if (Canvas.get() == nullptr) engine::Log::Error("Canvas not found on view " + GetType().name());
  gameObject()->SetActive(false);
}

engine::CanvasGroup* BaseView::CanvasGroup() {
  if (_canvasGroup.get() == nullptr) {
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = gameObject()->AddComponent<engine::CanvasGroup>();
    _canvasGroup = group;
  }
  return _canvasGroup.get();
}

void BaseView::Show() {
  engine::Canvas* canvas = Canvas.get();
  if (canvas == nullptr) return;
  gameObject()->SetActive(true);
  canvas->SetEnabled(true);
  // Listeners run with the object active and the canvas enabled, but before the group is set, so
  // an alpha or input flag they write to that group is overwritten below.
  OnShowing.Invoke();
  engine::CanvasGroup* group = CanvasGroup();
  group->alpha = 1.f;
  group->interactable = true;
  group->blocksRaycasts = true;
  for (const auto& r : _graphicRaycasters)
    if (engine::GraphicRaycaster* raycaster = r.get()) raycaster->SetEnabled(true);
  // A listener may have switched the object off again.
  gameObject()->SetActive(true);
}

void BaseView::Hide() {
  // A view without a canvas keeps its active state here, just as Show leaves it alone.
  engine::Canvas* canvas = Canvas.get();
  if (canvas == nullptr) return;
  canvas->SetEnabled(false);
  engine::CanvasGroup* group = CanvasGroup();
  group->alpha = 0.f;
  group->interactable = false;
  group->blocksRaycasts = false;
  gameObject()->SetActive(false);
  for (const auto& r : _graphicRaycasters)
    if (engine::GraphicRaycaster* raycaster = r.get()) raycaster->SetEnabled(false);
  gameObject()->SetActive(false);
}

}  // namespace framework
