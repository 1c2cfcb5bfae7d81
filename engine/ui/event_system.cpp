#include "engine/ui/event_system.h"

#include <algorithm>
#include <map>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/input/touch.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine {

ENGINE_REGISTER(EventSystem).Base<Behaviour>();
ENGINE_REGISTER(StandaloneInputModule).Base<Behaviour>();

namespace {

struct PointerState {
  PointerEventData data;
  Ref<GameObject> press;  // handler object of the press (down handler, else click handler)
  Ref<GameObject> click;  // click handler found at the press
  Ref<GameObject> enter;
  Ref<GameObject> drag;  // drag handler found at the press
  bool down = false;
};

constexpr float kDefaultDragThreshold = 10.f;

struct RoutingState {
  std::map<int, PointerState> pointers;
  float dragThreshold = kDefaultDragThreshold;
};

RoutingState& S() {
  static RoutingState s;
  return s;
}

const bool kRegistered = [] {
  Runtime::AddReset(ResetStage::Services, [] { EventSystem::Reset(); });
  // Fingers reach the interface from start-up.
  UI::ConnectFingers();
  return true;
}();

// The first object from `go` up whose enabled behaviour implements H.
template <typename H>
GameObject* HandlerObject(GameObject* go) {
  for (GameObject* g = go; g; g = g->Parent())
    for (auto& c : g->components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (b && !b->IsDestroyPending() && b->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return g;
    }
  return nullptr;
}

// Calls the handler on every enabled behaviour of the object that implements H.
template <typename H, typename F>
void Execute(GameObject* go, F&& call) {
  if (!go || go->IsDestroyPending()) return;
  // Gathered first, since a handler may change the object's components; a pointer's every move
  // comes here, so the usual few handlers take no heap.
  constexpr size_t kInline = 8;
  H* inline_[kInline];
  std::vector<H*> more;
  size_t n = 0;
  for (auto& c : go->components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b && !b->IsDestroyPending() && b->isActiveAndEnabled())
      if (auto* h = dynamic_cast<H*>(c.get())) {
        if (n < kInline)
          inline_[n] = h;
        else
          more.push_back(h);
        ++n;
      }
  }
  for (size_t i = 0; i < n && i < kInline; ++i) call(inline_[i]);
  for (H* h : more) call(h);
}

// Visits each graphic below `go` (its own first, then each active child's subtree in order) with
// its draw position, counting every graphic as the canvas draws them.
template <typename F>
void WalkGraphics(GameObject* go, int& depth, F& visit) {
  for (const auto& c : go->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get())) visit(g, ++depth);
  for (const auto& child : go->transform()->children())
    if (child->activeSelf()) WalkGraphics(child.get(), depth, visit);
}

// Calls hit(result) for every raycast target under the point, canvas by canvas; hit returns false
// to stop. Walks the enabled raycasters, not the scene, and takes no heap.
template <typename F>
void ForEachHit(const Vector2& p, F&& hit) {
  int index = 0;
  for (const Ref<GraphicRaycaster>& ref : GraphicRaycaster::Enabled()) {
    GraphicRaycaster* rc = ref.get();
    ++index;
    if (rc == nullptr || !rc->isActiveAndEnabled()) continue;
    Canvas* canvas = rc->canvas();
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    Canvas* root = canvas->rootCanvas();
    if (root->renderMode() == RenderMode::WorldSpace) continue;
    root->UpdateRootRect();
    const int order = canvas->sortingOrder();
    int depth = 0;
    bool go = true;
    auto visit = [&](Graphic* g, int d) {
      if (!go || !g->isActiveAndEnabled() || !g->raycastTarget() || g->canvas() != canvas) return;
      if (!CanvasGroup::AllowsRaycasts(g->gameObject())) return;
      if (!g->ContainsScreenPoint(p)) return;
      go = hit(RaycastResult{g, g->gameObject(), canvas, order, d, index});
    };
    WalkGraphics(canvas->gameObject(), depth, visit);
    if (!go) return;
  }
}

// The topmost: a higher canvas order first, then what draws later in the same canvas; between
// canvases of one order, the one found first.
bool Above(const RaycastResult& a, const RaycastResult& b) {
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  if (a.raycaster != b.raycaster) return a.raycaster < b.raycaster;
  return a.depth > b.depth;
}

GameObject* TopHit(const Vector2& p) {
  RaycastResult best;
  ForEachHit(p, [&](const RaycastResult& r) {
    if (best.gameObject == nullptr || Above(r, best)) best = r;
    return true;
  });
  return best.gameObject;
}

void Enter(PointerState& st, GameObject* hit) {
  GameObject* target = HandlerObject<IPointerEnterHandler>(hit);
  if (target == st.enter.get()) return;
  if (GameObject* old = st.enter.get())
    Execute<IPointerExitHandler>(old, [&](IPointerExitHandler* h) { h->OnPointerExit(st.data); });
  st.enter = target;
  st.data.pointerEnter = target;
  if (target)
    Execute<IPointerEnterHandler>(target, [&](IPointerEnterHandler* h) { h->OnPointerEnter(st.data); });
}

}  // namespace

EventSystem* EventSystem::current() { return World::First<EventSystem>(Phase::EventSystems); }

EventSystem::EventSystem() {
  (void)kRegistered;
  UsePhase(Phase::EventSystems);
}

void EventSystem::Reset() {
  S().pointers.clear();
  S().dragThreshold = kDefaultDragThreshold;
}

float EventSystem::DragThreshold() { return S().dragThreshold; }
void EventSystem::SetDragThreshold(float pixels) { S().dragThreshold = pixels < 0.f ? 0.f : pixels; }

