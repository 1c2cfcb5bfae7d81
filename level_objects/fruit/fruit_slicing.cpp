/*
 * Turns finger input into cuts and cuts into a finished step. Spawner's coroutine throws copies of
 * random prefabs and gives each Fruit a link back to itself; a finger update inside a fruit's box
 * makes Fruit swap the whole for its sliced copy and report its kind to FruitManager. The manager
 * counts per kind and, at winningScore, tells Spawner to drop that kind. The removed list in
 * Spawner is the shared state: Spawn reads it to choose and stop, and the manager's Update reads
 * it to release the wait in OnExecuting. Blade only draws the trail and takes no part in cutting.
 */
#include "level_objects/fruit/fruit_slicing.h"

#include <algorithm>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/transform.h"
#include "engine/tasks/tasks.h"
#include "scripting/presentation/step_audio.h"

namespace level_objects::FruitSlicing {

ENGINE_REGISTER(Blade).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(blade));
ENGINE_REGISTER(Slice)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(skeletonAnimation, animation))
    .Method("Explode", &Slice::Explode);
// The link `thrower` and the flag `cut_` are not content fields: the first is set by
// Spawner::Throw, the second by Cut.
ENGINE_REGISTER(Fruit).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(fruit, slices, fruitBox, fruitType));
ENGINE_REGISTER(Spawner).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(fruitPrefabs, spawnArea,
                                                                        minSpawnDelay, maxSpawnDelay,
                                                                        minAngle, maxAngle, minForce,
                                                                        maxForce, maxLifetime));
ENGINE_REGISTER(FruitManager)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(scoreTexts, spawner, winningScore, chemSound));

namespace {

std::string Owner(const engine::Component& c) {
  return c.GetType().name() + " on \"" + c.gameObject()->name() + "\"";
}

}  // namespace

// ---- Blade

void Blade::OnEnable() {
  // Hooks made through whileEnabled() belong to the enabled period, so a re-enable hooks the three
  // handlers anew without doubling them.
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerDown, this, &Blade::FingerDownHandler);
  hooks.Listen(engine::TouchInput::OnFingerUpdate, this, &Blade::FingerUpdateHandler);
  hooks.Listen(engine::TouchInput::OnFingerUp, this, &Blade::FingerUpHandler);
}

void Blade::FingerDownHandler(engine::Finger* finger) {
  touched = true;
  engine::GameObject* trail = blade.get();
  // `touched` is set before this test, so the press is recorded even when no trail object is
  // assigned.
  if (trail == nullptr) return;
  trail->SetActive(true);
  if (auto* renderer = trail->GetComponent<engine::TrailRenderer>()) renderer->Clear();
  trail->transform()->SetPosition(finger->GetWorldPosition(kDepth, engine::Camera::main()));
}

// Updates move the trail only between a handled press and the next release; outside that span the
// trail is hidden and keeps its place.
void Blade::FingerUpdateHandler(engine::Finger* finger) {
  engine::GameObject* trail = blade.get();
  if (!touched || trail == nullptr) return;
  trail->transform()->SetPosition(finger->GetWorldPosition(kDepth, engine::Camera::main()));
}

void Blade::FingerUpHandler(engine::Finger*) {
  touched = false;
  if (engine::GameObject* trail = blade.get()) trail->SetActive(false);
}

// ---- Slice

void Slice::Explode() {
  engine::SkeletonAnimation* skeleton = skeletonAnimation.get();
  // Both the component and its animation state are needed; without either, the sliced copy stays
  // in the scene but plays nothing.
  if (skeleton == nullptr || skeleton->state() == nullptr) {
    engine::Log::Error(Owner(*this) + ": no skeletonAnimation to play \"" + animation + "\"");
    return;
  }
  // Track 0, not looped: the cut plays through once.
  skeleton->state()->SetAnimation(0, animation, false);
}

// ---- Fruit

void Fruit::OnEnable() {
  whileEnabled().Listen(engine::TouchInput::OnFingerUpdate, this, &Fruit::FingerUpdateHandler);
}

void Fruit::FingerUpdateHandler(engine::Finger* finger) {
  scripting::BaseArea* box = fruitBox.get();
  engine::Camera* camera = engine::Camera::main();
  // `cut_` is tested before the box, so a fruit already cut costs no further area test when its
  // component is still listening.
  if (cut_ || box == nullptr || camera == nullptr) return;
  if (box->ContainsScreenPosition(finger->screenPosition, camera)) Cut();
}

