/*
 * Exercises birds that are dragged between perches, from the intro flight through drops, waiting
 * in the air and singing to the rows that decide a win. BirdTest builds a small world by hand:
 * perches come first, because MakeBird hands the list collected so far to the new bird, and Wake
 * follows once the fields are set. Hold, Release and Carry then drive finger 0 through screen
 * positions, so a drop takes the same path as a player's. Tests read the result from the bird's
 * state, its perch, the flight manager and the recorded sounds. BirdRowsTest adds ten sized birds
 * and two rows for the checks on order.
 */
#include "level_objects/special/bird_sorting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/math/random.h"
#include "engine/physics/physics.h"
#include "engine/runtime/time.h"
#include "scripting/areas/box_area.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using level_objects::Bird;
using level_objects::BirdPlace;
using level_objects::EBirdState;

// The four animation names must match those MakeBird assigns to the idle, fly, place and end
// fields; a name that differs here would leave that state without its animation.
constexpr const char* kSkeleton = R"({
  "name": "bird", "bones": [{"name": "root"}], "skins": [{"name": "default"}],
  "animations": {"idle": {"duration": 1}, "fly": {"duration": 0.4}, "land": {"duration": 0.3},
                 "sing": {"duration": 1}}
})";

// Birds over the world fixture's camera (size 5: the screen shows x in [-2.8, 2.8], y in [-5, 5]),
// picked by selection by finger through their 3D boxes; one flight slot; the waypoints sit at
// (-2, 4) and (2, 4).
class BirdTest : public mechanics_test::ObjectsTest {
 protected:
  // The manager and the waypoints have to exist before any MakeBird call, which copies both
  // pointers into the bird. With a single slot, one bird in flight is enough to make the next one
  // wait.
  void SetUp() override {
    ObjectsTest::SetUp();
    manager = Add<level_objects::BirdFlyManager>("Flights");
    manager->maxNumberOfBirdFlyInTheScreen = 1;
    ways = Add<level_objects::BirdWayPoints>("Ways");
    ways->leftPos = {Point("Left", {-2.f, 4.f, 0.f})};
    ways->rightPos = {Point("Right", {2.f, 4.f, 0.f})};
  }

  engine::Transform* Point(const std::string& name, const Vector3& at) {
    GameObject* go = Node(name);
    go->transform()->SetPosition(at);
    return go->transform();
  }
  // A perch whose unit area and landing point are at `at`; birds made later try it.
  BirdPlace* Perch(const std::string& name, const Vector3& at) {
    GameObject* go = Node(name);
    go->transform()->SetPosition(at);
    auto* perch = go->AddComponent<BirdPlace>();
    auto* area = go->AddComponent<scripting::BoxArea>();
    // The area is one unit wide, so a perch at (0, -4) covers x from -0.5 to 0.5 and y from -4.5
    // to -3.5.
    area->size = {1.f, 1.f};
    perch->areaCheck = area;
    perch->targetPos = go->transform();
    // The order of Perch calls becomes the order of the list that later birds receive, and the
    // broken-content test relies on perches[0] being the first one made.
    perches.emplace_back(perch);
    return perch;
  }
  // Without `draggable` or `renderer`, the bird lacks its DraggableObject or its skeleton renderer.
  Bird* MakeBird(const std::string& name, int size, const Vector3& at, bool draggable = true,
                 bool renderer = true) {
    GameObject* go = Node(name);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::BoxCollider>();
    auto* selectable = go->AddComponent<engine::SelectableObject>();
    if (draggable) {
      auto* drag = go->AddComponent<mechanics::DraggableObject>();
      drag->selectable = selectable;
      drag->go = go->transform();
    }
    // The look lives on a child node, so the animation and its renderer are apart from the
    // collider, the selectable and the drag component on the bird itself.
    GameObject* look = Node("Skeleton", go);
    auto* skeleton = look->AddComponent<engine::SkeletonAnimation>();
    skeleton->skeletonJson = kSkeleton;
    if (renderer) look->AddComponent<engine::MeshRenderer>();
    auto* bird = go->AddComponent<Bird>();
    bird->birdSize = size;
    bird->birdSelectable = selectable;
    bird->birdTf = go->transform();
    bird->birdPlaces = perches;
    bird->birdWayPoints = ways;
    bird->birdFlyManager = manager;
    // At 3 units a second, the drop test expects 20 frames of flight to cover 60 times
    // fixedDeltaTime.
    bird->speedMove = 3.f;
    bird->birdAnimation = skeleton;
    bird->idleAnimation = "idle";
    bird->flyAnimation = "fly";
    bird->placeAnimation = "land";
    bird->endAnimation = "sing";
    bird->dropSound = "drop";
    bird->flyingSound = "flap";
    return bird;
  }
  // Puts the bird on the perch as the intro's landing does.
  void Seat(Bird* bird, BirdPlace* perch) {
    // Bird::BirdPlace is a method here, although a class has the same name. Seating this way does
    // not raise OnBirdPlace: the drop test seats the occupant on Taken and still expects a count
    // of 0 for it.
    bird->GetBirdTransform()->SetPosition(perch->transform()->position());
    bird->BirdPlace(perch);
  }

