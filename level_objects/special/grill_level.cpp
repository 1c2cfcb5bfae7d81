/*
 * Runs a grill: a spawner brings in pooled ingredients, each cooks by a countdown, and the player
 * drags the cooked ones to a dish. Ingredient::Update moves the status from Live to Cooked to
 * Burn, counting only while the ingredient is over the grill area, which the spawner hands over
 * after spawning. On release the status decides: live ones go back, cooked ones are offered to the
 * dish of their type, and burnt ones fall and return to the pool. OnEnable resets status,
 * colliders and drag, since a pooled object is used again.
 */
#include "level_objects/special/grill_level.h"

#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/runtime/time.h"
#include "engine/tween/tweens.h"
#include "framework/pooling/pool_manager.h"
#include "scripting/presentation/step_audio.h"

namespace level_objects::SpecificLevel {

ENGINE_REGISTER(Ingredient)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(boxColliderGO, pickLayer, deselectLayer, selectable, defaultAngularDrag,
                          pickUpAngularDrag, returnTime, grillArea, spriteRenderer, liveSprite, cookedSprite,
                          burnSprite, smokeFx, isNeedFlip, timeForCooked, timeForBurn, ingredientType,
                          selectedOrderLayer))
    .Method("ChangeToLiveStatus", &Ingredient::ChangeToLiveStatus)
    .Method("ChangeToCookStatus", &Ingredient::ChangeToCookStatus)
    .Method("ChangeToBurnStatus", &Ingredient::ChangeToBurnStatus)
    .Method("InitDishes", &Ingredient::InitDishes)
    .Method("DisableSelect", &Ingredient::DisableSelect)
    .Method("ReturnPos", &Ingredient::ReturnPos);
ENGINE_REGISTER(AutoGenerateIngredients)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(ingredientPrefabs, startPositions, upperLeftPos, lowerRightPos, timeBetweenSpawn,
                          timeMove, grillArea, child, maxChilds, cookSound))
    .Method("Spawn", &AutoGenerateIngredients::Spawn)
    .Method("Stopping", &AutoGenerateIngredients::Stopping);
ENGINE_REGISTER(DishIngredient)
    .Base<scripting::VisualCondition>()
    .Fields(ENGINE_FIELDS(size, ingredientType, ingredientsIcon, tickIcon, baseArea, order));

namespace {

std::string Owner(const engine::Component& c) { return c.GetType().name() + " on \"" + c.name() + "\""; }

}  // namespace

// ---- Ingredient

void Ingredient::OnEnable() {
  if (engine::SelectableObject* s = selectable.get()) {
    engine::LifetimeScope& hooks = whileEnabled();
    hooks.Listen(s->OnSelected, this, &Ingredient::OnSelected);
    hooks.Listen(s->OnDeselected, this, &Ingredient::OnDeSelected);
  }
  rb = GetComponent<engine::Rigidbody2D>();
  selectedBoxCollider2D = GetComponent<engine::BoxCollider2D>();
  // DisableSelect and a release off the grill switch these off, so a reused object has to get them
  // back to be touchable.
  if (engine::BoxCollider2D* own = selectedBoxCollider2D.get()) own->SetEnabled(true);
  if (engine::Transform* box = boxColliderGO.get()) box->gameObject()->SetActive(true);
  SetAngularDrag(defaultAngularDrag);
  isFlip = false;
  // Remembered here because OnSelected overwrites the order and OnDeSelected puts this value back.
  if (const engine::SpriteRenderer* r = spriteRenderer.get()) normalOrderLayer = r->sortingOrder();
  InitDishes();
  ChangeToLiveStatus();
}

// Repeats the lookup from OnEnable, which picks up a dish that appeared between the two calls.
void Ingredient::Start() { InitDishes(); }

