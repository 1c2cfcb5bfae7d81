/*
 * Cooks ingredients on a grill and follows them from raw to cooked to burnt, then into a dish,
 * back to the grill or out of the scene. GrillTest places a grill and a corn dish apart from each
 * other and builds ingredients with short cooking times; Carry and CookTo bring them into the
 * situation a test needs. SpawnerTest reuses this setup and adds a spawner that drops copies of a
 * template onto the grill. Times are reached by stepping 60 frames a second, so frame counts stand
 * for seconds throughout.
 */
#include "level_objects/special/grill_level.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/render/sprite.h"
#include "framework/pooling/pool_manager.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using level_objects::SpecificLevel::AutoGenerateIngredients;
using level_objects::SpecificLevel::DishIngredient;
using level_objects::SpecificLevel::Ingredient;
using level_objects::SpecificLevel::IngredientStatus;
using level_objects::SpecificLevel::IngredientType;
using Status = IngredientStatus;

// The three places do not overlap: the grill spans x from -2 to 2, the dish x from 4 to 6, and the
// floor lies below both.
inline constexpr Vector3 kGrill{0.f, 0.f, 0.f};
inline constexpr Vector3 kDish{5.f, 0.f, 0.f};
inline constexpr Vector3 kFloor{0.f, -5.f, 0.f};
inline constexpr int kPickLayer = 8;

// Every call creates a new sprite, so the tests can tell raw, cooked and burnt apart by comparing
// pointers.
engine::AssetRef<engine::Sprite> TestSprite(const std::string& name) {
  return {name, engine::Sprite::Create(name, {4.f, 4.f}, engine::Rect(0.f, 0.f, 4.f, 4.f))};
}

// A grill (4x2 at the origin) and a corn dish (2x2 at (5, 0), two landing spots, two icons and a
// tick). Corn cooks in 1 s and burns 2 s later.
class GrillTest : public mechanics_test::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    grill = Area("Grill", kGrill, {4.f, 2.f});
    dish = Dish("CornDish", IngredientType::Corn, 2);
  }

  // All dishes stand at kDish, so several of one type overlap and differ just by the order in
  // which they were made. Fields are set before Wake, when ingredients look for their dish.
  DishIngredient* Dish(const std::string& name, IngredientType type, int size) {
    auto* d = Add<DishIngredient>(name);
    d->transform()->SetPosition(kDish);
    d->ingredientType = type;
    d->size = size;
    d->baseArea = d->gameObject()->AddComponent<scripting::BoxArea>();
    // baseArea is held as a more general type; the cast back is valid because the line above has
    // just stored a BoxArea in it.
    static_cast<scripting::BoxArea*>(d->baseArea.get())->size = {2.f, 2.f};
    for (int i = 0; i < 2; ++i) {
      GameObject* spot = Node("Spot" + std::to_string(i), d->gameObject());
      // Spot 0 lies at (5, 0.5) and spot 1 at (5, -0.5), so a served ingredient's position tells
      // which spot it was given.
      spot->transform()->SetPosition({5.f, 0.5f - static_cast<float>(i), 0.f});
      d->order.emplace_back(spot->transform());
      GameObject* icon = Node("Icon" + std::to_string(i), d->gameObject());
      icon->SetActive(false);
      d->ingredientsIcon.emplace_back(icon);
    }
    GameObject* tick = Node("Tick", d->gameObject());
    tick->SetActive(false);
    d->tickIcon = tick;
    return d;
  }

  Ingredient* Corn(const std::string& name, const Vector3& at, GameObject* parent = nullptr) {
    GameObject* go = Pickable(name, at);
    if (parent != nullptr) go->transform()->SetParent(parent->transform());
    // A kinematic body ignores gravity, so an ingredient stays where a test puts it unless its own
    // code moves it.
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* corn = go->AddComponent<Ingredient>();
    corn->selectable = go->GetComponent<engine::SelectableObject>();
    corn->spriteRenderer = ObjectsTest::Look("Look", go);
    // Must be set before Wake, where the ingredient remembers 3 as the order to return to when it
    // is let go.
    corn->spriteRenderer->SetSortingOrder(3);
    GameObject* box = Node("Box", go);
    box->AddComponent<engine::BoxCollider2D>()->SetSize({1.f, 1.f});
    corn->boxColliderGO = box->transform();
    corn->smokeFx = Node("Smoke", go);
    // Both layer fields are masks, not indices: 1 << 8 stands for layer 8, and the mask 1 below
    // for layer 0. GetLayerIndex does this conversion.
    corn->pickLayer = 1 << kPickLayer;
    corn->deselectLayer = 1;
    corn->defaultAngularDrag = 0.5f;
    corn->grillArea = grill;
    corn->liveSprite = raw;
    corn->cookedSprite = cooked;
    corn->burnSprite = burnt;
    corn->timeForCooked = 1.f;
    corn->timeForBurn = 2.f;
    corn->ingredientType = IngredientType::Corn;
    return corn;
  }

  // The ingredient, picked up where it lies, carried to `to` and let go there.
  void Carry(Ingredient* corn, const Vector3& to) {
    // No frame passes between picking up and letting go, so the countdown does not move while the
    // ingredient is carried. The drop is judged at `to`.
    corn->selectable->Select();
    corn->transform()->SetPosition(to);
    corn->selectable->Deselect();
  }
  // Brings the ingredient to the status on the grill (60 frames a second).
  void CookTo(Ingredient* corn, Status status) {
    // 400 frames are about 6.7 s, well above the 3 s from raw to burnt. A fatal failure here
    // leaves just this helper, and the calling test goes on. The ingredient has to lie on the
    // grill, or its status never changes.
    ASSERT_TRUE(StepUntil([&] { return corn->currentStatus == status; }, 400));
  }
  static Vector3 At(const engine::Component* c) { return c->transform()->position(); }

  engine::AssetRef<engine::Sprite> raw = TestSprite("raw");
  engine::AssetRef<engine::Sprite> cooked = TestSprite("cooked");
  engine::AssetRef<engine::Sprite> burnt = TestSprite("burnt");
  scripting::BoxArea* grill = nullptr;
  DishIngredient* dish = nullptr;
};