  static Vector3 At(const Bird* bird) { return bird->GetBirdTransform()->position(); }
  // Gives the animation on track 0 with its loop mode, such as "fly looped" or "idle once", and an
  // empty string when the track is idle. The skeleton's state must already exist, so call it after
  // Wake.
  static std::string Playing(const Bird* bird) {
    auto entry = bird->birdAnimation->state()->GetCurrent(0);
    return entry ? entry->animationName() + (entry->loop ? " looped" : " once") : "";
  }
  // Needs a bird that found its renderer; one made with `renderer` false has no mesh to ask.
  static int Order(const Bird* bird) { return bird->meshSkeleton->sortingOrder(); }

  // The finger goes down on the bird and carries it to `to`, where it rests for half a second.
  void Hold(const Bird* bird, const Vector3& to) {
    // The press gets a frame of its own before the finger moves, so the bird is picked up where it
    // stands and then dragged. Moving in the same frame would put the finger elsewhere before the
    // press was handled.
    fingers->Down(0, ScreenOf(At(bird)));
    Step();
    fingers->Move(0, ScreenOf(to));
    Step(30);
  }
  // The frame after the finger lifts lets the drop be handled, so a position read afterwards
  // already includes that frame.
  void Release() {
    fingers->Up(0);
    Step();
  }
  void Carry(const Bird* bird, const Vector3& to) {
    Hold(bird, to);
    Release();
  }
  static bool Selected(const Bird* bird) { return bird->birdSelectable->isSelected(); }

  level_objects::BirdFlyManager* manager = nullptr;
  level_objects::BirdWayPoints* ways = nullptr;
  // Grows with each Perch call and is the list MakeBird copies from; a bird made before the first
  // perch has nowhere to land.
  std::vector<engine::Ref<BirdPlace>> perches;
};

