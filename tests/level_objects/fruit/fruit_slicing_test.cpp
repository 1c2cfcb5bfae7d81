/*
 * Plays the fruit game in simulated time: a spawner throws fruit up from a zone, a finger inside a
 * fruit's box cuts it, the cut leaves a sliced copy and scores a point, and enough points make the
 * spawner stop throwing that kind. The spawner and its templates are built before Wake, after
 * which Step moves bodies, spawn delays and fingers together. FruitType values index fruitPoints
 * and scoreTexts, which ties each kind to its text. Launch points and delays vary, so checks on
 * them use ranges.
 */
#include "level_objects/fruit/fruit_slicing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/graphic.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using level_objects::FruitSlicing::Fruit;
using level_objects::FruitSlicing::FruitManager;
using level_objects::FruitSlicing::FruitType;
using level_objects::FruitSlicing::Spawner;

// Listed by index, from Apple at 0 and Kiwi at 1 to Banana at 5. Spawner lists are built from the
// range kAll to kAll + 6, so adding a kind means changing that 6 as well.
constexpr FruitType kAll[] = {FruitType::Apple,      FruitType::Kiwi,       FruitType::Pineapple,
                              FruitType::Watermelon, FruitType::Strawberry, FruitType::Banana};

// Fruit templates of every kind (a 2D body, a box of 1 x 1, a sliced copy) kept under an inactive
// holder, a spawner whose launch zone lies below the view, and the counting step with six texts.
class FruitSlicingTest : public mechanics_test::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    templates = GameObject::Create("Templates");
    // The inactive holder keeps the templates out of play although each is active in itself, so a
    // copy made at the top level is live at once.
    templates->SetActive(false);
    sliceTemplate = GameObject::Create("Sliced");
    sliceTemplate->transform()->SetParent(templates->transform());
    // Nothing else built by this class has a SpriteRenderer, which is how cuts are counted: a
    // renderer without a parent is a copy, while this template has one.
    sliceTemplate->AddComponent<engine::SpriteRenderer>();
    auto* skeleton = sliceTemplate->AddComponent<engine::SkeletonAnimation>();
    skeleton->skeletonJson =
        R"({"name": "halves", "bones": [{"name": "root"}], "animations": {"split": {"duration": 0.5}}})";
    auto* slice = sliceTemplate->AddComponent<level_objects::FruitSlicing::Slice>();
    slice->skeletonAnimation = skeleton;
    slice->animation = "split";
  }
  void TearDown() override {
    // The holder is created directly instead of through Node, so it is destroyed here, and the
    // templates under it go with it.
    engine::Object::Destroy(templates);
    ObjectsTest::TearDown();
  }

  GameObject* Template(FruitType type) {
    GameObject* go = GameObject::Create("Fruit" + std::to_string(static_cast<int>(type)));
    go->transform()->SetParent(templates->transform());
    go->AddComponent<engine::Rigidbody2D>();
    auto* fruit = go->AddComponent<Fruit>();
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetParent(go->transform());
    fruit->fruitBox = box->AddComponent<scripting::BoxArea>();
    fruit->fruit = go;
    fruit->slices = sliceTemplate;
    fruit->fruitType = type;
    return go;
  }
  Spawner* MakeSpawner(const std::vector<FruitType>& kinds) {
    GameObject* zone = Node("Zone");
    zone->transform()->SetPosition({0.f, -8.f, 0.f});
    auto* area = zone->AddComponent<engine::BoxCollider2D>();
    // Four units wide around x = 0, so fruit starts between -2 and 2.
    area->SetSize({4.f, 1.f});
    auto* s = Add<Spawner>("Spawner");
    s->spawnArea = area;
    for (FruitType kind : kinds) s->fruitPrefabs.emplace_back(Template(kind));
    return s;
  }
  FruitManager* Manager(Spawner* s, int texts = 6) {
    auto* m = Add<FruitManager>("Score");
    m->spawner = s;
    m->winningScore = 3;
    m->chemSound = "chop";
    // Text i shows the points of the kind with value i; a count below six leaves the later kinds
    // without a text.
    for (int i = 0; i < texts; ++i) m->scoreTexts.emplace_back(Add<engine::Text>("Text" + std::to_string(i)));
    return m;
  }
  int Flying(const Spawner& s) const {
    // Thrown fruit stays in the list after it is destroyed, as an entry that reads null. The
    // list's size therefore counts throws, and this counts what is left of them.
    int n = 0;
    for (const auto& f : s.fruits) n += f.get() != nullptr ? 1 : 0;
    return n;
  }
  GameObject* templates = nullptr;
  GameObject* sliceTemplate = nullptr;
};

