/*
 * Builds two interfaces in code, a stack of button screens and a long paged list, and measures
 * their frames under a moving finger. Both benchmarks make their objects with the same helpers,
 * install the finger last and hand over to Steady, which does the timing. Steady relies on the
 * global count kept by the replaced operator new, so an allocation made through it anywhere in the
 * program during the loop shows in the result.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/moving_finger.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/selectable.h"

namespace {

// Parents the object before sizing and placing it, so the centre is given relative to the parent.
// A null parent leaves it at the root, as for a canvas or the page template.
engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, engine::Vector2 centre,
                         engine::Vector2 size) {
  engine::GameObject* go = engine::GameObject::CreateUI(name);
  if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(centre);
  return go;
}

// A button with its face and its label.
void AddButton(engine::GameObject* parent, int i, engine::Vector2 centre) {
  engine::GameObject* button = Rect("Button" + std::to_string(i), parent, centre, {160, 100});
  button->AddComponent<engine::Image>();
  button->AddComponent<engine::Button>();
  engine::GameObject* label = Rect("Label", button, {0, 0}, {160, 100});
  auto* text = label->AddComponent<engine::Text>();
  text->SetText(std::to_string(i + 1));
  // Keeps the label, which is as large as the button and lies over it, from taking the hits meant
  // for the face.
  text->SetRaycastTarget(false);
}

// Reports the growth of the allocation count over the timed loop divided by its iterations, each
// one frame: 600 allocations in 300 frames give 2. The five frames before it keep first-time work,
// such as filling buffers, out of the figure. The scene and the finger must be in place before the
// call.
void Steady(benchmark::State& state) {
  for (int i = 0; i < 5; ++i) engine::Runtime::Step(1.f / 60.f);
  const long long before = bench::allocations.load();
  for (auto _ : state) engine::Runtime::Step(1.f / 60.f);
  state.counters["allocs/frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}

// The nine screens' canvases, each a full-screen panel of 12 buttons at its own order (only the
// top one shown whole), under a finger that keeps moving: every move asks the hit test.
void BM_NineScreenCanvasesUnderAMovingFinger(benchmark::State& state) {
  engine::Runtime::ResetAll();
  engine::Screen::SetResolution(1080, 1920);
  engine::GameObject* root = Rect("Canvas", nullptr, {0, 0}, {1080, 1920});
  root->AddComponent<engine::Canvas>();
  for (int s = 0; s < 9; ++s) {
    engine::GameObject* view = Rect("Screen" + std::to_string(s), root, {0, 0}, {1080, 1920});
    auto* canvas = view->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    // Orders run from 0 to 80, so the screen made last is on top.
    canvas->SetSortingOrder(10 * s);
    view->AddComponent<engine::GraphicRaycaster>();
    view->AddComponent<engine::CanvasGroup>();
    // Three columns and four rows, 300 apart: button 4 has column 1 and row 1, which puts it at
    // (0, -300).
    for (int b = 0; b < 12; ++b)
      AddButton(view, b,
                {-300.f + 300.f * static_cast<float>(b % 3), -600.f + 300.f * static_cast<float>(b / 3)});
  }
  engine::Input::SetSource(std::make_shared<bench::MovingFinger>(engine::Vector2(300, 700), 4.f, 20));
  Steady(state);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_NineScreenCanvasesUnderAMovingFinger);

// Level select's list: 14 pages of 965 units, each of 15 buttons, dragged by a finger that never
// lifts; only the two pages in view exist and steady frames allocate nothing.
class Pages final : public engine::IRecyclingListDelegate {
 public:
  // Must be set before the list first asks for a cell. The same page is handed over for every
  // index, so all 14 look alike.
  engine::RecyclingListCell* page = nullptr;
  int GetNumberOfCells(engine::RecyclingList*) override { return 14; }
  float GetCellViewSize(engine::RecyclingList*, int) override { return 965.f; }
  engine::RecyclingListCell* GetCellView(engine::RecyclingList* list, int, int) override {
    return list->GetCellView(page);
  }
};

void BM_FingerDraggingARecyclingList(benchmark::State& state) {
  engine::Runtime::ResetAll();
  engine::Screen::SetResolution(1080, 1920);
  engine::GameObject* root = Rect("Canvas", nullptr, {0, 0}, {1080, 1920});
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();
  engine::GameObject* scroller = Rect("Scroller", root, {0, 0}, {965, 1400});
  scroller->AddComponent<engine::Image>();
  auto* list = scroller->AddComponent<engine::RecyclingList>();
  Pages pages;
  engine::GameObject* page = Rect("Page", nullptr, {0, 0}, {965, 1400});
  for (int b = 0; b < 15; ++b)
    AddButton(page, b,
              {-300.f + 300.f * static_cast<float>(b % 3), -560.f + 280.f * static_cast<float>(b / 3)});
  pages.page = page->AddComponent<engine::RecyclingListCell>();
  // The page only serves as the pattern for the list's cells, so it is not shown itself.
  page->SetActive(false);
  // The list gets its page count and sizes from the delegate, so this comes before the reload, and
  // the reload before the scrolling. The delegate is a local passed by address and has to last as
  // long as the list uses it.
  list->SetDelegate(&pages);
  list->ReloadData(0.f);
  // Six page sizes down, 5790 units, which leaves pages on both sides for the finger to drag into
  // view.
  list->SetScrollPosition(965.f * 6);
  // Far enough each way to bring a neighbouring page into view and out again.
  engine::Input::SetSource(std::make_shared<bench::MovingFinger>(engine::Vector2(540, 960), 30.f, 20));
  Steady(state);
  // Read after the run, so pages that piled up instead of being reused would show here.
  state.counters["pages"] = static_cast<double>(list->scrollArea()->content()->childCount());
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_FingerDraggingARecyclingList);

}  // namespace