TEST_F(BirdTest, EachStateLoopsItsAnimationAtItsDrawOrder) {
  Bird* bird = MakeBird("Bird", 1, {0.f, 0.f, 0.f});
  Wake();
  ASSERT_NE(bird->meshSkeleton.get(), nullptr);
  // MakeBird never sets draggableObject, so this shows that the bird finds the component on its
  // own object while waking.
  ASSERT_EQ(bird->draggableObject.get(), bird->gameObject()->GetComponent<mechanics::DraggableObject>());
  struct Row {
    EBirdState state;
    const char* playing;
    int order;
  };
  // Idle comes last on purpose: the unknown state tried next must leave "idle looped" and order 30
  // from this row untouched.
  for (const Row& row : {Row{EBirdState::Selected, "fly looped", 50}, Row{EBirdState::Fly, "fly looped", 40},
                         Row{EBirdState::Idle, "idle looped", 30}}) {
    bird->ChangeState(row.state);
    EXPECT_TRUE(bird->IsInState(row.state));
    EXPECT_EQ(Playing(bird), row.playing);
    EXPECT_EQ(Order(bird), row.order);
  }
  // Any other value is only stored.
  bird->ChangeState(static_cast<EBirdState>(7));
  EXPECT_TRUE(bird->IsInState(static_cast<EBirdState>(7)));
  EXPECT_EQ(Playing(bird), "idle looped");
  EXPECT_EQ(Order(bird), 30);

  // The selection listeners live while the bird is enabled.
  bird->ChangeState(EBirdState::Idle);
  bird->SetEnabled(false);
  bird->birdSelectable->Select();
  EXPECT_TRUE(bird->IsInState(EBirdState::Idle));
  // Deselecting while the bird is still disabled makes the next Select a real change from
  // unselected to selected, this time with the listeners back.
  bird->birdSelectable->Deselect();
  bird->SetEnabled(true);
  bird->birdSelectable->Select();
  EXPECT_TRUE(bird->IsInState(EBirdState::Selected));
  EXPECT_EQ(Problems(), 0);
}

// The flight from (-2, 4) to (1, -2) lasts one second, although the path is about 6.7 units long
// and would take over two seconds at speedMove 3. The duration therefore does not follow from the
// length of the path.
TEST_F(BirdTest, IntroFliesInLinearlyAndOnlyALandedBirdCanBePicked) {
  BirdPlace* perch = Perch("Perch", {1.f, -2.f, 0.f});
  int raised = 0;
  perch->OnBirdPlace.AddListener([&] { ++raised; });
  Bird* bird = MakeBird("Bird", 1, {-2.f, 4.f, 0.f});
  bird->SetFirstPlace(perch);
  Wake();
  bird->Intro();
  EXPECT_EQ(Playing(bird), "fly looped");  // the idle pose played once is replaced at once
  Step(30);                                // half of 3 / 3 s
  // Halfway, x is -2 + 3 / 2 = -0.5 and y is 4 - 6 / 2 = 1. One frame moves the bird 0.05 in x and
  // 0.1 in y, so the tolerances allow for a single frame of difference.
  EXPECT_NEAR(At(bird).x, -0.5f, 0.06f);
  EXPECT_NEAR(At(bird).y, 1.f, 0.12f);
  fingers->Down(0, ScreenOf(At(bird)));
  Step();
  EXPECT_FALSE(Selected(bird)) << "touchable before landing";
  Release();

  // With the 30 frames above, the press and the release, this makes 62 frames, just past the 60
  // that the flight takes. The landing is then exact, so the position is compared without a
  // tolerance.
  Step(30);
  EXPECT_EQ(At(bird), Vector3(1.f, -2.f, 0.f));
  EXPECT_EQ(perch->currentBird.get(), bird);
  EXPECT_EQ(bird->currentBirdPlace.get(), perch);
  EXPECT_TRUE(bird->IsInState(EBirdState::Idle));
  EXPECT_EQ(raised, 0) << "the intro's landing is no drop";
  EXPECT_EQ(audio.Count("play drop"), 1);
  fingers->Down(0, ScreenOf(At(bird)));
  Step();
  EXPECT_TRUE(Selected(bird));
  EXPECT_TRUE(perch->IsEmpty()) << "picked up, the perch empties at once";
  EXPECT_EQ(Problems(), 0);
}