TEST_F(FruitSlicingTest, NothingIsThrownInTheFirstThreeSecondsThenFruitFliesUp) {
  Spawner* s = MakeSpawner({kAll, kAll + 6});
  Wake();
  // 178 frames end just short of three seconds, and the four after them pass it.
  Step(178);
  EXPECT_TRUE(s->fruits.empty());
  Step(4);
  ASSERT_EQ(s->fruits.size(), 1u);
  GameObject* thrown = s->fruits[0].get();
  ASSERT_NE(thrown, nullptr);
  EXPECT_EQ(thrown->transform()->parent(), nullptr);
  const Vector3 at = thrown->transform()->position();
  EXPECT_GT(thrown->GetComponent<engine::Rigidbody2D>()->velocity().y, 10.f);
  // The bounds allow 0.1 beyond the zone's half width of 2.
  EXPECT_GE(at.x, -2.1f);
  EXPECT_LE(at.x, 2.1f);
  // Gone after its lifetime of 5 s; the next throws follow 1 to 1.5 s apart.
  Step(5 * 60 + 2);
  EXPECT_EQ(s->fruits[0].get(), nullptr);
  // Five seconds hold three more throws at 1.5 s apart and five at 1 s apart, so 4 to 6 in all;
  // the upper bound leaves one spare.
  EXPECT_GE(s->fruits.size(), 4u);
  EXPECT_LE(s->fruits.size(), 7u);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(FruitSlicingTest, AFingerHeldStillCutsARisingFruitOnce) {
  Spawner* s = MakeSpawner({FruitType::Kiwi});
  FruitManager* m = Manager(s);
  Wake();
  // Placed by hand, because a throw would come from a varying place. The steps below end before
  // the spawner's first throw at three seconds, so this fruit is alone.
  GameObject* fruit = engine::Object::Instantiate(s->fruitPrefabs[0].get(), Vector3(0.f, -3.f, 0.f),
                                                  engine::Quaternion::identity());
  fruit->GetComponent<engine::Rigidbody2D>()->AddForce({0.f, 9.f}, engine::ForceMode2D::Impulse);
  // The finger rests at y = 1 and the fruit rises into it from -3, so the cut needs no finger
  // movement.
  fingers->Down(0, ScreenOf({0.f, 1.f, 0.f}));
  Step();
  EXPECT_TRUE(fruit->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return !fruit->activeSelf(); }, 120));
  Step(2);
  // A cut takes the body away and switches the fruit off, but the object itself remains.
  EXPECT_EQ(fruit->GetComponent<engine::Rigidbody2D>(), nullptr);
  EXPECT_EQ(m->fruitPoints[static_cast<int>(FruitType::Kiwi)], 1);
  EXPECT_EQ(audio.Count("play chop"), 1);
  EXPECT_EQ(m->scoreTexts[1]->text(), "1");
  EXPECT_EQ(m->scoreTexts[0]->text(), "0");
  // One copy at the top level, where the fruit was cut.
  std::vector<GameObject*> copies;
  for (engine::SpriteRenderer* r : engine::GameObject::FindObjectsOfType<engine::SpriteRenderer>())
    if (r->transform()->parent() == nullptr) copies.push_back(r->gameObject());
  ASSERT_EQ(copies.size(), 1u);
  // The 1 x 1 box reaches the finger when its centre is near y = 0.5, which lies within 0.6 of 1.
  EXPECT_NEAR(copies[0]->transform()->position().y, 1.f, 0.6f);
  auto played = copies[0]->GetComponent<engine::SkeletonAnimation>()->state()->GetCurrent(0);
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->animationName(), "split");
  EXPECT_EQ(Problems(), 0);
  fingers->Up(0);
  Step();
  // The test made this fruit itself and it is not in the spawner's list, so the test also destroys
  // it.
  engine::Object::Destroy(fruit);
}

TEST_F(FruitSlicingTest, TheBladeShowsAFreshTrailFiveUnitsInFrontOfTheCameraWhileTheFingerIsDown) {
  auto* blade = Add<level_objects::FruitSlicing::Blade>("Blade");
  GameObject* trail = Node("Trail", blade->gameObject());
  auto* line = trail->AddComponent<engine::TrailRenderer>();
  trail->SetActive(false);
  blade->blade = trail;
  Wake();
  // An old point far from the finger. It has to be gone once the finger comes down, when at most
  // the new point is left.
  line->AddPosition({9.f, 9.f, 0.f});
  fingers->Down(0, ScreenOf({1.f, 2.f, 0.f}));
  Step();
  EXPECT_TRUE(trail->activeSelf());
  EXPECT_LE(line->positionCount(), 1);
  const Vector3 at = trail->transform()->position();
  EXPECT_NEAR(at.x, 1.f, 1e-3f);
  EXPECT_NEAR(at.y, 2.f, 1e-3f);
  EXPECT_NEAR(at.z, mainCamera->transform()->position().z + 5.f, 1e-3f);
  fingers->Move(0, ScreenOf({-2.f, 0.f, 0.f}));
  Step();
  EXPECT_NEAR(trail->transform()->position().x, -2.f, 1e-3f);
  fingers->Up(0);
  Step();
  EXPECT_FALSE(trail->activeSelf());
}

