/*
 * Keeps root screen-space canvases fitted to the screen and works out the order, scale, opacity
 * and input permissions that hold for objects below them. Sorting order and scale are looked up
 * through parent canvases on each call, with nothing cached, so reparenting takes effect at once.
 * The group queries climb from an object towards the root in the same way. Raycasters instead keep
 * a shared list, filled and emptied by their enable and disable callbacks, which the hit test
 * walks before it refreshes each root rectangle.
 */
#include "engine/ui/canvas.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/mathf.h"
#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"

namespace engine {

// The members named with a string are those whose plain name is taken by an accessor; the string
// is the name used in content.
ENGINE_REGISTER(Canvas)
    .Base<Behaviour>()
    .Field("renderMode", &Canvas::renderModeField)
    .Field("sortingOrder", &Canvas::sortingOrderField)
    .Field("overrideSorting", &Canvas::overrideSortingField)
    .Fields(ENGINE_FIELDS(planeDistance, pixelPerfect));
ENGINE_REGISTER(CanvasScaler)
    .Base<Behaviour>()
    .Fields(ENGINE_FIELDS(uiScaleMode, referenceResolution, screenMatchMode, matchWidthOrHeight))
    .Field("scaleFactor", &CanvasScaler::scaleFactorField)
    .Fields(ENGINE_FIELDS(referencePixelsPerUnit));
ENGINE_REGISTER(CanvasGroup)
    .Base<Behaviour>()
    .Fields(ENGINE_FIELDS(alpha, interactable, blocksRaycasts, ignoreParentGroups));
ENGINE_REGISTER(GraphicRaycaster).Base<Behaviour>().Fields(ENGINE_FIELDS(ignoreReversedGraphics));
namespace {
// The search begins at the parent's object, so the canvas can't find itself and rootCanvas's loop
// moves up at each step.
Canvas* ParentCanvas(const Canvas* c) {
  Transform* p = c->transform()->parent();
  return p ? p->gameObject()->GetComponentInParent<Canvas>() : nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const { return ParentCanvas(this) == nullptr; }

// Never null: a canvas with no canvas above it is its own root.
Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (Canvas* p = ParentCanvas(c)) c = p;
  return const_cast<Canvas*>(c);
}

// With a root at order 5 and a nested canvas whose field is 9, the nested one reports 5 until it
// overrides sorting, then 9.
int Canvas::sortingOrder() const {
  if (overrideSortingField) return sortingOrderField;
  Canvas* p = ParentCanvas(this);
  return p ? p->sortingOrder() : sortingOrderField;
}

// A disabled scaler counts as no scaler.
float Canvas::scaleFactor() const {
  Canvas* root = rootCanvas();
  auto* scaler = root->GetComponent<CanvasScaler>();
  return scaler && scaler->enabled() ? scaler->scaleFactor() : 1.f;
}

float Canvas::referencePixelsPerUnit() const {
  auto* scaler = rootCanvas()->GetComponent<CanvasScaler>();
  return scaler ? scaler->referencePixelsPerUnit : 100.f;
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// On a 1920x1080 screen with scale 2 the rectangle becomes 960x540 units, scaled by 2 and centred
// at (960, 540). Nested and world-space canvases keep their own layout.
void Canvas::UpdateRootRect() {
  if (!isRootCanvas() || renderModeField == RenderMode::WorldSpace) return;
  RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float s = scaleFactor();
  // Written as a negated test so that NaN is caught too, which the logarithms in the scaler can
  // give for a zero-sized screen; the divisions below need a positive scale.
  if (!(s > 0.f)) s = 1.f;
  const Vector2 size(w / s, h / s);
  // Laid out already (the hit test asks before every raycast): touching the rectangle would walk
  // every descendant.
  const Vector3 at(w * 0.5f, h * 0.5f, 0.f), scale(s, s, 1.f);
  if (rt->pivot() == Vector2(0.5f, 0.5f) && rt->sizeDelta() == size && rt->localScale() == scale &&
      rt->position() == at && rt->rotation() == Quaternion::identity())
    return;
  // Descendants keep their anchored positions, so the layout follows the new screen.
  rt->SetPivot(Vector2(0.5f, 0.5f));
  rt->SetSizeDelta(size);
  rt->SetRotation(Quaternion::identity());
  rt->SetLocalScale(Vector3(s, s, 1.f));
  rt->SetPosition(Vector3(w * 0.5f, h * 0.5f, 0.f));
}

void Canvas::ForceUpdateCanvases() {
  for (Canvas* c : GameObject::FindObjectsOfType<Canvas>())
    if (c->enabled()) c->UpdateRootRect();
}

void Canvas::OnEnable() { UpdateRootRect(); }

// Every mode except ScaleWithScreenSize returns the field. A reference side of zero or less gives
// 1 instead of a division by zero.
float CanvasScaler::scaleFactor() const {
  if (uiScaleMode != CanvasScaleMode::ScaleWithScreenSize) return scaleFactorField;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) return 1.f;
  const float rw = w / referenceResolution.x, rh = h / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
      return std::max(rw, rh);
    default: {
      const float m = Mathf::Clamp01(matchWidthOrHeight);
      // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at m = 0.5
      // give 1, where a plain average would give 1.25.
      return std::pow(2.f, std::log2(rw) * (1.f - m) + std::log2(rh) * m);
    }
  }
}

// Alphas of 0.5 on an object and 0.5 on its parent give 0.25, or 0.5 if the object's group ignores
// its parents. A disabled group neither multiplies nor stops the climb.
float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1.f;
  for (const GameObject* g = go; g; g = g->Parent()) {
    bool stop = false;
    for (const auto& c : g->components()) {
      auto* cg = dynamic_cast<CanvasGroup*>(c.get());
      if (cg == nullptr) continue;
      if (!cg->enabled()) continue;
      a *= cg->alpha;
      stop = stop || cg->ignoreParentGroups;
    }
    // Tested after the component loop, so other groups on the same object still count whatever
    // their order.
    if (stop) break;
  }
  return a;
}