struct DropCase {
  const char* name;
  Vector3 to;
  bool lands;  // on the free perch; else the bird flies off
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class BirdDropTest : public BirdTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(BirdDropTest, ADroppedBirdTakesTheFirstFreePerchUnderItOrFliesOff) {
  BirdPlace* home = Perch("Home", {-1.5f, -2.f, 0.f});
  BirdPlace* taken = Perch("Taken", {1.5f, -2.f, 0.f});
  BirdPlace* free = Perch("Free", {0.f, -4.f, 0.f});
  // Perches that never raised the event have no entry, and operator[] then supplies 0, so the sums
  // below can be read without a lookup first.
  std::map<const BirdPlace*, int> raised;
  for (BirdPlace* perch : {home, taken, free})
    perch->OnBirdPlace.AddListener([&raised, perch] { ++raised[perch]; });
  Bird* bird = MakeBird("Bird", 1, {0.f, 0.f, 0.f});
  // Both birds start at the origin on top of each other. Seat moves them apart before the finger
  // goes down, otherwise the press could pick either one.
  Bird* occupant = MakeBird("Occupant", 2, {0.f, 0.f, 0.f});
  Wake();
  Seat(bird, home);
  Seat(occupant, taken);
  Step(15);

  Hold(bird, GetParam().to);
  EXPECT_TRUE(bird->IsInState(EBirdState::Selected));
  EXPECT_TRUE(home->IsEmpty()) << "picked up, the perch empties before any drop";
  EXPECT_EQ(bird->currentBirdPlace.get(), nullptr);
  Release();
  // Taken after Release has stepped one frame, so the 20 frames that follow are measured from here
  // and not from the point where the finger lifted.
  const Vector3 dropped = At(bird);
  Step(20);

  EXPECT_EQ(taken->currentBird.get(), occupant);
  EXPECT_EQ(At(occupant), Vector3(1.5f, -2.f, 0.f));
  EXPECT_TRUE(home->IsEmpty());
  if (GetParam().lands) {
    EXPECT_TRUE(bird->IsInState(EBirdState::Idle));
    EXPECT_EQ(free->currentBird.get(), bird);
    EXPECT_EQ(bird->currentBirdPlace.get(), free);
    EXPECT_EQ(raised[free], 1);
    // Snapped onto the perch, not sent back where the drag began.
    EXPECT_EQ(At(bird), Vector3(0.f, -4.f, 0.f));
  } else {
    EXPECT_TRUE(bird->IsInState(EBirdState::Fly));
    EXPECT_TRUE(free->IsEmpty());
    EXPECT_EQ(raised[free] + raised[taken], 0);
    EXPECT_TRUE(manager->CheckBirdFlying(bird));
    EXPECT_EQ(audio.Count("play flap"), 1);
    // On its way to the right-hand waypoint from where it was let go.
    const Vector3 way = (Vector3(2.f, 4.f, 0.f) - dropped).normalized();
    const Vector3 flown = At(bird) - dropped;
    // The distance counts fixedDeltaTime once per stepped frame, so the flight advances by
    // speedMove times that value and not by the frame's own length.
    EXPECT_NEAR(flown.magnitude(), 20 * 3.f * engine::Time::fixedDeltaTime(), 1e-3f);
    // The dot product of two unit vectors is 1 when they point the same way, so this checks the
    // heading apart from the distance.
    EXPECT_NEAR(Vector3::Dot(flown.normalized(), way), 1.f, 1e-4f);
  }
  EXPECT_EQ(Problems(), 0);
}

// The first point is 0.2 away from Free's centre on both axes, inside its half width of 0.5, and
// so shows the snap to the centre. The second lies exactly on Taken, the third on no perch. The
// names become part of the test names and must stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Drops, BirdDropTest,
                         ::testing::Values(DropCase{"OnAFreePerch", {0.2f, -3.8f, 0.f}, true},
                                           DropCase{"OnAnOccupiedPerch", {1.5f, -2.f, 0.f}, false},
                                           DropCase{"OutsideEveryPerch", {0.f, 1.f, 0.f}, false}),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; });

