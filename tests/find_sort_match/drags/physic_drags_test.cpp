#include "find_sort_match/drags/physic_drags.h"

#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "tests/mechanics/slots/slots_fixture.h"

namespace find_sort_match_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using find_sort_match::BasePhysicDrag;
using find_sort_match::PhysicDrag;
using find_sort_match::PhysicDragWithNoTarget;

// A ball (a unit box the drag component moves) floating at a gravity scale of 0.5 until taken, and
// a 2 x 2 basket at (3, 2).
class PhysicDragTest : public mechanics_test::SlotsTest {
 protected:
  GameObject* Ball(const std::string& name, const Vector3& at) {
    GameObject* go = Labelled(name, at, "ball");
    go->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0.f);
    return go;
  }
  template <typename T>
  T* StepFor(GameObject* ball) {
    T* step = Add<T>("Drag " + ball->name());
    step->targetTransform = ball->transform();
    step->selectable = ball->GetComponent<engine::SelectableObject>();
    return step;
  }
  PhysicDrag* Physic(GameObject* ball) {
    auto* step = StepFor<PhysicDrag>(ball);
    step->targetArea = Area("Basket " + ball->name(), {3.f, 2.f, 0.f}, {2.f, 2.f});
    step->startDragSound = "pick";
    step->endDragSound = "drop";
    step->snapSound = "snap";
    return step;
  }
  // Wakes the level and hands the body a gravity scale of 0.5, as a body set up by content.
  void Start(BasePhysicDrag* step) {
    Wake();
    Step();
    ASSERT_NE(step->rigBody.get(), nullptr);
    ASSERT_NE(step->col.get(), nullptr);
    step->rigBody->SetGravityScale(0.5f);
  }
  Vector3 At(GameObject* go) const { return go->transform()->position(); }
};

struct ReleaseCase {
  const char* name;
  bool withTarget;
  Vector3 releaseAt;
  bool inside;
  std::vector<std::string> sounds;  // the calls the drag makes, in order
};

TEST_F(PhysicDragTest, HeldTheBodyFloatsAndLetGoItFallsAtGravityOneWithTheSoundOfWhereItLanded) {
  const std::vector<ReleaseCase> cases = {
      {"into the basket", true, {3.f, 2.f, 0.f}, true, {"play pick", "play snap"}},
      {"beside the basket", true, {-2.f, 2.f, 0.f}, false, {"play pick", "play drop"}},
      {"with no target", false, {3.f, 2.f, 0.f}, false, {}},
  };
  int n = 0;
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    root->SetActive(false);  // each case's step initialises with its fields set
    GameObject* ball = Ball("Ball" + std::to_string(n++), {-3.f, -3.f, 0.f});
    BasePhysicDrag* step = nullptr;
    if (c.withTarget) {
      step = Physic(ball);
    } else {
      step = StepFor<PhysicDragWithNoTarget>(ball);
    }
    audio.calls.clear();
    Start(step);
    engine::Task<> run = Run(step);
    Carry(At(ball), {c.releaseAt}, false);
    EXPECT_EQ(step->rigBody->gravityScale(), 0.f);
    EXPECT_FALSE(step->col->enabled());
    fingers->Up(0);
    Step();
    EXPECT_FALSE(step->selectable->isSelected());
    EXPECT_EQ(step->rigBody->gravityScale(), 1.f);  // set to 1, not back to 0.5
    EXPECT_TRUE(step->col->enabled());
    EXPECT_EQ(audio.calls, c.sounds);
    if (auto* physic = dynamic_cast<PhysicDrag*>(step)) {
      EXPECT_EQ(physic->inside, c.inside);
    }
    // A release never ends the step, inside or not: only the script's trigger does.
    Step(5);
    EXPECT_FALSE(run.IsCompleted());
    EXPECT_FALSE(step->CompleteTrigger());
    step->SetCompleteTrigger(true);
    EXPECT_TRUE(step->CompleteTrigger());
    Step();
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_TRUE(step->Completed());
    // Only the drag with a target switches its selectable off at the end.
    EXPECT_EQ(step->selectable->enabled(), !c.withTarget);
    // Unhooked: a later press changes nothing.
    const float gravity = step->rigBody->gravityScale();
    ball->GetComponent<engine::SelectableObject>()->SetEnabled(true);
    Carry(At(ball), {}, false);
    EXPECT_EQ(step->rigBody->gravityScale(), gravity);
    fingers->Up(0);
    Step();
    engine::Object::Destroy(ball);
    engine::Object::Destroy(step->gameObject());
    if (auto* physic = dynamic_cast<PhysicDrag*>(step))
      engine::Object::Destroy(physic->targetArea->gameObject());
    Step();
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(PhysicDragTest, InsideFollowsTheBodyAtEveryFingerUpdateAlsoWhileAnotherObjectIsDragged) {
  GameObject* ball = Ball("Ball", {-3.f, -3.f, 0.f});
  PhysicDrag* step = Physic(ball);
  GameObject* other = Ball("Other", {0.f, -3.f, 0.f});
  Start(step);
  engine::Task<> run = Run(step);
  // The other object is dragged while this ball is put into the basket by hand.
  fingers->Down(0, ScreenOf(At(other)));
  Step();
  EXPECT_FALSE(step->inside);
  ball->transform()->SetPosition({3.5f, 2.5f, 0.f});
  fingers->Move(0, ScreenOf({0.f, -2.f, 0.f}));
  Step();
  EXPECT_TRUE(step->inside);
  ball->transform()->SetPosition({5.f, 2.f, 0.f});
  Step();  // the finger stays: its update still counts
  EXPECT_FALSE(step->inside);
  fingers->Up(0);
  Step();
  // Not this step's object: no sound, its body untouched.
  EXPECT_EQ(audio.calls, std::vector<std::string>{});
  EXPECT_EQ(step->rigBody->gravityScale(), 0.5f);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->selectable->enabled());  // switched off however the run ends
}

TEST_F(PhysicDragTest, ATriggerSetBeforeTheRunEndsItOnItsFirstFrame) {
  GameObject* ball = Ball("Ball", {-3.f, -3.f, 0.f});
  auto* step = StepFor<PhysicDragWithNoTarget>(ball);
  Start(step);
  step->SetCompleteTrigger(true);
  engine::Task<> run = Run(step);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
}

TEST_F(PhysicDragTest, BrokenContentFailsTheRunOnceNamingWhatIsMissing) {
  GameObject* ball = Ball("Ball", {-3.f, -3.f, 0.f});
  PhysicDrag* noArea = Physic(ball);
  noArea->targetArea = nullptr;
  GameObject* bare = Labelled("Bare", {3.f, -3.f, 0.f}, "ball");  // no body
  auto* noBody = StepFor<PhysicDragWithNoTarget>(bare);
  Wake();
  Step();
  engine::Task<> first = Run(noArea);
  engine::Task<> second = Run(noBody);
  Step();
  EXPECT_TRUE(first.IsFaulted());
  EXPECT_TRUE(second.IsFaulted());
  auto failure = [](const engine::Task<>& run) {
    try {
      run.Result();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  EXPECT_NE(failure(first).find("targetArea"), std::string::npos) << failure(first);
  EXPECT_NE(
      failure(second).find("PhysicDragWithNoTarget on \"Drag Bare\": targetTransform has no 2D rigid body"),
      std::string::npos)
      << failure(second);
}

}  // namespace
}  // namespace find_sort_match_test
