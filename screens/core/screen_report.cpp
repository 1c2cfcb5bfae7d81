/*
 * Watches presenters and modal dialogs and, once per frame, turns what changed into lines passed
 * to game::PlayerView. A presenter's show and hide events only queue its Watched entry; Flush,
 * hooked to the end of the frame, compares the queue with what was last told, then rechecks the
 * screens still shown and finally the dialogs. Line builds the text and answers with an empty
 * string while something is still moving, so a line that has to wait is tried again next frame.
 * The shared state sits in the one ReportState behind R(), and Reset empties it.
 */
#include "screens/core/screen_report.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/core/work_flag.h"
#include "engine/events/subscription.h"
#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/scroll_area.h"
#include "engine/ui/selectable.h"
#include "framework/dialogs/modal_dialogs.h"
#include "framework/presentation/base_view.h"
#include "framework/presentation/base_view_presenter.h"
#include "game/context/null_boot_services.h"

namespace screens {

namespace {

// Kept on the heap, because the event callbacks and the changed list hold its raw address while
// the watched vector grows.
struct Watched {
  std::weak_ptr<framework::BaseViewPresenter> presenter;
  std::string name;
  engine::Subscription shows, hides;
  bool told = false;                                    // shown, as the player was last told
  bool pending = false;                                 // shown, its line waits for the show animation to end
  std::string line;                                     // the line last told while shown
  std::vector<engine::Ref<framework::BaseView>> views;  // taken when it shows
};

// A dialog seen by an earlier flush; an empty line means it has not settled yet and nothing was
// told of it.
struct ShownDialog {
  engine::Ref<framework::BaseModalDialog> dialog;
  int instanceId = 0;
  std::string name;  // "<Class> <id>"
  std::string line;
};

struct ReportState {
  std::vector<std::unique_ptr<Watched>> watched;
  std::vector<Watched*> changed;  // in the order of their first change this frame
  std::vector<ShownDialog> dialogs;
  engine::WorkFlag work;
};

ReportState& R() {
  static ReportState state;
  return state;
}

void Hook() {
  // The static initialiser runs once per process, so repeated Start and Watch calls add a single
  // hook. Reset does not unhook; it clears the work flag, which Start sets again.
  static const bool hooked = [] {
    engine::Runtime::AddHook(
        engine::FrameStep::EndOfFrame, [] { ScreenReport::Flush(); }, &R().work);
    engine::Runtime::AddReset(engine::ResetStage::Services, [] { ScreenReport::Reset(); });
    return true;
  }();
  (void)hooked;
}

// Several changes in one frame keep the first place in the queue; one entry is enough, since Flush
// reads the presenter's final state.
void Changed(Watched* w) {
  auto& changed = R().changed;
  if (std::find(changed.begin(), changed.end(), w) == changed.end()) changed.push_back(w);
}

bool Tweening(const engine::Transform* t, const engine::Transform* root) {
  for (; t != nullptr; t = t->parent()) {
    // Tested before the stop at the root, so a view that slides as a whole counts as movement of
    // its controls too.
    if (engine::Tweens::IsTweening(t)) return true;
    if (t == root) break;
  }
  return false;
}

// A control the player can press: its centre on the screen (not a page scrolled aside or a button
// still sliding in), takes input now and is the topmost thing under its centre.
bool Pressable(engine::Selectable* control, const engine::Vector2& centre) {
  if (centre.x < 0 || centre.y < 0 || centre.x >= static_cast<float>(engine::Screen::width()) ||
      centre.y >= static_cast<float>(engine::Screen::height()))
    return false;
  if (!control->AcceptsInput() || dynamic_cast<engine::IPointerClickHandler*>(control) == nullptr)
    return false;
  auto hits = engine::UI::RaycastAll(centre);
  if (hits.empty()) return false;
  // The hit may be a label or picture inside the control, so its ancestors are followed until the
  // control turns up.
  for (const engine::Transform* t = hits.front().gameObject->transform(); t != nullptr; t = t->parent())
    if (t == control->transform()) return true;
  return false;
}

// Only the first text that is not empty is quoted. A toggle named Sound that is on, reads Music
// and has its centre at (359.6, 1200.2) gives: Sound on "Music" (360, 1200).
std::string Describe(engine::Selectable* control, const engine::Vector2& centre) {
  std::string out = control->gameObject()->name();
  if (auto* toggle = dynamic_cast<engine::Toggle*>(control)) out += toggle->isOn() ? " on" : " off";
  for (engine::Text* text : control->gameObject()->GetComponentsInChildren<engine::Text>())
    if (!text->text().empty()) {
      out += " \"" + text->text() + "\"";
      break;
    }
  out += " (" + std::to_string(std::lround(centre.x)) + ", " + std::to_string(std::lround(centre.y)) + ")";
  return out;
}

// The shown line of a subject whose interface lies below `roots`; empty while any of it is tweening.
std::string Line(const std::string& name, const std::vector<engine::GameObject*>& roots) {
  std::string controls;
  for (engine::GameObject* root : roots) {
    // An empty result can only mean "not settled", because a finished line contains at least the
    // name and " shown".
    if (auto* group = root->GetComponent<engine::CanvasGroup>(); group && engine::Tweens::IsTweening(group))
      return {};
    // A list gliding to rest or under a finger moves its controls every frame: it has not settled.
    for (engine::RecyclingList* list : root->GetComponentsInChildren<engine::RecyclingList>())
      if (list->IsTweening()) return {};
    for (engine::ScrollArea* area : root->GetComponentsInChildren<engine::ScrollArea>())
      if (area->IsDragging()) return {};
    for (engine::Selectable* control : root->GetComponentsInChildren<engine::Selectable>()) {
      if (Tweening(control->transform(), root->transform())) return {};
      auto* rt = dynamic_cast<engine::RectTransform*>(control->transform());
      if (rt == nullptr) continue;
      engine::Vector3 corners[4];
      rt->GetWorldCorners(corners);
      // The middle of two opposite corners: (100, 200) and (300, 260) give (200, 230).
      const engine::Vector2 centre((corners[0].x + corners[2].x) * 0.5f,
                                   (corners[0].y + corners[2].y) * 0.5f);
      if (!Pressable(control, centre)) continue;
      controls += (controls.empty() ? "" : ", ") + Describe(control, centre);
    }
  }
  return controls.empty() ? name + " shown" : name + " shown: " + controls;
}

std::vector<framework::BaseView*> ViewsOf(const framework::BaseViewPresenter& presenter) {
  std::vector<framework::BaseView*> views;
  for (framework::BaseView* view : engine::GameObject::FindObjectsOfType<framework::BaseView>())
    if (view->ViewPresenter() == &presenter) views.push_back(view);
  return views;
}

void Tell(const std::string& line) { game::PlayerView::Show(line); }

// Tells a shown presenter's line when it is settled and new.
void TellShown(Watched& w) {
  // Views destroyed or inactive since the show are left out; with none left the line is the bare
  // name.
  std::vector<engine::GameObject*> roots;
  for (const auto& view : w.views)
    if (framework::BaseView* v = view.get(); v != nullptr && v->gameObject()->activeInHierarchy())
      roots.push_back(v->gameObject());
  const std::string line = Line(w.name, roots);
  if (line.empty()) return;  // still animating
  // A screen already told is repeated only when its text differs, for instance after a toggle went
  // from on to off.
  if (w.pending || line != w.line) Tell(line);
  w.pending = false;
  w.line = line;
}

void FlushDialogs() {
  auto& st = R();
  std::vector<framework::BaseModalDialog*> now;
  // The search through the scene is skipped while no dialog is counted and none is remembered. A
  // remembered one still forces it, or its closing would go unnoticed.
  if (framework::BaseModalDialog::AdditionalSortOrder > 0 || !st.dialogs.empty())
    for (auto* d : engine::GameObject::FindObjectsOfType<framework::BaseModalDialog>())
      if (d->IsCountedInSortOrder()) now.push_back(d);
  for (auto it = st.dialogs.begin(); it != st.dialogs.end();) {
    const bool still = std::any_of(now.begin(), now.end(), [&](auto* d) { return d == it->dialog.get(); });
    if (still) {
      ++it;
      continue;
    }
    if (!it->line.empty()) Tell(it->name + " hidden");  // told only once it had settled
    it = st.dialogs.erase(it);
  }
  for (framework::BaseModalDialog* d : now) {
    auto known =
        std::find_if(st.dialogs.begin(), st.dialogs.end(), [&](auto& s) { return s.dialog.get() == d; });
    if (known == st.dialogs.end()) {
      st.dialogs.push_back({d, d->GetInstanceID(),
                            d->GetType().name() + " " + std::to_string(static_cast<int>(d->DialogId)), ""});
      // Looked up again because push_back may have moved the elements and left the old iterator
      // invalid.
      known = st.dialogs.end() - 1;
    }
    const std::string line = Line(known->name, {d->gameObject()});
    if (line.empty() || line == known->line) continue;
    known->line = line;
    Tell(line);
  }
}

}  // namespace

void ScreenReport::Start() {
  Hook();
  R().work = true;
}

void ScreenReport::Watch(const std::shared_ptr<framework::BaseViewPresenter>& presenter, std::string name) {
  if (!presenter) return;
  Start();
  auto w = std::make_unique<Watched>();
  Watched* raw = w.get();
  // Held weakly, so that watching does not keep the presenter alive; Flush drops the entry once it
  // has expired.
  w->presenter = presenter;
  w->name = std::move(name);
  // Only later events queue the entry: a presenter that is already showing is not told until it
  // raises OnShowing again.
  w->shows = presenter->OnShowing.Subscribe([raw] { Changed(raw); });
  w->hides = presenter->OnHiding.Subscribe([raw] { Changed(raw); });
  R().watched.push_back(std::move(w));
}

// Independent of watching: it looks up the views afresh, changes no state, and does not leave out
// inactive views as TellShown does.
std::string ScreenReport::LineOf(const framework::BaseViewPresenter& presenter, const std::string& name) {
  std::vector<engine::GameObject*> roots;
  for (framework::BaseView* view : ViewsOf(presenter)) roots.push_back(view->gameObject());
  return Line(name, roots);
}

void ScreenReport::Flush() {
  auto& st = R();
  std::erase_if(st.watched, [&](const std::unique_ptr<Watched>& w) {
    if (!w->presenter.expired()) return false;
    // The queue holds raw pointers, so the entry must leave it before its Watched is freed.
    std::erase(st.changed, w.get());
    return true;
  });
  // The queue is taken over first, so a show or hide raised while lines are told lands in the next
  // flush instead of changing the list being walked.
  std::vector<Watched*> changed = std::move(st.changed);
  st.changed.clear();
  for (Watched* w : changed) {
    // Used without a null check, which relies on the expired entries having been removed above.
    auto presenter = w->presenter.lock();
    const bool shown = presenter->IsShowing();
    // For example, a screen told as shown that hides and shows again before the flush has both
    // sides true and is skipped.
    if (shown == (w->told || w->pending)) continue;  // shown and hidden again within the frame
    if (shown) {
      w->pending = true;
      w->views.clear();
      // Taken once per showing, so the recheck in later frames needs no search through the scene.
      for (framework::BaseView* view : ViewsOf(*presenter)) w->views.emplace_back(view);
      TellShown(*w);
      // Set even when the line still waits, since the loop below retries only entries marked told;
      // pending remembers that the player has not heard of it yet.
      w->told = true;
    } else {
      // While pending, the show was never told, so the hide is kept quiet as well.
      if (!w->pending) Tell(w->name + " hidden");
      w->told = w->pending = false;
      w->line.clear();
    }
  }
  for (auto& w : st.watched) {
    // Entries from this frame's queue have just been handled above and wait for the next flush.
    if (!w->told || std::find(changed.begin(), changed.end(), w.get()) != changed.end()) continue;
    if (auto presenter = w->presenter.lock(); presenter && presenter->IsShowing()) TellShown(*w);
  }
  FlushDialogs();
}

void ScreenReport::Reset() {
  auto& st = R();
  // The watches go too, so presenters must be passed to Watch again after a reset.
  st.watched.clear();
  st.changed.clear();
  st.dialogs.clear();
  st.work = false;
}

}  // namespace screens