// There are no perches here, so both carried birds fly off. The first one takes the only slot, and
// the second has to wait until a grab gives it back.
TEST_F(BirdTest, WithOneSlotASecondBirdWaitsAtItsFirstWaypointUntilTheFirstIsGrabbed) {
  Bird* first = MakeBird("First", 1, {-1.f, 0.f, 0.f});
  Bird* second = MakeBird("Second", 2, {1.f, 0.f, 0.f});
  Wake();
  Carry(first, {-1.f, -3.f, 0.f});
  ASSERT_TRUE(manager->CheckBirdFlying(first));
  Carry(second, {1.f, -3.f, 0.f});
  EXPECT_TRUE(second->IsInState(EBirdState::Fly));
  EXPECT_FALSE(manager->CheckBirdFlying(second));

  // The first leg is flown without a slot, then the bird waits there.
  const Vector3 waypoint(2.f, 4.f, 0.f);
  ASSERT_TRUE(StepUntil([&] { return Vector3::Distance(At(second), waypoint) <= 0.5f; }, 300));
  const Vector3 waiting = At(second);
  // The first bird left from x = -1 towards the waypoint at x = 2, so an x below -1 can only come
  // from the later leg to the left one at x = -2. By then the second has had time to move if it
  // were going to.
  ASSERT_TRUE(StepUntil([&] { return At(first).x < -1.f; }, 300)) << "the first bird turned and flies left";
  // An exact comparison, since a waiting bird must not drift at all.
  EXPECT_EQ(At(second), waiting);
  EXPECT_TRUE(second->IsFacingRight());

  fingers->Down(0, ScreenOf(At(first)));
  Step();
  ASSERT_TRUE(Selected(first));
  // The clock is read after the frame that handled the grab, so takeOff counts from the moment the
  // slot was free.
  const float grabbed = engine::Time::time();
  EXPECT_FALSE(manager->CheckBirdFlying(first));
  ASSERT_TRUE(StepUntil([&] { return At(second) != waiting; }, 120));
  const float takeOff = engine::Time::time() - grabbed;
  // The next check comes within 0.5 s and takes the slot; the flight goes on 0.5 s after it.
  EXPECT_GT(takeOff, 0.5f);
  // Up to 0.5 s until the next check plus 0.5 s before the flight goes on gives 1 s, with two
  // frames for rounding to whole steps.
  EXPECT_LE(takeOff, 1.f + 2 * kFrame);
  EXPECT_TRUE(manager->CheckBirdFlying(second));
  EXPECT_FALSE(second->IsFacingRight()) << "turned round for the leg to the left";
  EXPECT_LT(At(second).x, waiting.x);
  Release();
  EXPECT_EQ(Problems(), 0);
}

TEST_F(BirdTest, SingingLoopsTheEndPoseFacingRight) {
  Bird* bird = MakeBird("Bird", 1, {0.f, 0.f, 0.f});
  Wake();
  bird->GetBirdTransform()->Rotate(Vector3(0.f, 180.f, 0.f), engine::Space::World);
  ASSERT_FALSE(bird->IsFacingRight());
  bird->BirdSing();
  EXPECT_EQ(Playing(bird), "sing looped");
  EXPECT_TRUE(bird->IsFacingRight());
  // The second call finds the bird already facing right. Turning it by half a turn regardless of
  // its direction would pass the first check and fail this one.
  bird->BirdSing();
  EXPECT_TRUE(bird->IsFacingRight());
}