TEST_F(FruitSlicingTest, EachKindIsRemovedOnceAtTheWinningScoreAndTheStepCompletesAfterTheSixth) {
  Spawner* s = MakeSpawner({kAll, kAll + 6});
  FruitManager* m = Manager(s);
  Wake();
  engine::Task<> run = Run(m);
  for (int i = 0; i < 3; ++i) m->IncreaseScore(FruitType::Apple);
  // The third point reaches the winningScore of 3, and the removal happens inside the
  // IncreaseScore call, with no Step needed.
  EXPECT_EQ(s->removedFruits, std::vector<FruitType>{FruitType::Apple});
  // An apple still in the air counts on, without a second removal.
  m->IncreaseScore(FruitType::Apple);
  EXPECT_EQ(m->fruitPoints[0], 4);
  EXPECT_EQ(s->CountRemovedFruits(), 1);
  for (FruitType kind : {FruitType::Kiwi, FruitType::Pineapple, FruitType::Watermelon, FruitType::Strawberry})
    for (int i = 0; i < 3; ++i) m->IncreaseScore(kind);
  m->IncreaseScore(FruitType::Banana);
  m->IncreaseScore(FruitType::Banana);
  Step(3);
  // Five kinds are removed and Banana stands at 2 of 3, so the step still waits.
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_EQ(m->scoreTexts[0]->text(), "4");
  m->IncreaseScore(FruitType::Banana);
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // One sound for each point, the extra apple included: 4 + 4 * 3 + 3 = 19.
  EXPECT_EQ(audio.Count("play chop"), 19);
  // Entered again, with every kind removed: done at the first check.
  engine::Task<> again = Run(m);
  Step(2);
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

TEST_F(FruitSlicingTest, RemovedKindsAreNotThrownAndAListLackingKindsEndsWithOneError) {
  Spawner* s = MakeSpawner({FruitType::Apple, FruitType::Kiwi});
  // A fixed delay of 0.1 s gives about ten throws in the one second after the opening three.
  s->minSpawnDelay = s->maxSpawnDelay = 0.1f;
  // Called before Wake, so this also shows that a removal made early still holds when throwing
  // starts.
  s->RemoveFruit(FruitType::Apple);
  Wake();
  Step(3 * 60 + 60);
  ASSERT_GT(s->fruits.size(), 5u);
  for (const auto& f : s->fruits)
    if (f) {
      EXPECT_EQ(f->GetComponent<Fruit>()->fruitType, FruitType::Kiwi);
    }
  EXPECT_TRUE(s->spawnable);
  // Both listed kinds are now removed, though just two of the six are. The next throw finds
  // nothing to pick, clears spawnable and logs; the 30 frames would hold about five throws, yet
  // one error is expected.
  s->RemoveFruit(FruitType::Kiwi);
  const size_t thrown = s->fruits.size();
  Step(30);
  EXPECT_FALSE(s->spawnable);
  EXPECT_EQ(s->fruits.size(), thrown);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log->Contains("Spawner"));
}

TEST_F(FruitSlicingTest, DisablingTheSpawnerRemovesFlyingFruitAndTheLevelTakesItsSlicesWithIt) {
  Spawner* s = MakeSpawner({kAll, kAll + 6});
  Manager(s);
  Wake();
  // Six seconds: the first throw comes at three and the second by 4.5 at the latest, both within
  // their lifetime of 5 s. So at least two are in the air and fruits[1] is there to cut.
  Step(3 * 60 + 2 * 90);
  const int flying = Flying(*s);
  ASSERT_GE(flying, 2);
  s->fruits[1]->GetComponent<Fruit>()->Cut();
  auto sliced = [] {
    int n = 0;
    for (auto* r : engine::GameObject::FindObjectsOfType<engine::SpriteRenderer>())
      n += r->transform()->parent() == nullptr;
    return n;
  };
  EXPECT_EQ(sliced(), 1);
  // Disabling removes whole fruit and stops the throws, but the sliced copy stays. It goes when
  // the level's root is destroyed, even though it has no parent.
  s->SetEnabled(false);
  Step();
  EXPECT_EQ(Flying(*s), 0);
  EXPECT_EQ(sliced(), 1);
  Step(3 * 60 + 60);
  EXPECT_EQ(Flying(*s), 0);
  engine::Object::Destroy(root);
  Step();
  EXPECT_EQ(sliced(), 0);
}

TEST_F(FruitSlicingTest, FewerThanSixScoreTextsAreSkippedWithOneError) {
  Spawner* s = MakeSpawner({kAll, kAll + 6});
  FruitManager* m = Manager(s, 2);
  Wake();
  // Banana has index 5 and no text here, yet its point is counted, and the Kiwi text at index 1 is
  // still updated after it.
  m->IncreaseScore(FruitType::Banana);
  m->IncreaseScore(FruitType::Kiwi);
  Step(2);
  EXPECT_EQ(m->scoreTexts[1]->text(), "1");
  EXPECT_EQ(m->fruitPoints[5], 1);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log->Contains("FruitManager"));
}

}  // namespace
}  // namespace level_objects_test