void Ingredient::Update() {
  // With 5 s to cook and 3 s to burn, the ingredient is cooked after 5 s over the grill and burnt
  // after 8 s. A time set to 0 skips this block, so the next status comes on the next update even
  // off the grill.
  if (currentCountDownTime > 0.f) {
    // Off the grill the ingredient keeps its status and what is left of its countdown.
    if (IsInGrillArea()) currentCountDownTime -= engine::Time::deltaTime();
    if (currentCountDownTime > 0.f) return;
  }
  // Burn has no branch, so a burnt ingredient stays burnt until it is reset.
  if (currentStatus == IngredientStatus::Live)
    ChangeToCookStatus();
  else if (currentStatus == IngredientStatus::Cooked)
    ChangeToBurnStatus();
}

void Ingredient::Show(const engine::AssetRef<engine::Sprite>& sprite, bool smoke) {
  if (engine::SpriteRenderer* r = spriteRenderer.get()) r->SetSprite(sprite.shared());
  if (engine::GameObject* fx = smokeFx.get()) fx->SetActive(smoke);
}

// Restarts the full cooking time. Besides OnEnable, OnSelected calls it to cook the second side.
void Ingredient::ChangeToLiveStatus() {
  currentStatus = IngredientStatus::Live;
  currentCountDownTime = timeForCooked;
  Show(liveSprite, true);
}

void Ingredient::ChangeToCookStatus() {
  currentStatus = IngredientStatus::Cooked;
  currentCountDownTime = timeForBurn;
  Show(cookedSprite, false);
}

void Ingredient::ChangeToBurnStatus() {
  // The countdown is left alone, since nothing follows Burn.
  currentStatus = IngredientStatus::Burn;
  Show(burnSprite, false);
}

// Without a grill area the answer is false, so the countdown stands still and every release counts
// as off the grill.
bool Ingredient::IsInGrillArea() const {
  scripting::BaseArea* area = grillArea.get();
  if (area == nullptr) return false;
  const engine::Vector3 at = transform()->position();
  return area->ContainsWorldSpace({at.x, at.y});
}

void Ingredient::InitDishes() {
  // Cleared first, so that a type no dish takes leaves null, which OnDeSelected reports. If
  // several dishes take the type, the first one found gets all its ingredients.
  targetDishIngredient = nullptr;
  for (DishIngredient* dish : engine::GameObject::FindObjectsOfType<DishIngredient>(true)) {
    if (dish->GetIngredientType() != ingredientType) continue;
    targetDishIngredient = dish;
    return;
  }
}

// Expects a mask with one layer: 256 gives 8. Two layers, 256 + 512 = 768, give a log2 of about
// 9.58 and so 10, which is neither of them.
int Ingredient::GetLayerIndex(engine::LayerMask mask) {
  // log2 of nothing (or of the sign bit's negative value) is no layer.
  if (mask.value <= 0) return -1;
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<int>(std::nearbyint(std::log2(static_cast<double>(mask.value))));
}

void Ingredient::SetColliderLayer(engine::LayerMask mask) {
  // An out-of-range layer is refused (and named) by the object itself.
  if (engine::Transform* box = boxColliderGO.get()) box->gameObject()->SetLayer(GetLayerIndex(mask));
}

void Ingredient::SetAngularDrag(float drag) {
  if (engine::Rigidbody2D* body = rb.get()) body->SetAngularDrag(drag);
}

void Ingredient::OnSelected(engine::SelectableObject*) {
  // An ingredient that needs a flip turns Live again at its first pick-up once cooked, so that
  // same drag can't serve it. With 5 s to cook it needs 10 s over the grill in all. isFlip keeps
  // this to one flip until OnEnable resets it.
  if (isNeedFlip && currentStatus == IngredientStatus::Cooked && !isFlip) {
    // The other side still has to cook.
    isFlip = true;
    ChangeToLiveStatus();
    if (engine::SpriteRenderer* r = spriteRenderer.get()) {
      const engine::Vector3 e = transform()->eulerAngles();
      engine::Tweens::Rotate(r->transform(), {e.x, e.y + 180.f, e.z}, kFlipDuration);
    }
  }
  if (engine::SpriteRenderer* r = spriteRenderer.get()) r->SetSortingOrder(selectedOrderLayer);
  SetColliderLayer(pickLayer);
  SetAngularDrag(pickUpAngularDrag);
  // Taken at each pick-up, so ReturnPos leads back to where this drag began.
  pickUpPos = transform()->position();
}