TEST_F(GrillTest, AnIngredientCooksAndBurnsOnlyWhileOnTheGrill) {
  Ingredient* corn = Corn("Corn", kGrill);
  Wake();
  EXPECT_EQ(corn->currentStatus, Status::Live);
  EXPECT_FLOAT_EQ(corn->currentCountDownTime, 1.f);
  EXPECT_EQ(corn->spriteRenderer->sprite(), raw.get());
  EXPECT_TRUE(corn->smokeFx->activeSelf());
  // 50 frames are 0.83 s of the 1 s needed, so the ingredient is still raw when it leaves the
  // grill.
  Step(50);
  EXPECT_EQ(corn->currentStatus, Status::Live);
  // Off the grill: status and countdown stand still.
  corn->transform()->SetPosition(kFloor);
  const float left = corn->currentCountDownTime;
  Step(120);
  EXPECT_EQ(corn->currentStatus, Status::Live);
  EXPECT_FLOAT_EQ(corn->currentCountDownTime, left);
  // Back on the grill it resumes where it stopped.
  corn->transform()->SetPosition(kGrill);
  // The total on the grill is now 58 frames, just short of 60; the 4 frames that follow make 62
  // and cross the limit. Had the countdown started again, it would still be raw then.
  Step(8);
  EXPECT_EQ(corn->currentStatus, Status::Live);
  Step(4);
  EXPECT_EQ(corn->currentStatus, Status::Cooked);
  // The burn countdown starts at 2 s, and at most a few frames of it have passed.
  EXPECT_GT(corn->currentCountDownTime, 1.9f) << "a fresh countdown";
  EXPECT_EQ(corn->spriteRenderer->sprite(), cooked.get());
  EXPECT_FALSE(corn->smokeFx->activeSelf());
  corn->transform()->SetPosition(kFloor);
  // Five seconds off the grill are more than the 2 s it takes to burn, so this shows that a cooked
  // ingredient pauses as well.
  Step(300);
  EXPECT_EQ(corn->currentStatus, Status::Cooked);
  corn->transform()->SetPosition(kGrill);
  CookTo(corn, Status::Burn);
  EXPECT_EQ(corn->spriteRenderer->sprite(), burnt.get());
  EXPECT_FALSE(corn->smokeFx->activeSelf());
  Step(300);
  EXPECT_EQ(corn->currentStatus, Status::Burn) << "burnt stays burnt";
  EXPECT_EQ(Problems(), 0);
}