bool EventSystem::IsPointerDown(int pointerId) {
  auto it = S().pointers.find(pointerId);
  return it != S().pointers.end() && it->second.down;
}

GameObject* EventSystem::PointerDown(const Vector2& p, int pointerId) {
  PointerState& st = S().pointers[pointerId];
  st = PointerState{};
  st.down = true;
  st.data.pointerId = pointerId;
  st.data.position = p;
  st.data.pressPosition = p;
  GameObject* hit = TopHit(p);
  st.data.hit = hit;
  st.data.rawPointerPress = hit;
  st.data.eligibleForClick = true;
  Enter(st, hit);
  GameObject* downHandler = HandlerObject<IPointerDownHandler>(hit);
  GameObject* clickHandler = HandlerObject<IPointerClickHandler>(hit);
  st.click = clickHandler;
  st.press = downHandler ? downHandler : clickHandler;
  st.data.pointerPress = st.press.get();
  st.drag = HandlerObject<IDragHandler>(hit);
  st.data.pointerDrag = st.drag.get();
  if (downHandler)
    Execute<IPointerDownHandler>(downHandler, [&](IPointerDownHandler* h) { h->OnPointerDown(st.data); });
  return st.press.get();
}

GameObject* EventSystem::PointerMove(const Vector2& p, int pointerId) {
  PointerState& st = S().pointers[pointerId];
  st.data.pointerId = pointerId;
  st.data.delta = p - st.data.position;
  st.data.position = p;
  GameObject* hit = TopHit(p);
  st.data.hit = hit;
  Enter(st, hit);
  if (!st.down) return st.enter.get();
  if (!st.data.dragging && (p - st.data.pressPosition).magnitude() >= S().dragThreshold) {
    st.data.dragging = true;
    st.data.eligibleForClick = false;
    // The press is over for a control that does not drag: it is released without a click.
    if (GameObject* press = st.press.get(); press && press != st.drag.get()) {
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(st.data); });
      st.press = nullptr;
      st.data.pointerPress = nullptr;
    }
    if (GameObject* drag = st.drag.get())
      Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(st.data); });
  }
  if (st.data.dragging)
    if (GameObject* drag = st.drag.get())
      Execute<IDragHandler>(drag, [&](IDragHandler* h) { h->OnDrag(st.data); });
  return st.enter.get();
}

GameObject* EventSystem::PointerUp(const Vector2& p, int pointerId) {
  auto it = S().pointers.find(pointerId);
  if (it == S().pointers.end() || !it->second.down) return nullptr;
  // A pointer that lifts somewhere else first moves there, so a release far away is a drag too.
  if (!(p == it->second.data.position)) PointerMove(p, pointerId);
  PointerState& st = it->second;
  st.data.delta = p - st.data.position;
  st.data.position = p;
  GameObject* hit = TopHit(p);
  st.data.hit = hit;
  if (GameObject* press = st.press.get())
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(st.data); });
  GameObject* clicked = nullptr;
  // A click needs the release over the same click handler that took the press.
  GameObject* clickHandler = HandlerObject<IPointerClickHandler>(hit);
  if (st.data.eligibleForClick && clickHandler && clickHandler == st.click.get()) {
    st.data.clickCount += 1;
    Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler* h) { h->OnPointerClick(st.data); });
    clicked = clickHandler;
  }
  if (st.data.dragging)
    if (GameObject* drag = st.drag.get())
      Execute<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(st.data); });
  // A touch that lifts leaves whatever it was over.
  if (GameObject* old = st.enter.get())
    Execute<IPointerExitHandler>(old, [&](IPointerExitHandler* h) { h->OnPointerExit(st.data); });
  S().pointers.erase(pointerId);
  return clicked;
}

std::vector<RaycastResult> UI::RaycastAll(const Vector2& p) {
  (void)kRegistered;
  std::vector<RaycastResult> out;
  ForEachHit(p, [&](const RaycastResult& r) {
    out.push_back(r);
    return true;
  });
  std::stable_sort(out.begin(), out.end(), Above);
  return out;
}

bool UI::IsPointerOverInterface(const Vector2& p) {
  bool any = false;
  ForEachHit(p, [&](const RaycastResult&) {
    any = true;
    return false;
  });
  return any;
}

std::function<bool(Vector2)> UI::HitTest() {
  return [](Vector2 p) { return UI::IsPointerOverInterface(p); };
}

namespace {

// Fingers as pointers: the finger's index is the pointer id.
class FingerRouter final : public IFingerPointers {
 public:
  void FingerDown(const Finger& f) override { EventSystem::PointerDown(f.screenPosition, f.index); }
  void FingerMove(const Finger& f) override { EventSystem::PointerMove(f.screenPosition, f.index); }
  void FingerUp(const Finger& f) override { EventSystem::PointerUp(f.screenPosition, f.index); }
};

}  // namespace

void UI::ConnectFingers() {
  static FingerRouter router;
  TouchInput::SetOverInterfaceTest(HitTest());
  TouchInput::SetFingerPointers(&router);
}

bool UI::Click(Button* button) { return button && button->Press(); }
bool UI::Click(Toggle* toggle) { return toggle && toggle->Press(); }
bool UI::Click(InputField* field) {
  if (!field || !field->AcceptsInput()) return false;
  field->ActivateInputField();
  return true;
}

GameObject* UI::ClickAt(const Vector2& p, int pointerId) {
  EventSystem::PointerDown(p, pointerId);
  return EventSystem::PointerUp(p, pointerId);
}

}  // namespace engine