void Ingredient::OnDeSelected(engine::SelectableObject*) {
  SetColliderLayer(deselectLayer);
  if (engine::SpriteRenderer* r = spriteRenderer.get()) r->SetSortingOrder(normalOrderLayer);
  SetAngularDrag(defaultAngularDrag);
  // Read once, so the cooked and the burnt branch judge the same position.
  const bool onGrill = IsInGrillArea();
  if (currentStatus == IngredientStatus::Cooked && !onGrill) {
    if (engine::Transform* box = boxColliderGO.get()) box->gameObject()->SetActive(false);
    DishIngredient* dish = targetDishIngredient.get();
    if (dish == nullptr) {
      engine::Log::Error(Owner(*this) + ": no dish takes ingredients of type " +
                         std::to_string(static_cast<int>(ingredientType)));
    } else if (dish->CheckInsideArea(transform()->position())) {
      // Switched off before the ingredient is handed over, so it can't be grabbed while it moves
      // to its spot or after it lies there.
      DisableSelect();
      dish->AddIngredient(this);
    }
  }
  if (currentStatus == IngredientStatus::Burn && !onGrill) {
    engine::GameObject* self = gameObject();
    // The tween dies with the object, so the release never reaches a destroyed one.
    engine::Tweens::MoveY(transform(), transform()->position().y - kFallDistance, kFallDuration)
        .OnComplete([self] { framework::PoolManager::ReleaseObject(self); });
  }
  // Called for every release but moves only live ingredients, so it doesn't compete with the
  // tweens that serve a cooked one or drop a burnt one.
  ReturnPos();
}

void Ingredient::DisableSelect() {
  if (engine::BoxCollider2D* own = selectedBoxCollider2D.get()) own->SetEnabled(false);
  if (engine::Transform* box = boxColliderGO.get()) box->gameObject()->SetActive(false);
}

void Ingredient::ReturnPos() {
  if (currentStatus != IngredientStatus::Live || IsInGrillArea()) return;
  engine::Tweens::Move(transform(), pickUpPos, returnTime);
}

// ---- AutoGenerateIngredients

bool AutoGenerateIngredients::ContentFault(const std::string& what) {
  // One flag covers all messages: after the first fault, a different one on the same spawner isn't
  // logged either.
  if (!faultReported_) engine::Log::Error(Owner(*this) + ": " + what);
  faultReported_ = true;
  return true;
}

void AutoGenerateIngredients::Update() {
  if (isStopping) return;
  const engine::Transform* parent = child.get();
  if (parent == nullptr) {
    ContentFault("no child to spawn under");
    return;
  }
  // Served ingredients stay under `child`: once maxChilds of them sit there, spawning stops.
  if (parent->childCount() >= maxChilds) return;
  // Reached only when there is room under child, so a full grill also halts the wait, which later
  // resumes with the time that was left.
  if (currentTimeCountDown > 0.f) {
    currentTimeCountDown -= engine::Time::deltaTime();
    return;
  }
  Spawn();
  // Set even when Spawn gave up, so a failed attempt is repeated once per interval and not every
  // frame.
  currentTimeCountDown = timeBetweenSpawn;
}