TEST_F(GrillTest, PickingUpAndDroppingSwitchesTheHeldLook) {
  Ingredient* corn = Corn("Corn", kGrill);
  Wake();
  // Read from the renderer while waking, and needed again when the ingredient is let go.
  EXPECT_EQ(corn->normalOrderLayer, 3);
  EXPECT_EQ(corn->targetDishIngredient.get(), dish);
  corn->selectable->Select();
  EXPECT_EQ(corn->spriteRenderer->sortingOrder(), 50);
  // The layer changes on the child that carries the box collider; this is what the pick and
  // deselect masks are for.
  EXPECT_EQ(corn->boxColliderGO->gameObject()->layer(), kPickLayer);
  EXPECT_FLOAT_EQ(corn->rb->angularDrag(), 20.f);
  EXPECT_EQ(corn->pickUpPos, kGrill);
  corn->selectable->Deselect();
  EXPECT_EQ(corn->spriteRenderer->sortingOrder(), 3);
  EXPECT_EQ(corn->boxColliderGO->gameObject()->layer(), 0);
  EXPECT_FLOAT_EQ(corn->rb->angularDrag(), 0.5f);
}

// One row of the drop table: the status and place going in, and what is left after everything has
// moved. restsAt has no meaning when `alive` is false.
struct DropCase {
  const char* name;
  Status status;
  Vector3 to;
  // What follows, once everything has settled.
  bool served;       // into the dish
  bool boxCollider;  // boxColliderGO still active
  bool ownCollider;  // its own collider still on
  bool alive;        // not released to the pool
  Vector3 restsAt;   // (alive only)
};

class DropTest : public GrillTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, WhatADropDoesDependsOnTheStatusAndThePlace) {
  const DropCase& c = GetParam();
  Ingredient* corn = Corn("Corn", kGrill);
  Wake();
  // A new ingredient is already raw, so there is nothing to wait for in that case.
  if (c.status != Status::Live) CookTo(corn, c.status);
  // The reference turns null once the object is destroyed, which lets the test ask whether it is
  // still there. The plain `corn` pointer cannot answer that.
  const engine::Ref<GameObject> object = corn->gameObject();
  Carry(corn, c.to);
  // Two seconds cover the flights and the fall. An ingredient back on the grill goes on cooking
  // meanwhile, which is why the status is not checked afterwards.
  Step(120);
  EXPECT_EQ(dish->currentSize, c.served ? 1 : 0);
  EXPECT_EQ(object.get() != nullptr, c.alive);
  // `corn` must not be touched past this point when the object is gone.
  if (!c.alive) return;
  EXPECT_EQ(corn->boxColliderGO->gameObject()->activeSelf(), c.boxCollider);
  EXPECT_EQ(corn->selectedBoxCollider2D->enabled(), c.ownCollider);
  EXPECT_EQ(At(corn), c.restsAt);
  EXPECT_EQ(Problems(), 0);
}

// The place alone does not decide: the dish takes a cooked ingredient, sends a raw one back and
// lets a burnt one fall. On the grill, all three stay where they were dropped. A cooked one on the
// floor loses its box object but keeps its own collider.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    ::testing::Values(
        DropCase{"RawOffTheGrillFliesBack", Status::Live, kFloor, false, true, true, true, kGrill},
        DropCase{
            "RawOnTheGrillStays", Status::Live, {1.f, 0.5f, 0.f}, false, true, true, true, {1.f, 0.5f, 0.f}},
        DropCase{"RawOnTheDishFliesBack", Status::Live, kDish, false, true, true, true, kGrill},
        DropCase{"CookedIntoTheDish", Status::Cooked, kDish, true, false, false, true, {5.f, 0.5f, 0.f}},
        DropCase{"CookedOnTheFloorStaysThere", Status::Cooked, kFloor, false, false, true, true, kFloor},
        DropCase{"CookedOnTheGrillStays",
                 Status::Cooked,
                 {1.f, 0.f, 0.f},
                 false,
                 true,
                 true,
                 true,
                 {1.f, 0.f, 0.f}},
        DropCase{"BurntOffTheGrillFallsAway", Status::Burn, kDish, false, false, false, false, {}},
        DropCase{"BurntOnTheGrillStays", Status::Burn, kGrill, false, true, true, true, kGrill}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(GrillTest, ABurntIngredientFallsTwentyUnitsBeforeItGoes) {
  Ingredient* corn = Corn("Corn", kGrill);
  Wake();
  CookTo(corn, Status::Burn);
  const engine::Ref<GameObject> object = corn->gameObject();
  Carry(corn, kFloor);
  // After 45 frames it must be on its way, between y = -6 and y = -25; after 95 in all it must
  // have arrived and been released.
  Step(45);
  ASSERT_TRUE(object);
  EXPECT_LT(At(corn).y, kFloor.y - 1.f);
  EXPECT_GT(At(corn).y, kFloor.y - 20.f);
  Step(50);
  EXPECT_FALSE(object) << "released once it has fallen";
}

