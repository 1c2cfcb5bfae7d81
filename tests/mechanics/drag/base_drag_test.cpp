/*
 * Drives the base class of the drag steps with scripted fingers and checks picking, feedback,
 * completion and cancelling. A test builds its objects and wires the step, calls Wake, then
 * Execute, and only then queues finger events for coming frames and steps through them. ProbeDrag
 * records which hooks ran and can complete itself, so the order of start, update and end is
 * visible without a real drop rule. The finger events are static and shared by the steps, which is
 * why several tests count their listeners.
 */
#include "mechanics/drag/base_drag.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "tests/mechanics/drag/drag_fixture.h"

namespace mechanics_test {
namespace {

using engine::Task;
using scripting_test::FrameStep;

// A drag that records its hooks and completes on the first update when told to.
class ProbeDrag : public mechanics::BaseDrag {
 public:
  // Set before the run; the first update after the pick then completes the step while the finger
  // is still down.
  bool completeOnUpdate = false;
  std::vector<std::string> hooks;

 protected:
  void OnDragStart() override { hooks.push_back("start"); }
  void OnDragUpdate(engine::Finger*) override {
    hooks.push_back("update");
    // The IsComplete check limits this to one completion, even if another update arrives before
    // the run has ended.
    if (completeOnUpdate && !IsComplete()) InvokeDragComplete();
  }
  void OnDragEnd(engine::Finger*) override { hooks.push_back("end"); }
};

class BaseDragTest : public DragTest {};

TEST_F(BaseDragTest, TheFingerDownPickSelectsOnlyItsOwnObjectWithinReachAndMask) {
  struct Case {
    const char* name;
    // At z = 55 the near face of the unit box is at 54.5, past the end of the ray at -10 + 60 =
    // 50.
    Vector3 position;
    int layer;
    bool picked;
  };
  // The pick ray starts at the camera's plane (z = -10) and reaches 60 units.
  const Case cases[] = {
      {"hit", {-2.f, -2.f, 0.f}, 0, true},
      {"too far", {0.f, -2.f, 55.f}, 0, false},
      {"layer outside the mask", {2.f, -2.f, 0.f}, 8, false},
  };
  std::vector<ProbeDrag*> steps;
  for (const Case& c : cases) {
    GameObject* item = Item(c.name, c.position);
    item->SetLayer(c.layer);
    auto* step = DragStep<ProbeDrag>(std::string("Drag ") + c.name, item);
    // Replaces the mask set by DragStep: only bit 0 is on, so an object on layer 8 (bit 8) is not
    // hit.
    step->dragTargetLayerMask = 1 << 0;
    steps.push_back(step);
  }
  Wake();
  std::vector<Task<>> runs;
  // The three steps listen at the same time, so a touch on one object also shows that the other
  // steps leave theirs alone.
  for (ProbeDrag* step : steps) runs.push_back(step->Execute({}));

  // Off every object: nothing is picked, and the drags see the finger without acting on it.
  fingers->Down(0, Screen({0.f, 3.f}), Next()).Move(0, Screen({0.f, 2.f}), Next(2)).Up(0, Next(3));
  // The down, the move and the up fall in the next three frames, so three steps play the whole
  // gesture.
  Step(3);
  for (ProbeDrag* step : steps) EXPECT_TRUE(step->hooks.empty());

  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Screen ignores depth, so the far object gets a finger at its own x and y, and reach alone
    // keeps it from being picked.
    const Vector2 at{cases[i].position.x, cases[i].position.y};
    fingers->Down(0, Screen(at), Next());
    Step();
    EXPECT_EQ(steps[i]->selectable->isSelected(), cases[i].picked);
    EXPECT_EQ(Haptics("Medium"), cases[i].picked ? 1 : 0);
    fingers->Up(0, Next());
    Step();
    EXPECT_FALSE(steps[i]->selectable->isSelected());
    // The recorder adds up across touches; clearing it lets the next case expect exactly 1 or 0.
    platform::Haptics::Reset();
  }
  // A down and an up one frame apart give one update: it comes in the frame of the pick, and the
  // frame of the release adds none.
  EXPECT_EQ(steps[0]->hooks, (std::vector<std::string>{"start", "update", "end"}));
  EXPECT_TRUE(steps[1]->hooks.empty());
  EXPECT_TRUE(steps[2]->hooks.empty());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(BaseDragTest, PickUpShowsTheHeaderAndHighlightAndReleaseRunsTheEndOfDrag) {
  GameObject* item = Item("Item", {0.f, -2.f, 0.f});
  GameObject* headerObject = Node("Header", item);
  auto* headerRenderer = headerObject->AddComponent<engine::SpriteRenderer>();
  auto* header = headerObject->AddComponent<mechanics::SpriteHeader>();
  header->spriteRenderer = headerRenderer;
  auto* step = DragStep<ProbeDrag>("Drag", item);
  step->headerGraphic = header;
  // Asks for the highlight, which exists after Wake as a hidden child of the step, before any run.
  step->checkFx = true;
  auto* onStart = Add<FrameStep>("OnStart");
  auto* onEnd = Add<FrameStep>("OnEnd");
  step->startDragAction = onStart;
  step->endDragAction = onEnd;
  std::vector<std::string> events;
  step->onStartDrag.AddListener([&] { events.push_back("onStartDrag"); });
  step->onEndDrag.AddListener([&] { events.push_back("onEndDrag"); });
  Wake();

  auto* draggable = item->GetComponent<mechanics::Draggable>();
  // Draggable stays disabled outside a drag: the pick turns it on and the release turns it off.
  EXPECT_FALSE(draggable->enabled());
  EXPECT_FALSE(headerRenderer->enabled()) << "a header hides itself when created";
  engine::Transform* fx = step->DragFx();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->parent(), step->transform());
  EXPECT_FALSE(fx->gameObject()->activeSelf());