// Ten birds of sizes 1 to 10 and two rows of five perches, seated by hand.
class BirdRowsTest : public BirdTest {
 protected:
  void SetUp() override {
    BirdTest::SetUp();
    // The perches stand one unit apart, from x = -2 to 2, and are made before the birds so that
    // all ten are on every bird's list.
    for (int i = 0; i < 5; ++i) {
      top.emplace_back(Perch("Top" + std::to_string(i), {-2.f + static_cast<float>(i), 2.f, 0.f}));
      bottom.emplace_back(Perch("Bottom" + std::to_string(i), {-2.f + static_cast<float>(i), -2.f, 0.f}));
    }
    for (int size = 1; size <= 10; ++size)
      birds[size] = MakeBird("Bird" + std::to_string(size), size, {0.f, 0.f, 0.f});
  }
  // Sizes along the row; 0 leaves a perch empty.
  void Fill(const std::vector<engine::Ref<BirdPlace>>& row, const std::vector<int>& sizes) {
    // `sizes` needs at least as many entries as the row has perches. SetBird puts the bird on the
    // perch without moving it, and a null pointer clears whatever an earlier case left there.
    for (size_t i = 0; i < row.size(); ++i) row[i]->SetBird(sizes[i] > 0 ? birds[sizes[i]] : nullptr);
  }

  std::vector<engine::Ref<BirdPlace>> top;
  std::vector<engine::Ref<BirdPlace>> bottom;
  std::map<int, Bird*> birds;
};