// Picking up a cooked ingredient turns it over and makes it raw again with a full countdown of 1
// s. The second time it is cooked, picking it up leaves the status alone.
TEST_F(GrillTest, AnIngredientThatNeedsFlippingFlipsOnceAndCooksAgain) {
  Ingredient* corn = Corn("Corn", kGrill);
  corn->isNeedFlip = true;
  Wake();
  // Raw: no flip.
  corn->selectable->Select();
  corn->selectable->Deselect();
  EXPECT_FALSE(corn->isFlip);
  CookTo(corn, Status::Cooked);
  corn->selectable->Select();
  EXPECT_TRUE(corn->isFlip);
  EXPECT_EQ(corn->currentStatus, Status::Live) << "the other side still has to cook";
  EXPECT_FLOAT_EQ(corn->currentCountDownTime, 1.f);
  corn->selectable->Deselect();
  // The turn takes some frames, so the angle is read after two thirds of a second, not right after
  // the pickup.
  Step(40);
  EXPECT_NEAR(corn->spriteRenderer->transform()->eulerAngles().y, 180.f, 0.01f);
  CookTo(corn, Status::Cooked);
  corn->selectable->Select();
  EXPECT_EQ(corn->currentStatus, Status::Cooked) << "flipped once only";
  corn->selectable->Deselect();
  // Served, the ingredient and its look turn upright.
  Carry(corn, kDish);
  // Time for the landing and for the look to turn back from 180 degrees to 0.
  Step(40);
  EXPECT_EQ(dish->currentSize, 1);
  EXPECT_NEAR(corn->spriteRenderer->transform()->eulerAngles().y, 0.f, 0.01f);
}

// The dish asks for two and gets three. The count goes on to 3 and Check() still holds, while the
// third ingredient shares the first of the two spots; the two icons are simply both on.
TEST_F(GrillTest, AFullDishTakesMoreAndReusesItsSpots) {
  std::vector<Ingredient*> corns;
  for (int i = 0; i < 3; ++i) corns.push_back(Corn("Corn" + std::to_string(i), kGrill));
  Wake();
  EXPECT_FALSE(dish->Check());
  // Adding directly skips the status and area checks of a drop, so raw ingredients will do here.
  for (Ingredient* corn : corns) dish->AddIngredient(corn);
  Step(40);
  EXPECT_EQ(dish->currentSize, 3);
  EXPECT_TRUE(dish->Check());
  EXPECT_EQ(At(corns[0]), Vector3(5.f, 0.5f, 0.f));
  EXPECT_EQ(At(corns[1]), Vector3(5.f, -0.5f, 0.f));
  EXPECT_EQ(At(corns[2]), Vector3(5.f, 0.5f, 0.f)) << "back to the first spot";
  EXPECT_TRUE(dish->ingredientsIcon[0]->activeSelf());
  EXPECT_TRUE(dish->ingredientsIcon[1]->activeSelf());
  EXPECT_TRUE(dish->tickIcon->activeSelf());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(GrillTest, TheTickShowsOnlyOnceTheDishHasItsNumber) {
  Ingredient* corn = Corn("Corn", kGrill);
  Wake();
  dish->AddIngredient(corn);
  EXPECT_TRUE(dish->ingredientsIcon[0]->activeSelf());
  EXPECT_FALSE(dish->ingredientsIcon[1]->activeSelf());
  EXPECT_FALSE(dish->tickIcon->activeSelf());
  EXPECT_FALSE(dish->Check());
}

TEST_F(GrillTest, AnIngredientTakesTheFirstDishOfItsTypeInactiveOnesIncluded) {
  // Switched off before the ingredient looks for a dish. The meat dish does not match and the
  // second corn dish comes later, so the inactive one is still the expected choice.
  dish->gameObject()->SetActive(false);
  DishIngredient* meat = Dish("MeatDish", IngredientType::Meat, 1);
  DishIngredient* second = Dish("SecondCornDish", IngredientType::Corn, 1);
  Ingredient* corn = Corn("Corn", kGrill);
  Wake();
  EXPECT_EQ(corn->targetDishIngredient.get(), dish);
  (void)meat;
  (void)second;
}

TEST_F(GrillTest, TheLayerOfAMaskIsItsRoundedLogarithm) {
  // The base-2 logarithm of 3 is about 1.58 and gives 2, that of 5 is about 2.32 and also gives 2,
  // and that of 6 is about 2.58 and gives 3. Zero and negative masks have no usable logarithm and
  // give -1.
  const std::vector<std::pair<int, int>> cases = {{1, 0},
                                                  {2, 1},
                                                  {256, 8},
                                                  {1 << 30, 30},
                                                  // Several layers: the rounded logarithm.
                                                  {3, 2},
                                                  {5, 2},
                                                  {6, 3},
                                                  // No layer at all.
                                                  {0, -1},
                                                  {-1, -1}};
  for (const auto& [mask, layer] : cases) EXPECT_EQ(Ingredient::GetLayerIndex(mask), layer) << mask;
}

TEST_F(GrillTest, DropsWithoutADishOrSpotsAreNamedNotCrashedOn) {
  // The type changes before Wake, so the search for a corn dish finds none and
  // targetDishIngredient stays null.
  dish->ingredientType = IngredientType::Meat;
  Ingredient* corn = Corn("Corn", kGrill);
  Ingredient* other = Corn("Other", kGrill);
  Wake();
  EXPECT_EQ(corn->targetDishIngredient.get(), nullptr);
  CookTo(corn, Status::Cooked);
  Carry(corn, kDish);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no dish takes ingredients of type 1"));
  dish->order.clear();
  // With no spots left, the dish reports the problem and does not count the ingredient.
  dish->AddIngredient(other);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "\"CornDish\": no landing spot in order"));
  EXPECT_EQ(dish->currentSize, 0);
}