void Fruit::Cut() {
  if (cut_) return;
  // Set first: `fruit` need not be this object, and a second finger may follow in the same frame.
  cut_ = true;
  engine::GameObject* whole = fruit.get();
  // Position and rotation come from the whole fruit when one is assigned, otherwise from this
  // object, so that the slices appear where the fruit was and at its tilt.
  engine::GameObject* at = whole != nullptr ? whole : gameObject();
  const engine::Vector3 position = at->transform()->position();
  const engine::Quaternion rotation = at->transform()->rotation();
  if (whole != nullptr) {
    // The body goes before the object is hidden, so the cut fruit no longer takes part in physics.
    // The hidden object itself stays until the delayed Destroy set in Throw, or until the spawner
    // is disabled.
    if (auto* body = whole->GetComponent<engine::Rigidbody2D>()) engine::Object::Destroy(body);
    whole->SetActive(false);
  }
  if (const engine::GameObject* templ = slices.get()) {
    engine::GameObject* copy = engine::Object::Instantiate(templ, position, rotation);
    // The copy is handed to the spawner because the fruit's own timed destruction doesn't reach
    // it. A fruit that was not thrown by a Spawner has no thrower, and its copy is then not
    // recorded.
    if (Spawner* owner = thrower.get()) owner->KeepSlice(copy);
    if (Slice* slice = copy->GetComponent<Slice>()) slice->Explode();
  } else {
    engine::Log::Error(Owner(*this) + ": no slices template");
  }
  // Counting comes last and doesn't depend on the slices: a fruit with no template still scores.
  // With no manager in the scene the cut is only visual.
  if (FruitManager* manager = engine::GameObject::FindObjectOfType<FruitManager>())
    manager->IncreaseScore(fruitType);
}

// ---- Spawner

void Spawner::OnEnable() { engine::Timing::RunCoroutine(Spawn(), whileEnabled()); }

// Fruit still in the scene goes as soon as throwing stops; sliced copies are left alone here and
// wait for OnDestroy. The null test passes over entries whose object is already gone.
void Spawner::OnDisable() {
  for (const engine::Ref<engine::GameObject>& thrown : fruits)
    if (engine::GameObject* still = thrown.get()) engine::Object::Destroy(still);
}

void Spawner::OnDestroy() {
  for (const engine::Ref<engine::GameObject>& slice : slices_)
    if (engine::GameObject* still = slice.get()) engine::Object::Destroy(still);
  slices_.clear();
}

bool Spawner::CheckRemovedFruits(FruitType fruitType) const {
  return std::find(removedFruits.begin(), removedFruits.end(), fruitType) != removedFruits.end();
}

// Tells Spawn whether another random pick can ever succeed. Empty prefab entries and prefabs
// without a Fruit component don't count as a kind.
bool Spawner::AnyKindLeft() const {
  for (const engine::Ref<engine::GameObject>& prefab : fruitPrefabs) {
    const engine::GameObject* templ = prefab.get();
    const Fruit* fruit = templ != nullptr ? templ->GetComponent<Fruit>() : nullptr;
    if (fruit != nullptr && !CheckRemovedFruits(fruit->fruitType)) return true;
  }
  return false;
}

// Each enable starts this again with the first wait, while removedFruits and `spawnable` keep
// their values, so kinds already finished stay finished. Once `spawnable` is false, a later run
// ends right after that wait.
engine::Routine Spawner::Spawn() {
  co_yield engine::WaitForSeconds{kFirstWait};
  while (spawnable) {
    const int count = static_cast<int>(fruitPrefabs.size());
    // The empty list is handled here so that Range is not asked for an index into nothing;
    // AnyKindLeft then ends the routine.
    engine::GameObject* prefab =
        count > 0 ? fruitPrefabs[static_cast<size_t>(engine::Random::Range(0, count))].get() : nullptr;
    // This is the normal end, with all six kinds removed, so it is tested before AnyKindLeft,
    // which would also be false and would log an error.
    if (CountRemovedFruits() >= kFruitKinds) {
      spawnable = false;
      co_return;
    }
    // A list that lacks a kind would otherwise be picked from for ever.
    if (!AnyKindLeft()) {
      spawnable = false;
      engine::Log::Error(Owner(*this) + ": every kind in fruitPrefabs is removed, but only " +
                         std::to_string(CountRemovedFruits()) + " of 6 kinds; no more fruit is thrown");
      co_return;
    }
    const Fruit* fruit = prefab != nullptr ? prefab->GetComponent<Fruit>() : nullptr;
    // An unusable pick is retried at once, without a wait, so removed kinds don't slow the
    // throwing. This loop has no yield on that path and relies on the AnyKindLeft test above to be
    // sure that a usable pick exists.
    if (fruit == nullptr || CheckRemovedFruits(fruit->fruitType)) continue;
    Throw(prefab);
    co_yield engine::WaitForSeconds{engine::Random::Range(minSpawnDelay, maxSpawnDelay)};
  }
}