  Task<> run = step->Execute({});
  fingers->Down(0, Screen({0.f, -2.f}), Next());
  Step();
  EXPECT_TRUE(step->selectable->isSelected());
  EXPECT_TRUE(draggable->enabled());
  EXPECT_TRUE(headerRenderer->enabled());
  EXPECT_TRUE(headerObject->activeSelf()) << "a sprite header only switches its renderer";
  EXPECT_TRUE(fx->gameObject()->activeSelf());
  EXPECT_EQ(Haptics("Medium"), 1);
  EXPECT_EQ(events, std::vector<std::string>{"onStartDrag"});
  EXPECT_EQ(onStart->starts, 1);

  // The finger went down on the object's centre at (0, -2), so moving it by (1, 2) puts the object
  // at (1, 0).
  fingers->Move(0, Screen({1.f, 0.f}), Next());
  Step();
  EXPECT_NEAR(item->transform()->position().x, 1.f, 1e-3f);
  EXPECT_NEAR(item->transform()->position().y, 0.f, 1e-3f);
  // The highlight follows at the next finger update (the object moves after the input phase).
  Step();
  EXPECT_NEAR(fx->position().x, 1.f, 1e-3f);

  fingers->Up(0, Next());
  Step();
  EXPECT_FALSE(step->selectable->isSelected());
  EXPECT_FALSE(draggable->enabled());
  EXPECT_FALSE(headerRenderer->enabled());
  EXPECT_FALSE(fx->gameObject()->activeSelf());
  EXPECT_EQ(events, (std::vector<std::string>{"onStartDrag", "onEndDrag"}));
  EXPECT_EQ(onEnd->starts, 1);
  EXPECT_FALSE(run.IsCompleted()) << "a release alone does not complete the step";