// ---- AutoGenerateIngredients

// A spawner whose corn appears at (0, 6) and drops onto (1, 0.5) over 0.5 s (a drop rectangle of
// one point), under "Served".
class SpawnerTest : public GrillTest {
 protected:
  // The base setup runs first because the spawner needs its grill, and copies find its dish. The
  // template is switched off so that it does not cook or count as spawned itself.
  void SetUp() override {
    GrillTest::SetUp();
    // The scene's pools, as in the game scene; nothing is preloaded.
    GameObject::Create("Pools")->AddComponent<framework::PoolManager>();
    spawner = Add<AutoGenerateIngredients>("Spawner");
    Ingredient* corn = Corn("CornTemplate", {0.f, 6.f, 0.f});
    corn->gameObject()->SetActive(false);
    // The template has no grill, so a spawned copy that has one must have received it from the
    // spawner.
    corn->grillArea = nullptr;
    spawner->ingredientPrefabs = {corn->gameObject()};
    GameObject* start = Node("Start");
    start->transform()->SetPosition({0.f, 6.f, 0.f});
    spawner->startPositions = {start->transform()};
    GameObject* drop = Node("Drop");
    drop->transform()->SetPosition({1.f, 0.5f, 0.f});
    // Both corners use the same transform, which shrinks the rectangle to a point and makes the
    // landing place exact.
    spawner->upperLeftPos = drop->transform();
    spawner->lowerRightPos = drop->transform();
    spawner->timeMove = 0.5f;
    spawner->grillArea = grill;
    served = Node("Served");
    spawner->child = served->transform();
    spawner->maxChilds = 2;
    spawner->cookSound = "Sizzle";
  }
  // Counts the children of "Served", the same node the spawner fills, so anything still parented
  // there takes up room under maxChilds.
  int Count() const { return served->transform()->childCount(); }
  Ingredient* Spawned(int i) const { return served->transform()->GetChild(i)->GetComponent<Ingredient>(); }

  AutoGenerateIngredients* spawner = nullptr;
  GameObject* served = nullptr;
};