void Spawner::Throw(engine::GameObject* prefab) {
  const engine::BoxCollider2D* area = spawnArea.get();
  if (area == nullptr) {
    engine::Log::Error(Owner(*this) + ": no spawnArea");
    // Without an area no throw can succeed; clearing the flag makes Spawn leave its loop after the
    // next delay, so the error is logged once, not per throw.
    spawnable = false;
    return;
  }
  const engine::Bounds bounds = area->bounds();
  const float x = engine::Random::Range(bounds.min().x, bounds.max().x);
  const float y = engine::Random::Range(bounds.min().y, bounds.max().y);
  const float z = engine::Random::Range(bounds.min().z, bounds.max().z);
  const float tilt = engine::Random::Range(minAngle, maxAngle);
  engine::GameObject* thrown = engine::Object::Instantiate(prefab, engine::Vector3(x, y, z),
                                                           engine::Quaternion::Euler(0.f, 0.f, tilt));
  // The lifetime runs from the throw, whether or not the fruit is cut.
  engine::Object::Destroy(thrown, maxLifetime);
  fruits.emplace_back(thrown);
  // Set right after the copy is made, so that Cut can find the spawner to keep its slices.
  if (Fruit* fruit = thrown->GetComponent<Fruit>()) fruit->thrower = this;
  const float force = engine::Random::Range(minForce, maxForce);
  if (auto* body = thrown->GetComponent<engine::Rigidbody2D>()) {
    // The impulse follows the tilted object's own up direction, so the angle range also spreads
    // the throws sideways. With force 20, a tilt of 0 gives (0, 20); a tilt of 15 degrees gives
    // about 19.3 upward and 5.2 to the side.
    const engine::Vector3 up = thrown->transform()->up();
    body->AddForce(engine::Vector2(up.x, up.y) * force, engine::ForceMode2D::Impulse);
  }
}

// ---- FruitManager

engine::Task<> FruitManager::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // Until this has run the list is empty, and IncreaseScore ignores cuts through its range test.
  fruitPoints.assign(kFruitKinds, 0);
  for (const engine::Ref<engine::Text>& text : scoreTexts)
    if (engine::Text* shown = text.get()) shown->SetText("0");
  if (scoreTexts.size() < static_cast<size_t>(kFruitKinds))
    engine::Log::Error(Owner(*this) + ": scoreTexts holds " + std::to_string(scoreTexts.size()) +
                       " texts, not one per fruit kind (6); the missing counts are not shown");
}

void FruitManager::Update() {
  // The shorter list sets the limit: with four texts, kinds 0 to 3 are shown while 4 and 5 are
  // still counted.
  const size_t shown = std::min(scoreTexts.size(), fruitPoints.size());
  for (size_t i = 0; i < shown; ++i)
    if (engine::Text* text = scoreTexts[i].get()) text->SetText(std::to_string(fruitPoints[i]));
  if (const Spawner* s = spawner.get())
    if (s->CountRemovedFruits() == kFruitKinds) completed = true;
}

void FruitManager::IncreaseScore(FruitType fruitType) {
  // The unsigned cast lets one comparison reject both ends: a negative value becomes a huge index.
  const auto kind = static_cast<size_t>(fruitType);
  if (kind >= fruitPoints.size()) return;
  ++fruitPoints[kind];
  scripting::PlayStepSound(*this, chemSound);
  // Equality, not "at least", because fruit of a finished kind may still be in the air. With
  // winningScore 3, the third cut removes the kind and a fourth makes the count 4 and removes
  // nothing. A second removal would add a duplicate, and CountRemovedFruits counts entries, not
  // distinct kinds.
  if (fruitPoints[kind] == winningScore) {
    if (Spawner* s = spawner.get())
      s->RemoveFruit(fruitType);
    else
      engine::Log::Error(Owner(*this) + ": no spawner");
  }
}

engine::Task<> FruitManager::OnExecuting(engine::CancellationToken token) {
  // Only Update sets `completed`, so the step ends on a frame update after the last kind is
  // removed, not inside the cut itself.
  engine::Task<> done = engine::Tasks::WaitUntil([this] { return completed; }, token);
  co_await done;
}

}  // namespace level_objects::FruitSlicing