// One enabled group that isn't interactable denies, even if it also ignores its parents, because
// that flag only cuts off the objects above. No groups, or a null object, means allowed.
bool CanvasGroup::AllowsInteraction(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->Parent()) {
    bool stop = false;
    for (const auto& c : g->components()) {
      auto* cg = dynamic_cast<CanvasGroup*>(c.get());
      if (cg == nullptr) continue;
      if (!cg->enabled()) continue;
      if (!cg->interactable) return false;
      stop = stop || cg->ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->Parent()) {
    bool stop = false;
    for (const auto& c : g->components()) {
      auto* cg = dynamic_cast<CanvasGroup*>(c.get());
      if (cg == nullptr) continue;
      if (!cg->enabled()) continue;
      if (!cg->blocksRaycasts) return false;
      stop = stop || cg->ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

namespace {
// A local static is built on first use, so it doesn't depend on the initialisation order of other
// files.
std::vector<Ref<GraphicRaycaster>>& EnabledRaycasters() {
  static std::vector<Ref<GraphicRaycaster>> list;
  return list;
}
const bool kRaycasterReset = [] {
  Runtime::AddReset(ResetStage::Services, [] { EnabledRaycasters().clear(); });
  return true;
}();
}  // namespace

// Returns the live list, so enabling or disabling a raycaster while looping over it would
// invalidate the loop.
const std::vector<Ref<GraphicRaycaster>>& GraphicRaycaster::Enabled() {
  auto& list = EnabledRaycasters();
  // Raycasters destroyed without a disable (a world torn down) leave no entry behind.
  std::erase_if(list, [](const Ref<GraphicRaycaster>& r) { return r.get() == nullptr; });
  return list;
}

void GraphicRaycaster::OnEnable() {
  (void)kRaycasterReset;
  auto& list = EnabledRaycasters();
  for (const auto& r : list)
    if (r.get() == this) return;
  // The place in the list breaks ties between canvases of equal sorting order, the earlier one
  // winning; a raycaster enabled again goes to the end.
  list.emplace_back(this);
}

void GraphicRaycaster::OnDisable() {
  std::erase_if(EnabledRaycasters(), [this](const Ref<GraphicRaycaster>& r) { return r.get() == this; });
}

}  // namespace engine