TEST_F(BirdRowsTest, TheWinNeedsOneToFiveAndSixToTenInEitherDirectionInEitherRow) {
  auto* win = Add<level_objects::BirdWinCondition>("Win");
  win->firstRow = top;
  win->secondRow = bottom;
  Wake();
  struct Case {
    std::vector<int> first;
    std::vector<int> second;
    bool wins;
  };
  // The false cases cover a swapped pair in either row, a row that steps by one but mixes the two
  // groups (3 to 7), a gap and two empty rows.
  const std::vector<Case> cases = {
      {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, true},  {{5, 4, 3, 2, 1}, {10, 9, 8, 7, 6}, true},
      {{6, 7, 8, 9, 10}, {5, 4, 3, 2, 1}, true},  {{10, 9, 8, 7, 6}, {1, 2, 3, 4, 5}, true},
      {{1, 2, 3, 5, 4}, {6, 7, 8, 9, 10}, false}, {{1, 2, 3, 4, 5}, {6, 7, 8, 10, 9}, false},
      {{3, 4, 5, 6, 7}, {1, 2, 8, 9, 10}, false}, {{1, 2, 3, 4, 0}, {6, 7, 8, 9, 10}, false},
      {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    Fill(top, c.first);
    Fill(bottom, c.second);
    EXPECT_EQ(win->Check(), c.wins) << ::testing::PrintToString(c.first) << " / "
                                    << ::testing::PrintToString(c.second);
  }
  // The last case emptied both rows, so this reads the size of a perch without a bird.
  EXPECT_EQ(top[4]->GetBirdSize(), -1);
  EXPECT_EQ(Problems(), 0);
}

// Unlike the win, a finished row may start at any size: 3 to 7 counts as well as 1 to 5, in either
// direction. Sizes that step by two, repeat or leave a gap do not.
TEST_F(BirdRowsTest, ARowSteppingByOneIsLoggedWhenABirdIsDroppedOnIt) {
  auto* row = Add<level_objects::RowLogAction>("LogTop");
  row->rowPlaces = top;
  Wake();
  std::vector<bool> triggers;
  row->AddOnTriggered([&](scripting::ILoggableAction* sender, bool isEnd) {
    EXPECT_EQ(sender, static_cast<scripting::ILoggableAction*>(row));
    triggers.push_back(isEnd);
  });
  struct Case {
    std::vector<int> sizes;
    bool finished;
  };
  const std::vector<Case> cases = {
      {{3, 4, 5, 6, 7}, true},  {{7, 6, 5, 4, 3}, true},  {{1, 2, 3, 4, 5}, true},  {{1, 2, 3, 5, 4}, false},
      {{1, 3, 5, 7, 9}, false}, {{2, 2, 3, 4, 5}, false}, {{0, 2, 3, 4, 5}, false},
  };
  for (const Case& c : cases) {
    // Four seated by hand, the last one dropped on its perch.
    std::vector<int> four = c.sizes;
    four[4] = 0;
    Fill(top, four);
    // The last perch is still empty at this point, so even four birds in order do not finish the
    // row.
    EXPECT_EQ(row->IsRowFinished(), false);
    Bird* last = birds[c.sizes[4]];
    last->GetBirdTransform()->SetPosition(top[4]->transform()->position());
    // Cleared after the row is filled, so that the list holds just what the drop below triggers.
    triggers.clear();
    // The bird was moved onto the perch first, because PlaceBird is expected to accept it there.
    // The trigger arrives during this call, with no frame stepped in between.
    ASSERT_TRUE(top[4]->PlaceBird(last));
    EXPECT_EQ(row->IsRowFinished(), c.finished) << ::testing::PrintToString(c.sizes);
    EXPECT_EQ(triggers, c.finished ? std::vector<bool>{true} : std::vector<bool>{})
        << ::testing::PrintToString(c.sizes);
  }
  EXPECT_EQ(row->GetEventName(), "finish row");
  engine::Task<> run = Run(row);
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  // Disabled, it hears no drops.
  row->SetEnabled(false);
  // A 7 dropped after 3, 4, 5 and 6 would finish the row, so the silence comes from the disabled
  // component and not from the sizes.
  Fill(top, {3, 4, 5, 6, 0});
  triggers.clear();
  ASSERT_TRUE(top[4]->PlaceBird(birds[7]));
  EXPECT_TRUE(triggers.empty());
}

TEST_F(BirdTest, TheFirstPerchesGoToTheFirstRowBirdsDrawnAtRandom) {
  std::vector<engine::Ref<Bird>> birds;
  for (int i = 0; i < 4; ++i)
    birds.emplace_back(MakeBird("Bird" + std::to_string(i), i + 1, {0.f, 0.f, 0.f}));
  std::vector<engine::Ref<BirdPlace>> places;
  for (int i = 0; i < 4; ++i) places.emplace_back(Perch("Perch" + std::to_string(i), {0.f, 0.f, 0.f}));
  auto* shuffle = Add<level_objects::BirdRandomPosition>("Shuffle");
  shuffle->allBirds = birds;
  shuffle->allPlaces = places;
  // Birds 2 and 0 form the first row and share perches 0 and 1; birds 1 and 3 are left for perches
  // 2 and 3. The list is deliberately not in the order of allBirds.
  shuffle->firstRowRandomize = {birds[2], birds[0]};

  std::set<std::vector<int>> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    // Fixed seeds make the 40 draws the same on every run, so the count of orders seen at the end
    // cannot vary by chance.
    engine::Random::InitState(seed);
    shuffle->RandomizeInitialBirdPlaces();
    // The second row is rebuilt on each call; if birds were added to the old list, its size would
    // pass 2 on the second seed.
    ASSERT_EQ(shuffle->secondRowRandomize.size(), 2u);
    EXPECT_EQ(shuffle->secondRowRandomize[0].get(), birds[1].get());
    EXPECT_EQ(shuffle->secondRowRandomize[1].get(), birds[3].get());
    std::vector<int> perchOf;
    for (const auto& bird : birds) {
      int index = -1;
      for (int i = 0; i < 4; ++i)
        if (bird->firstPlace.get() == places[static_cast<size_t>(i)].get()) index = i;
      // perchOf[i] is the perch index of bird i, or -1 without one. With bird 2 on perch 0, bird 0
      // on 1, bird 1 on 2 and bird 3 on 3 it reads {1, 2, 0, 3}.
      perchOf.push_back(index);
    }
    EXPECT_EQ(std::set<int>({perchOf[0], perchOf[2]}), std::set<int>({0, 1}));
    EXPECT_EQ(std::set<int>({perchOf[1], perchOf[3]}), std::set<int>({2, 3}));
    seen.insert(perchOf);
  }
  // Two birds per row have two orders each, and 2 x 2 makes 4 combinations.
  EXPECT_EQ(seen.size(), 4u) << "every order of each row is drawn";
  EXPECT_EQ(Problems(), 0);
}

