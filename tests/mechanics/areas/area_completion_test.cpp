/*
 * Tests steps that finish when something is inside a box area: an object from a list, a finger, or
 * a point that may also need a release. A further step picks one of two sub-steps by whether its
 * area is active. Each test starts a step as a task, moves objects or fingers frame by frame, and
 * then reads the task's state. Cancellation goes through one shared source, and the steps differ
 * in whether they end as completed or as cancelled.
 */
#include "mechanics/areas/area_completion.h"

#include <string>
#include <vector>

#include "scripting/objects/game_object_data.h"
#include "tests/mechanics/areas/areas_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::CheckCorrectArea;
using mechanics::CompleteWhenAnyObjectCollide;
using mechanics::CompleteWhenAnyPointInsideArea;
using mechanics::CompleteWhenFingerInsideArea;
using scripting_test::FrameStep;

// An area of 2 x 2 at (0, 0).
class AreaCompletionTest : public AreasTest {
 protected:
  void SetUp() override {
    AreasTest::SetUp();
    area = Area("Goal", {0.f, 0.f, 0.f}, {2.f, 2.f});
  }
  GameObject* At(const std::string& name, const Vector3& p) {
    GameObject* go = Node(name);
    go->transform()->SetPosition(p);
    return go;
  }

  // The 2 x 2 box reaches from -1 to 1 on both axes, so kIn is inside it and kOut is outside.
  static constexpr Vector3 kIn{0.5f, 0.f, 0.f};
  static constexpr Vector3 kOut{4.f, 0.f, 0.f};
  scripting::BoxArea* area = nullptr;
};

TEST_F(AreaCompletionTest, AnyObjectCollideIsPolledAndReportsTheFirstInListOrder) {
  GameObject* a = At("A", kOut);
  GameObject* b = At("B", kIn);
  GameObject* c = At("C", {0.f, 0.5f, 0.f});
  c->SetActive(false);  // an inactive object counts by its position
  auto* step = Add<CompleteWhenAnyObjectCollide>("AnyCollide");
  // A is outside, while C and B are both inside. C is found because it comes before B in this
  // list, although B was created first.
  step->objectCanCollide = {a, c, b};
  step->_area = area;
  std::vector<std::string> found;
  step->OnObjectCollide.Add([&found](GameObject* go) { found.push_back(go->name()); });
  Wake();
  Record(*step);
  engine::Task<> run = Run(step);
  Step(2);  // no finger needed
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(found, std::vector<std::string>{"C"});
  EXPECT_EQ(step->ObjectCollide(), c);
  EXPECT_TRUE(reports.empty()) << "numbered, but it reports nothing";
  EXPECT_EQ(step->GetEventName(), "Check any collide A/");
}

TEST_F(AreaCompletionTest, CancelledAnyObjectAndFingerStepsExitAsCompleted) {
  auto* collide = Add<CompleteWhenAnyObjectCollide>("AnyCollide");
  collide->objectCanCollide = {At("A", kOut)};
  collide->_area = area;
  auto* finger = Add<CompleteWhenFingerInsideArea>("Finger");
  finger->targetArea = area;
  Wake();
  engine::Task<> runs[] = {Run(collide), Run(finger)};
  Step(3);
  // Neither condition has been met, so only the cancellation can end the runs. Both steps absorb
  // it and finish normally, unlike the point step below, which ends as cancelled.
  cancel.Cancel();
  Step();
  for (const engine::Task<>& run : runs) EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(collide->Completed());
  EXPECT_TRUE(finger->Completed());
}

