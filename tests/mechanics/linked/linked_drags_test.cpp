#include "mechanics/linked/linked_drags.h"

#include <string>
#include <vector>

#include "tests/mechanics/tap/tap_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::DragToMoveGroup;
using mechanics::DragToMoveLinkedObjects;
using mechanics::LinkedObject;

// moveSpeed 4: at most 0.2 world units a finger update.
constexpr float kSpeed = 4.f;
constexpr float kCap = kSpeed * mechanics::kLinkedMoveCap;

// A unit grab area riding on `holder`.
scripting::BoxArea* Grab(GameObject* holder) {
  GameObject* go = GameObject::Create(holder->name() + "Grab");
  go->transform()->SetParent(holder->transform());
  go->transform()->SetLocalPosition(Vector3::zero());
  return go->AddComponent<scripting::BoxArea>();
}

// A rope and a bucket on opposite groups; the rope is grabbed by a select area that rides on it.
class LinkedDragTest : public TapTest {
 protected:
  LinkedObject* Linked(const std::string& name, const Vector3& at, bool reverse) {
    GameObject* go = Node(name);
    go->transform()->SetPosition(at);
    auto* obj = go->AddComponent<LinkedObject>();
    obj->moveTransform = go->transform();
    obj->reverseGroup = reverse;
    obj->selectArea = Grab(go);
    obj->upperLimit = obj->rightLimit = 1.f;
    obj->lowerLimit = obj->leftLimit = -1.f;
    return obj;
  }
  void Make(bool vertical) {
    rope = Linked("Rope", {0.f, 0.f, 0.f}, false);
    bucket = Linked("Bucket", {3.f, 0.f, 0.f}, true);
    step = Add<DragToMoveLinkedObjects>("Pull");
    step->linkedObjects = {rope, bucket};
    step->vertical = vertical;
    step->moveSpeed = kSpeed;
    step->delta = 0.25f;
    step->dragSound = "creak";
    Wake();
  }
  Vector3 At(LinkedObject* obj) const { return obj->moveTransform->position(); }
  // Grabs the rope where it stands and moves the finger by `pixels`, one update.
  void GrabAndMove(const Vector2& pixels) {
    grabbedAt = ScreenOf(At(rope));
    fingers->Down(0, grabbedAt);
    Step();
    fingers->Move(0, grabbedAt + pixels);
    Step();
  }

  LinkedObject* rope = nullptr;
  LinkedObject* bucket = nullptr;
  DragToMoveLinkedObjects* step = nullptr;
  Vector2 grabbedAt;
};