engine::Vector3 AutoGenerateIngredients::GetRandomPosition() const {
  // The zero fallback isn't reached from Spawn, which refuses to run unless both corners are set.
  const engine::Vector3 upperLeft = upperLeftPos ? upperLeftPos->position() : engine::Vector3::zero();
  const engine::Vector3 lowerRight = lowerRightPos ? lowerRightPos->position() : engine::Vector3::zero();
  const float x = engine::Random::Range(upperLeft.x, lowerRight.x);
  // The corners swap roles for y, because the lower one has the smaller y and the range runs from
  // low to high.
  const float y = engine::Random::Range(lowerRight.y, upperLeft.y);
  return {x, y, 0.f};
}

void AutoGenerateIngredients::Spawn() {
  if (ingredientPrefabs.empty()) {
    ContentFault("no ingredientPrefabs to spawn");
    return;
  }
  if (startPositions.empty()) {
    ContentFault("no startPositions to spawn at");
    return;
  }
  if (!upperLeftPos || !lowerRightPos) {
    ContentFault("upperLeftPos and lowerRightPos must both be set");
    return;
  }
  // Prefab and start are drawn independently, so any prefab can appear at any start position.
  engine::GameObject* prefab = ingredientPrefabs[static_cast<size_t>(engine::Random::Range(
                                                     0, static_cast<int>(ingredientPrefabs.size())))]
                                   .get();
  const engine::Transform* start =
      startPositions[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(startPositions.size())))]
          .get();
  if (prefab == nullptr || start == nullptr) {
    ContentFault("an empty entry of ingredientPrefabs or startPositions");
    return;
  }
  // Parented under child, which is what makes it count towards maxChilds in Update.
  engine::GameObject* spawned = framework::PoolManager::SpawnObject(prefab, child.get(), start->position(),
                                                                    engine::Quaternion::identity());
  if (spawned == nullptr) return;
  // The area can be set after the spawn because OnEnable doesn't read it; until then the
  // ingredient simply doesn't cook.
  if (auto* ingredient = spawned->GetComponent<Ingredient>()) ingredient->SetGrillArea(grillArea.get());
  engine::Tweens::Move(spawned->transform(), GetRandomPosition(), timeMove);
  scripting::PlayStepSound(*this, cookSound);
}

// ---- DishIngredient

void DishIngredient::AddIngredient(Ingredient* ingredient) {
  if (ingredient == nullptr) return;
  if (order.empty()) {
    engine::Log::Error(Owner(*this) + ": no landing spot in order");
    return;
  }
  // Spots are filled in turn and then reused: with three of them, the fourth ingredient
  // (currentSize 3) goes to spot 0.
  const engine::Transform* spot = order[static_cast<size_t>(currentSize) % order.size()].get();
  // Counted even when the spot's entry is empty; the ingredient then only turns upright where it
  // is.
  ++currentSize;
  if (spot != nullptr) engine::Tweens::Move(ingredient->transform(), spot->position(), kServeDuration);
  engine::Tweens::Rotate(ingredient->transform(), engine::Vector3::zero(), kServeDuration);
  // The sprite is turned back separately because OnSelected flips the renderer's transform by 180
  // degrees.
  if (engine::SpriteRenderer* r = ingredient->GetSpriteRenderer())
    engine::Tweens::Rotate(r->transform(), engine::Vector3::zero(), kServeDuration);
  // The count has already gone up, so the third ingredient lights icon 2. Ingredients beyond the
  // icon list light none.
  const size_t icon = static_cast<size_t>(currentSize - 1);
  if (icon < ingredientsIcon.size())
    if (engine::GameObject* shown = ingredientsIcon[icon].get()) shown->SetActive(true);
  // Asked last, when the new ingredient has been counted.
  if (Check())
    if (engine::GameObject* tick = tickIcon.get()) tick->SetActive(true);
}

bool DishIngredient::CheckInsideArea(const engine::Vector3& position) const {
  scripting::BaseArea* area = baseArea.get();
  // A dish without an area takes nothing, and the ingredient stays where it was dropped.
  return area != nullptr && area->ContainsWorldSpace({position.x, position.y});
}

}  // namespace level_objects::SpecificLevel