TEST_F(AreaCompletionTest, AFingerMerelyPassingOverTheAreaCompletes) {
  auto* step = Add<CompleteWhenFingerInsideArea>("Finger");
  step->targetArea = area;
  Wake();
  EXPECT_EQ(step->GetEventName(), "finger inside Goal");
  engine::Task<> run = Run(step);
  fingers->Down(0, ScreenOf({-4.f, 0.f, 0.f}));
  Step();
  MoveTo({-2.f, 0.f, 0.f});
  EXPECT_FALSE(run.IsCompleted());
  MoveTo({0.f, 0.f, 0.f});
  // Carries on past the area, so the finger is outside again, and still down, when completion is
  // checked.
  MoveTo({3.f, 0.f, 0.f});
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

// Finger timelines against a point moved by code. Ops: 'd' finger down, 'u' finger up, 'i' point
// into the area, 'o' point out; one frame each.
TEST_F(AreaCompletionTest, AnyPointInsideWaitsForAReleaseWhenTold) {
  struct Case {
    const char* name;
    bool release;
    const char* ops;
    bool done;
  };
  // With a release required, the point must be inside while no finger is held. In "diou" the point
  // is already out when the finger lifts, and in "dudi" the second finger is still down at the
  // end.
  const Case cases[] = {
      {"no release needed", false, "i", true},
      {"dragged in, still held", true, "di", false},
      {"dragged in and released", true, "diu", true},
      {"left before the release", true, "diou", false},
      {"released before it arrived", true, "dui", true},
      {"another finger went down in between", true, "dudi", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* holder = Node("Holder");
    GameObject* point = At("Point", kOut);
    point->transform()->SetParent(holder->transform());
    auto* data = Add<scripting::GameObjectData>("Found", holder);
    auto* step = Add<CompleteWhenAnyPointInsideArea>("AnyPoint", holder);
    // The first point never enters the area, so a find shows that the step looks further down the
    // list.
    step->pointsCanCollide = {At("Other", kOut)->transform(), point->transform()};
    step->baseArea = area;
    step->isReleaseToComplete = c.release;
    step->outputGameObjectData = data;
    Wake();
    engine::Task<> run = Run(step);
    int finger = 0;
    for (const char* op = c.ops; *op != '\0'; ++op) {
      if (*op == 'd') fingers->Down(finger, ScreenOf({-4.f, 3.f, 0.f}));
      // The index goes up after each release, so a second 'd' in the same case is a new finger.
      if (*op == 'u') fingers->Up(finger++);
      if (*op == 'i') point->transform()->SetPosition(kIn);
      if (*op == 'o') point->transform()->SetPosition(kOut);
      Step();
    }
    // One more frame gives the step time to react to the last op.
    Step();
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.done);
    if (std::string(c.ops).back() == 'i') {
      EXPECT_EQ(data->GetGameObject(), point) << "stored while waiting too";
    }
    cancel.Cancel();
    Step();
    if (!c.done) {
      EXPECT_TRUE(run.IsCanceled()) << "a cancellation leaves the step";
    }
    // A cancelled source stays cancelled, so without a fresh one the next case's run would begin
    // already cancelled.
    cancel = engine::CancellationTokenSource();
    // Lifts whatever a case left down, such as the finger in "di", so that it is not still held in
    // the next case.
    for (int f = 0; f < 3; ++f) fingers->Up(f);
    Step();
    engine::Object::Destroy(holder);
    Step();
  }
}

TEST_F(AreaCompletionTest, CheckCorrectAreaRunsTheBranchOfTheAreasActivity) {
  struct Case {
    const char* name;
    bool active;
    bool withSteps;
  };
  const Case cases[] = {{"active", true, true}, {"used up", false, true}, {"no sub-steps", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* executed = Add<FrameStep>("Executed");
    auto* completed = Add<FrameStep>("Completed");
    // Three frames keep the run open after the first Step() below, yet let it end within the four
    // that follow.
    executed->frames = completed->frames = 3;
    auto* step = Add<CheckCorrectArea>("Check");
    step->correctArea = area;
    if (c.withSteps) {
      step->executedAction = executed;
      step->completedAction = completed;
    }
    Wake();
    area->SetActive(c.active);
    engine::Task<> run = Run(step);
    Step();
    // With no sub-step to wait for, the run is already complete after one frame.
    EXPECT_EQ(run.IsCompleted(), !c.withSteps);
    Step(4);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    // Fresh steps are added for each case, so these totals belong to it alone, and the branch not
    // taken must stay at 0.
    EXPECT_EQ(executed->ends, c.withSteps && c.active ? 1 : 0);
    EXPECT_EQ(completed->ends, c.withSteps && !c.active ? 1 : 0);
    // The area is shared by the whole loop, so the "used up" case must not leave it switched off
    // for the next one.
    area->SetActive(true);
  }
}

}  // namespace
}  // namespace mechanics_test