TEST_F(LinkedDragTest, FingerPixelsMoveAsWorldUnitsCappedAndBlockedOnlyIntoALimit) {
  struct Case {
    const char* name;
    bool vertical;
    float start;   // the rope's coordinate on the axis
    float pixels;  // the finger's move on the axis
    float moved;   // the rope's move; the bucket moves the other way
  };
  const std::vector<Case> cases = {
      {"a small move is taken as it is", true, 0.f, 0.125f, 0.125f},
      {"a large move is capped", true, 0.f, 50.f, kCap},
      {"capped downwards too", true, 0.f, -50.f, -kCap},
      {"up into the upper limit: blocked", true, 0.95f, 50.f, 0.f},
      {"down, away from the upper limit: moves", true, 0.95f, -50.f, -kCap},
      {"down into the lower limit: blocked", true, -0.95f, -50.f, 0.f},
      {"just outside the limit's reach: moves", true, 0.85f, 50.f, kCap},
      {"horizontal: right into the right limit", false, 0.95f, 50.f, 0.f},
      {"horizontal: left, capped", false, 0.f, -50.f, -kCap},
      {"horizontal: left into the left limit", false, -0.95f, -50.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root = GameObject::Create("Level");
    root->SetActive(false);
    audio.calls.clear();
    Make(c.vertical);
    Vector3 start = c.vertical ? Vector3(0.f, c.start, 0.f) : Vector3(c.start, 0.f, 0.f);
    rope->moveTransform->SetPosition(start);
    engine::Task<> run = Run(step);
    GrabAndMove(c.vertical ? Vector2(0.f, c.pixels) : Vector2(c.pixels, 0.f));
    const Vector3 r = At(rope);
    const Vector3 b = At(bucket);
    EXPECT_NEAR((c.vertical ? r.y : r.x) - c.start, c.moved, 1e-5f);
    EXPECT_NEAR(c.vertical ? b.y : b.x - 3.f, -c.moved, 1e-5f);
    EXPECT_EQ(c.vertical ? r.x : r.y, 0.f);  // off the axis nothing changes
    // The sound plays at every update that has a move, blocked or not.
    EXPECT_EQ(audio.Count("play creak"), 1);
    fingers->Up(0);
    Step();
    root->SetActive(false);
  }
}

TEST_F(LinkedDragTest, EveryMovingUpdateMovesOnceAndStillFingersMoveNothing) {
  Make(true);
  engine::Task<> run = Run(step);
  GrabAndMove({0.f, 0.1f});
  fingers->Move(0, grabbedAt + Vector2(0.f, 0.2f));
  Step(4);  // one move, then three still updates
  // Tenths of a pixel near pixel 1000 carry float rounding.
  EXPECT_NEAR(At(rope).y, 0.2f, 1e-4f);
  EXPECT_NEAR(At(bucket).y, -0.2f, 1e-4f);
  EXPECT_EQ(audio.Count("play creak"), 2);
}

TEST_F(LinkedDragTest, TheReleasedObjectsWinTestIsInclusiveVerticallyAndStrictHorizontally) {
  struct Case {
    bool vertical;
    float offWin;
    bool completes;
  };
  const std::vector<Case> cases = {
      {true, 0.25f, true},   {true, -0.25f, true}, {true, 0.3f, false},
      {false, 0.25f, false}, {false, 0.2f, true},  {false, -0.3f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.vertical ? "vertical " : "horizontal ") << c.offWin);
    root = GameObject::Create("Level");
    root->SetActive(false);
    Make(c.vertical);
    rope->winPosX = rope->winPosY = 0.5f;
    bucket->winPosX = bucket->winPosY = 9.f;  // only the released object counts
    engine::Task<> run = Run(step);
    const Vector3 at = c.vertical ? Vector3(0.f, 0.5f + c.offWin, 0.f) : Vector3(0.5f + c.offWin, 0.f, 0.f);
    rope->moveTransform->SetPosition(at);
    fingers->Down(0, ScreenOf(at));
    Step();
    EXPECT_TRUE(rope->selected);
    fingers->Up(0);
    Step(2);
    EXPECT_FALSE(rope->selected);
    EXPECT_EQ(step->completed, c.completes);
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.completes);
    root->SetActive(false);
  }
}