  // The highlight is the step's, not the run's: a second run makes no second one.
  engine::CancellationTokenSource cancel;
  // The first run is still waiting, so two runs overlap here; the child count below would be 2 if
  // Execute made its own highlight.
  Task<> again = step->Execute(cancel.Token());
  cancel.Cancel();
  Step();
  EXPECT_EQ(step->transform()->childCount(), 1);
  EXPECT_EQ(step->DragFx(), fx);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(BaseDragTest, AMeshHeaderHidesByDeactivatingItsObject) {
  GameObject* go = Node("Mesh");
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto* header = go->AddComponent<mechanics::MeshHeader>();
  header->meshRenderer = renderer;
  GameObject* pivot = Node("Pivot");
  pivot->transform()->SetPosition({1.f, 2.f, 0.f});
  // With a pivot set, Center gives the pivot's position, here (1, 2, 0).
  header->customPivot = pivot->transform();
  Wake();
  EXPECT_FALSE(go->activeSelf());
  // The call goes straight to the component, so it works although the object it sits on is
  // inactive.
  header->SetActive(true);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(header->Center(), Vector3(1.f, 2.f, 0.f));
}

TEST_F(BaseDragTest, CompletionLogsTheDragAndTheReleaseAfterItStillRuns) {
  GameObject* item = Item("Apple", {0.f, -2.f, 0.f});
  auto sprite = engine::Sprite::Create("apple", {100.f, 100.f}, {0.f, 0.f, 100.f, 100.f});
  // This name, not the "apple" given to Create, is the part after the slash in the event name.
  sprite->SetName("apple_red");
  item->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
  auto* step = DragStep<ProbeDrag>("Drag", item);
  step->completeOnUpdate = true;
  auto* onEnd = Add<FrameStep>("OnEnd");
  step->endDragAction = onEnd;
  std::vector<std::pair<scripting::ILoggableAction*, bool>> triggers;
  step->AddOnTriggered([&](scripting::ILoggableAction* a, bool end) { triggers.emplace_back(a, end); });
  Wake();
  EXPECT_EQ(step->GetEventName(), "Drag Apple/apple_red");

  Task<> run = step->Execute({});
  fingers->Down(0, Screen({0.f, -2.f}), Next());
  Step();
  ASSERT_EQ(triggers.size(), 1u) << "the first update completes it";
  EXPECT_EQ(triggers[0].first, static_cast<scripting::ILoggableAction*>(step));
  EXPECT_TRUE(triggers[0].second);
  // Completion is raised inside the finger update; the run gets one more frame to finish and drop
  // its down and update listeners.
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
  EXPECT_TRUE(step->selectable->isSelected()) << "the finger is still down";
  EXPECT_EQ(engine::TouchInput::OnFingerDown.Count(), 0u);
  EXPECT_EQ(engine::TouchInput::OnFingerUpdate.Count(), 0u);

  // The release hook outlives the run, so the object is still deselected and the end action still
  // starts.
  fingers->Up(0, Next());
  Step();
  EXPECT_FALSE(step->selectable->isSelected());
  EXPECT_EQ(onEnd->starts, 1);
  EXPECT_EQ(step->hooks.back(), "end");
}

TEST_F(BaseDragTest, ACancelledRunCountsAsCompletedAndKeepsTheReleaseHookUntilDisposed) {
  GameObject* item = Item("Item", {0.f, -2.f, 0.f});
  auto* step = DragStep<ProbeDrag>("Drag", item);
  Wake();
  engine::CancellationTokenSource cancel;
  Task<> run = step->Execute(cancel.Token());
  EXPECT_EQ(engine::TouchInput::OnFingerUp.Count(), 1u);
  // A second run replaces the release hook rather than adding one.
  engine::CancellationTokenSource other;
  Task<> second = step->Execute(other.Token());
  EXPECT_EQ(engine::TouchInput::OnFingerUp.Count(), 1u);
  other.Cancel();
  cancel.Cancel();
  Step();
  // Cancelling ends the run as a success, not as a cancelled task, so code that awaits the step
  // carries on normally.
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
  EXPECT_EQ(engine::TouchInput::OnFingerDown.Count(), 0u);
  EXPECT_EQ(engine::TouchInput::OnFingerUpdate.Count(), 0u);
  EXPECT_EQ(step->selectable->OnSelected.Count(), 0u);
  EXPECT_EQ(engine::TouchInput::OnFingerUp.Count(), 1u);

  // Selected by other means, any finger's release still runs the end of the drag.
  step->selectable->Select();
  // Finger 3 lands at (2, 4), away from the object at (0, -2). What counts for the release is that
  // the object is selected, not which finger picked it.
  fingers->Down(3, Screen({2.f, 4.f}), Next()).Up(3, Next(2));
  Step(2);
  EXPECT_FALSE(step->selectable->isSelected());
  // No start is recorded: the selection listener went with the cancelled runs, and only the
  // release hook is left.
  EXPECT_EQ(step->hooks, std::vector<std::string>{"end"});

  engine::Object::Destroy(step);
  // The frame lets the destruction take effect, which removes the release hook.
  Step();
  EXPECT_EQ(engine::TouchInput::OnFingerUp.Count(), 0u);
}

}  // namespace
}  // namespace mechanics_test