// Broken content: each fault is one error naming the object, and the game goes on.
TEST_F(BirdTest, BrokenContentGivesOneErrorNamingTheObject) {
  // The name is searched together with its quotation marks, so an object whose name merely
  // contains it is not counted.
  auto errorsNaming = [this](const std::string& name) {
    int n = 0;
    for (const auto& line : log->lines)
      if (line.level == engine::LogLevel::Error && line.text.find("\"" + name + "\"") != std::string::npos)
        ++n;
    return n;
  };
  Bird* bare = MakeBird("Bare", 1, {-1.f, 0.f, 0.f}, false, false);
  // No perch exists yet, so this bird's list is empty and letting it go leads to the Fly state
  // wherever that happens.
  Bird* lost = MakeBird("Lost", 2, {1.f, 0.f, 0.f});
  auto* emptyWays = Add<level_objects::BirdWayPoints>("NoWays");
  lost->birdWayPoints = emptyWays;
  auto* shortRows = Add<level_objects::BirdWinCondition>("ShortRows");
  shortRows->firstRow = {Perch("Only", {0.f, -4.f, 0.f})};
  auto* shuffle = Add<level_objects::BirdRandomPosition>("Shuffle");
  shuffle->allBirds = {engine::Ref<Bird>(lost)};
  // The list holds "Only" at this moment and gets "Spare" below: two places for one bird, with no
  // first row set.
  shuffle->allPlaces = perches;
  shuffle->allPlaces.emplace_back(Perch("Spare", {2.f, -4.f, 0.f}));
  Wake();
  EXPECT_EQ(errorsNaming("Bare"), 2);  // no draggable, no renderer
  bare->ChangeState(EBirdState::Fly);
  EXPECT_EQ(Playing(bare), "fly looped");

  // No waypoints: the bird stays where it was let go, in the air.
  Carry(lost, {1.f, 2.f, 0.f});
  const Vector3 dropped = At(lost);
  Step(10);
  // Dropping it a second time shows that the missing waypoints are reported once and not at each
  // drop.
  Carry(lost, dropped);
  Step(10);
  EXPECT_TRUE(lost->IsInState(EBirdState::Fly));
  EXPECT_EQ(errorsNaming("Lost"), 1);

  for (int i = 0; i < 5; ++i) EXPECT_FALSE(shortRows->Check());
  EXPECT_EQ(errorsNaming("ShortRows"), 1);
  shuffle->RandomizeInitialBirdPlaces();
  shuffle->RandomizeInitialBirdPlaces();
  EXPECT_EQ(errorsNaming("Shuffle"), 1);
  EXPECT_EQ(lost->firstPlace.get(), perches[0].get());
  // Errors are expected in this test, so it checks for exceptions instead of calling Problems().
  EXPECT_EQ(log->Count(engine::LogLevel::Exception), 0);
}

TEST_F(BirdTest, ALevelDestroyedMidFlightStopsItsBirds) {
  BirdPlace* perch = Perch("Perch", {1.f, -2.f, 0.f});
  Bird* flying = MakeBird("Flying", 1, {0.f, 0.f, 0.f});
  Bird* arriving = MakeBird("Arriving", 2, {-2.f, 4.f, 0.f});
  arriving->SetFirstPlace(perch);
  Wake();
  Carry(flying, {0.f, 2.f, 0.f});
  // Confirms that a flight really is under way; without it, the test could pass with nothing to
  // stop.
  ASSERT_TRUE(flying->flyCorountine.IsRunning());
  arriving->Intro();
  Step(10);
  engine::Object::Destroy(root);
  // Two seconds go by, longer than what is left of the one-second intro, so a flight that outlived
  // its bird would reach its landing here. The bird and perch pointers must not be used after the
  // Destroy.
  Step(120);
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace level_objects_test