TEST_F(SpawnerTest, TheFirstSpawnComesAtOnceAndDropsOntoTheGrill) {
  Wake();
  // One frame is enough for the first spawn; the five-second countdown starts after it, not
  // before.
  Step();
  ASSERT_EQ(Count(), 1);
  Ingredient* corn = Spawned(0);
  EXPECT_TRUE(corn->gameObject()->activeInHierarchy());
  EXPECT_EQ(corn->grillArea.get(), grill);
  EXPECT_EQ(corn->currentStatus, Status::Live);
  EXPECT_EQ(corn->targetDishIngredient.get(), dish);
  EXPECT_EQ(audio.Count("play Sizzle"), 1);
  EXPECT_FLOAT_EQ(spawner->currentTimeCountDown, 5.f);
  // The drop lasts 0.5 s, or 30 frames, so it is over after 40.
  Step(40);
  EXPECT_EQ(At(corn), Vector3(1.f, 0.5f, 0.f));
  EXPECT_EQ(corn->transform()->eulerAngles(), Vector3::zero());
  // One every five seconds.
  Step(250);
  EXPECT_EQ(Count(), 1);
  Step(20);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SpawnerTest, ServedIngredientsStillCountSoTheSpawnerPausesAtMaxChilds) {
  Wake();
  Step();
  Ingredient* first = Spawned(0);
  CookTo(first, Status::Cooked);
  // The dish counts the ingredient but does not take it out of "Served", so it still uses one of
  // the two places.
  Carry(first, kDish);
  EXPECT_EQ(dish->currentSize, 1);
  ASSERT_TRUE(StepUntil([&] { return Count() == 2; }, 400));
  // Full: the countdown pauses where it is.
  const float paused = spawner->currentTimeCountDown;
  // Ten seconds would be enough for two more spawns if the countdown were running.
  Step(600);
  EXPECT_EQ(Count(), 2);
  EXPECT_FLOAT_EQ(spawner->currentTimeCountDown, paused);
  EXPECT_EQ(first->transform()->parent(), served->transform()) << "a served one stays a child";
}

TEST_F(SpawnerTest, ABurntOneGoneMakesRoomAndStoppingEndsTheSpawning) {
  // With room for one, a second spawn can come only after the first has been released.
  spawner->maxChilds = 1;
  Wake();
  Step();
  Ingredient* first = Spawned(0);
  CookTo(first, Status::Burn);
  Carry(first, kFloor);
  ASSERT_TRUE(StepUntil([&] { return Count() == 0; }, 200));
  ASSERT_TRUE(StepUntil([&] { return Count() == 1; }, 400));
  spawner->Stopping();
  // Taking the last one out of "Served" makes room again, so the lack of new spawns over the next
  // ten seconds is due to Stopping() and not to a full node.
  Spawned(0)->gameObject()->transform()->SetParent(nullptr);
  Step(600);
  EXPECT_EQ(Count(), 0);
}

// The corners are given as upper left (-2, 1) and lower right (2, -1), so y runs downwards from
// the first to the second. 50 draws are checked against these limits, and z stays 0.
TEST_F(SpawnerTest, ASpawnDrawsTemplatesAndPlacesInTheRectangle) {
  GameObject* top = Node("Top");
  top->transform()->SetPosition({-2.f, 1.f, 0.f});
  GameObject* bottom = Node("Bottom");
  bottom->transform()->SetPosition({2.f, -1.f, 0.f});
  spawner->upperLeftPos = top->transform();
  spawner->lowerRightPos = bottom->transform();
  for (int i = 0; i < 50; ++i) {
    const Vector3 p = spawner->GetRandomPosition();
    EXPECT_GE(p.x, -2.f);
    EXPECT_LE(p.x, 2.f);
    EXPECT_GE(p.y, -1.f);
    EXPECT_LE(p.y, 1.f);
    EXPECT_EQ(p.z, 0.f);
  }
}

TEST_F(SpawnerTest, EmptyListsAreNamedOnceAndSpawnNothing) {
  spawner->ingredientPrefabs.clear();
  Wake();
  // Longer than one five-second period, so an error reported at every attempt would be counted
  // more than once.
  Step(400);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "\"Spawner\": no ingredientPrefabs to spawn"));
}

TEST_F(SpawnerTest, NoStartPositionsOrChildSpawnNothing) {
  spawner->startPositions.clear();
  Wake();
  Step(2);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no startPositions to spawn at"));
  // startPositions is still empty, so this adds a missing parent to it; the frames that follow
  // must pass without a spawn.
  spawner->child = nullptr;
  Step(2);
  EXPECT_EQ(Count(), 0);
}

}  // namespace
}  // namespace level_objects_test