TEST_F(LinkedDragTest, AFingerOffEveryAreaMovesNothingButLiftingItReleasesTheGrab) {
  Make(true);
  rope->winPosY = 0.f;
  engine::Task<> run = Run(step);
  fingers->Down(1, ScreenOf({-3.f, 3.f, 0.f}));
  Step();
  fingers->Move(1, ScreenOf({-3.f, 4.f, 0.f}));
  Step();
  EXPECT_EQ(At(rope).y, 0.f);
  EXPECT_FALSE(rope->selected);
  fingers->Down(0, ScreenOf(At(rope)));
  Step();
  fingers->Up(1);  // not the grabbing finger, yet it tests and releases the rope
  Step(2);
  EXPECT_FALSE(rope->selected);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(LinkedDragTest, EntryClearsTheFlagAndCancellationLeavesUnhooked) {
  Make(true);
  step->completed = true;
  engine::Task<> run = Run(step);
  Step(2);
  EXPECT_FALSE(run.IsCompleted());  // a new run waits anew
  cancel.Cancel();
  Step();
  ASSERT_TRUE(run.IsCompleted());
  EXPECT_FALSE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(step->Completed());
  GrabAndMove({0.f, 0.1f});
  EXPECT_EQ(At(rope).y, 0.f);
  EXPECT_EQ(audio.Count("play creak"), 0);
}

// Two ends over a pulley at height 0, the lower limit at -1.05.
class GroupDragTest : public TapTest {
 protected:
  void SetUp() override {
    TapTest::SetUp();
    step = Add<DragToMoveGroup>("Pulley");
    GameObject* left = Node("Left");
    left->transform()->SetPosition({-2.f, -1.f, 0.f});
    GameObject* right = Node("Right");
    right->transform()->SetPosition({2.f, 5.f, 0.5f});
    step->moveTransform1 = left->transform();
    step->moveTransform2 = right->transform();
    step->selectArea1 = Grab(left);
    step->selectArea2 = Grab(right);
    step->centerHeight = 0.f;
    step->lowerLimit = -1.05f;
    step->delta = 0.05f;
    step->moveSpeed = kSpeed;
    step->dragSound = "rope";
    Wake();
  }
  Vector3 End(int n) const { return (n == 1 ? step->moveTransform1 : step->moveTransform2)->position(); }
  // Grabs end `n` and moves the finger by `pixels` a frame, `moves` times.
  void Pull(int n, float pixels, int moves) {
    Vector2 at = ScreenOf(End(n));
    fingers->Down(0, at);
    Step();
    for (int i = 0; i < moves; ++i) {
      at.y += pixels;
      fingers->Move(0, at);
      Step();
    }
  }
  void Release() {
    fingers->Up(0);
    Step(2);
  }
  DragToMoveGroup* step = nullptr;
};

TEST_F(GroupDragTest, TheEndsStartMirroredAndMoveOppositeUntilTheDescendingEndTouchesTheLimit) {
  engine::Task<> run = Run(step);
  Step();
  EXPECT_EQ(End(2), Vector3(2.f, 1.f, 0.5f));  // mirrored about 0, x and depth kept
  Pull(1, -50.f, 3);                           // the left end already touches the limit
  EXPECT_EQ(End(1).y, -1.f);
  EXPECT_EQ(audio.Count("play rope"), 0);
  Release();
  Pull(2, 50.f, 2);  // up with the right end pulls the left one down: blocked the same way
  EXPECT_EQ(End(2).y, 1.f);
  Release();
  Pull(1, 50.f, 4);  // up: capped at 0.2 an update
  EXPECT_NEAR(End(1).y, -0.2f, 1e-5f);
  EXPECT_NEAR(End(2).y, 0.2f, 1e-5f);
  EXPECT_EQ(audio.Count("play rope"), 4);
  EXPECT_FALSE(run.IsCompleted());
  fingers->Move(0, ScreenOf(End(1)) + Vector2(0.f, 50.f));
  Step();
  Release();
  EXPECT_NEAR(End(1).y, 0.f, 1e-5f);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(GroupDragTest, BothEndsGrabbedStopEverythingUntilAFingerLifts) {
  engine::Task<> run = Run(step);
  Step();
  fingers->Down(0, ScreenOf(End(1)));
  fingers->Down(1, ScreenOf(End(2)));
  Step();
  fingers->Move(0, ScreenOf(End(1)) + Vector2(0.f, 50.f));
  Step();
  EXPECT_EQ(End(1).y, -1.f);
  EXPECT_TRUE(step->selected1 && step->selected2);
  fingers->Up(1);
  Step(2);
  EXPECT_FALSE(step->selected1 || step->selected2);
  EXPECT_FALSE(run.IsCompleted());
  fingers->Move(0, ScreenOf(End(1)) + Vector2(0.f, 100.f));
  Step();
  EXPECT_EQ(End(1).y, -1.f);  // the lift cleared both grabs
}

TEST_F(GroupDragTest, ALevelStartWinsAtTheFirstReleaseAnywhere) {
  step->moveTransform1->SetPosition({-2.f, 0.f, 0.f});
  engine::Task<> run = Run(step);
  Step();
  EXPECT_EQ(End(2).y, 0.f);
  fingers->Down(0, ScreenOf({4.f, -4.f, 0.f}));
  Step();
  fingers->Up(0);
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace mechanics_test
