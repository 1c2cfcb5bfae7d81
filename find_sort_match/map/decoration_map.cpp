/*
 * Shows which premium levels are done and lets the player pan and zoom the map that shows them.
 * The owner passes in the completed ids and then the level just finished; the first LateUpdate
 * starts one task that reads them after the frame's end and sets background, items and buttons in
 * turn. An item marked for a transition plays it once it is revealed. Gestures and scaling work
 * apart from this, on the map's transform and the cameras. A missing sprite, skeleton or animation
 * is reported and that step skipped, so the remaining parts still get their state.
 */
#include "find_sort_match/map/decoration_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "find_sort_match/conditions/content_fault.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"

namespace find_sort_match {

ENGINE_REGISTER(PremiumLevelButton)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(levelId, levelOrder, buttonIcon, buttonSprites, button))
    .Method("PlayLevel", &PremiumLevelButton::PlayLevel);
ENGINE_REGISTER(BaseDecorItem)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(itemId, smokeAnim, smokePos, track));
ENGINE_REGISTER(DecorItem).Base<BaseDecorItem>().Fields(ENGINE_FIELDS(spineAnim, meshRenderer));
ENGINE_REGISTER(DecorItemSprite).Base<BaseDecorItem>().Fields(ENGINE_FIELDS(spriteRenderer, sprites));
ENGINE_REGISTER(MapLoader)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(decorItems, buttons, bgAnim, mapName))
    .Method("SetupTransition", &MapLoader::SetupTransition);
ENGINE_REGISTER(SpriteMapLoader)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(decorItems, buttons, bg, bgSprites, mapName))
    .Method("SetupTransition", &SpriteMapLoader::SetupTransition);
ENGINE_REGISTER(MapGesture)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(map, smoothTime, minZoom, maxZoom));
ENGINE_REGISTER(MapScaler).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(map, mapBaseSize));

namespace {

// A content error of the map: the part of the map's state it concerns is skipped.
void Complain(const engine::Object& owner, const std::string& what) { ContentFault().Report(owner, what); }

// The sprite of a two-entry array, or null with an error naming the field when it is short.
std::shared_ptr<engine::Sprite> SpriteOf(const std::vector<engine::AssetRef<engine::Sprite>>& sprites,
                                         size_t index, const char* field, const engine::Object& owner) {
  // Callers change the picture only when a sprite comes back, so a short array leaves the old one
  // in place.
  if (index >= sprites.size()) {
    Complain(owner, std::string(field) + " has no entry " + std::to_string(index));
    return nullptr;
  }
  return sprites[index].shared();
}

}  // namespace

// ---- PremiumLevelButton

void PremiumLevelButton::Start() {
  engine::Button* b = button.get();
  if (b == nullptr) {
    Complain(*this, "button is empty");
    return;
  }
  // The button may outlive this component.
  b->onClick.AddListener([self = engine::Ref<PremiumLevelButton>(this)] {
    if (PremiumLevelButton* s = self.get()) s->PlayLevel();
  });
}

void PremiumLevelButton::PlayLevel() {
  // The message carries levelOrder, not levelId; the id serves to match this button against
  // completed levels.
  framework::Messenger::Broadcast(framework::MessageNames::PlayPremiumLevel, levelOrder);
}

void PremiumLevelButton::SetButtonIcon(bool isComplete, const std::string& id) {
  if (id != levelId) return;
  engine::Image* icon = buttonIcon.get();
  if (icon == nullptr) return Complain(*this, "buttonIcon is empty");
  if (auto sprite = SpriteOf(buttonSprites, isComplete ? 1 : 0, "buttonSprites", *this))
    icon->SetSprite(sprite);
}

void PremiumLevelButton::SetButtonVisibility(bool value, const std::string& id) {
  if (id != levelId) return;
  engine::Image* icon = buttonIcon.get();
  if (icon == nullptr) return Complain(*this, "buttonIcon is empty");
  icon->SetEnabled(value);
}

// ---- Decoration items

void BaseDecorItem::SetSpineAction(bool isComplete, const std::string& id) {
  if (id != itemId) return;
  // The state is chosen at once and the reveal waits for the frame's end, so an item whose
  // renderer starts switched off first appears in the right state.
  ShowState(isComplete);
  ShowMeshRenderer().Forget();
}

engine::Task<> BaseDecorItem::ShowMeshRenderer() {
  co_await engine::Tasks::WaitForEndOfFrame();
  // The object may have been destroyed while the task was suspended, so this is tested after the
  // wait and before any member is used.
  if (IsDestroyPending()) co_return;
  Reveal();
  if (!hasNextTransition_) co_return;
  // Cleared before the transition starts, so a later SetSpineAction shows the state without
  // playing the change again.
  hasNextTransition_ = false;
  PlayTransitionAnim().Forget();
}

engine::Task<> BaseDecorItem::PlayTransitionAnim() {
  // Without smokePos both the smoke and its wait are skipped and the change starts at once. With
  // smokePos but no smokeAnim the error is reported and the wait still runs.
  if (const engine::Transform* at = smokePos.get()) {
    if (engine::SkeletonAnimation* smoke = smokeAnim.get()) {
      smoke->transform()->SetPosition(at->position());
      Play(smoke, "smokeAnim", "action1", false);
    } else {
      Complain(*this, "smokeAnim is empty");
    }
    engine::Task<> wait = engine::Tasks::Delay(2000);
    co_await wait;
    if (IsDestroyPending()) co_return;
  }
  engine::Task<> change = Change();
  co_await change;
}

bool BaseDecorItem::Play(engine::BaseSkeletonAnimation* anim, const char* field, const std::string& name,
                         bool loop) {
  // The state is fetched on each call rather than cached, and an empty reference ends in the same
  // report as a skeleton without a state.
  engine::AnimationState* state = anim != nullptr ? anim->state() : nullptr;
  if (state == nullptr) {
    Complain(*this, std::string(field) + " has no skeleton");
    return false;
  }
  // An unknown animation name arrives as invalid_argument. Catching it here lets the calling task
  // go on to its next step; other exceptions pass through.
  try {
    state->SetAnimation(track, name, loop);
    return true;
  } catch (const std::invalid_argument&) {
    Complain(*this, std::string(field) + " has no animation \"" + name + "\"");
    return false;
  }
}

void DecorItem::Start() {
  if (engine::SkeletonAnimation* anim = spineAnim.get()) animationState = anim->state();
}

void DecorItem::ShowState(bool isComplete) {
  Play(spineAnim.get(), "spineAnim", isComplete ? "action3" : "action1", true);
}

void DecorItem::Reveal() {
  engine::Renderer* r = meshRenderer.get();
  if (r == nullptr) return Complain(*this, "meshRenderer is empty");
  r->SetEnabled(true);
}

engine::Task<> DecorItem::Change() {
  Play(spineAnim.get(), "spineAnim", "action2", false);
  engine::Log::Error("Start action 2: " + gameObject()->name());
  // Gives "action2" its time before the looping "action3" replaces it on the same track. With
  // smoke, the change starts after one delay of 2000 and the final loop after two.
  engine::Task<> wait = engine::Tasks::Delay(2000);
  co_await wait;
  if (IsDestroyPending()) co_return;
  engine::Log::Error("Start action 3: " + gameObject()->name());
  Play(spineAnim.get(), "spineAnim", "action3", true);
}

void DecorItemSprite::ShowState(bool isComplete) {
  engine::SpriteRenderer* r = spriteRenderer.get();
  if (r == nullptr) return Complain(*this, "spriteRenderer is empty");
  if (auto sprite = SpriteOf(sprites, isComplete ? 1 : 0, "sprites", *this)) r->SetSprite(sprite);
}

// ---- The loaders

template <typename Item>
void DecorationMap<Item>::SetupTransition(const std::string& levelAddress) {
  // The match is exact and stops at the first hit, so of two items sharing an id only the first is
  // marked.
  auto it = std::find_if(decorItems.begin(), decorItems.end(), [&](const engine::Ref<Item>& item) {
    const Item* i = item.get();
    return i != nullptr && i->itemId == levelAddress;
  });
  // A level without an item on this map ends the call here, before the buttons are considered.
  if (it == decorItems.end()) return;
  (*it)->SetHasNextTransition(true);
  // The count is taken from levels now, so the completed list has to be set before this call for
  // the buttons to be hidden.
  if (!IsMapComplete()) return;
  for (const auto& b : buttons)
    if (PremiumLevelButton* button = b.get()) button->gameObject()->SetActive(false);
}

template <typename Item>
int DecorationMap<Item>::CountLevels() {
  // Counts entries, not distinct ids: a level listed twice adds 2.
  levelCount = static_cast<int>(
      std::count_if(levels.begin(), levels.end(), [this](const std::string& id) { return Belongs(id); }));
  return levelCount;
}

template <typename Item>
bool DecorationMap<Item>::Contains(const std::string& id) const {
  return std::find(levels.begin(), levels.end(), id) != levels.end();
}

template <typename Item>
void DecorationMap<Item>::LateUpdate() {
  if (isLoaded) return;
  // Set before the task starts, because the task spans several frames and LateUpdate would
  // otherwise start another one in each.
  isLoaded = true;
  SetObjectState().Forget();
}

template <typename Item>
engine::Task<> DecorationMap<Item>::SetObjectState() {
  co_await engine::Tasks::WaitForEndOfFrame();
  if (IsDestroyPending()) co_return;
  // The first wait has passed by now, so ids and the transition mark set at any time in the first
  // frame are seen.
  SetBackgroundState();
  co_await engine::Tasks::WaitForEndOfFrame();
  if (IsDestroyPending()) co_return;
  SetItemsState();
  co_await engine::Tasks::WaitForEndOfFrame();
  if (IsDestroyPending()) co_return;
  SetButtonsState();
}

template <typename Item>
void DecorationMap<Item>::SetBackgroundState() {
  const int count = CountLevels();
  // Without buttons there is no ratio to show (not a number, or infinite): the look stays.
  if (buttons.empty()) return;
  // With 4 buttons, 1 done level gives 0.25 and keeps the look, 2 give 0.5 and the half-done look,
  // 4 give 1 and the finished one. The exact comparison works because equal whole numbers divide
  // to exactly 1. A ratio above 1 changes nothing.
  const float ratio = static_cast<float>(count) / static_cast<float>(buttons.size());
  if (ratio == 1.f)
    ShowBackground(true);
  else if (ratio >= 0.5f && ratio < 1.f)
    ShowBackground(false);
}

template <typename Item>
void DecorationMap<Item>::SetItemsState() {
  // Each item gets its own id back, so its id test passes, and items not in levels are set to
  // their not-done state too.
  for (const auto& entry : decorItems)
    if (Item* item = entry.get()) item->SetSpineAction(Contains(item->itemId), item->itemId);
}

template <typename Item>
void DecorationMap<Item>::SetButtonsState() {
  // Buttons of levels not yet done are left alone and keep the icon the content gave them.
  for (const auto& entry : buttons)
    if (PremiumLevelButton* button = entry.get(); button != nullptr && Contains(button->levelId))
      button->SetButtonIcon(true, button->levelId);
}

// The template's members are defined in this file, so other files can link only against the item
// types instantiated here; a loader for a new item type needs its own line.
template class DecorationMap<DecorItem>;
template class DecorationMap<DecorItemSprite>;

void MapLoader::Start() {
  engine::SkeletonAnimation* anim = bgAnim.get();
  animationState = anim != nullptr ? anim->state() : nullptr;
  if (animationState == nullptr) return Complain(*this, "bgAnim has no skeleton");
  // Names are stored in the order of the skeleton's data, and ShowBackground picks by position, so
  // reordering the animations in the asset changes what the background shows.
  for (const engine::SkeletalAnimation& a : anim->skeleton()->data().animations) bgActions.push_back(a.name);
}

void MapLoader::SetCompleteLevelList(const std::vector<std::string>& completeLevels) {
  for (const std::string& id : completeLevels)
    if (Belongs(id)) levels.push_back(id);
}

void MapLoader::ShowBackground(bool allDone) {
  if (animationState == nullptr) return;  // reported at start
  // The finished look is the third animation and the half-done look the fourth. A skeleton with 3
  // animations can therefore show the finished map but reports an error at half done.
  const size_t index = allDone ? 2 : 3;
  if (index >= bgActions.size())
    return Complain(*this, "bgAnim has " + std::to_string(bgActions.size()) + " animations, 4 needed");
  animationState->SetAnimation(0, bgActions[index], true);
}

void SpriteMapLoader::SetCompleteLevelList(const std::vector<std::string>& completeLevels) {
  // Replaces any earlier list, where MapLoader appends to it.
  levels = completeLevels;
}

void SpriteMapLoader::ShowBackground(bool allDone) {
  engine::SpriteRenderer* r = bg.get();
  if (r == nullptr) return Complain(*this, "bg is empty");
  if (auto sprite = SpriteOf(bgSprites, allDone ? 1 : 0, "bgSprites", *this)) r->SetSprite(sprite);
}

// ---- MapGesture

void MapGesture::OnEnable() {
  whileEnabled().Listen(engine::TouchInput::OnFingerDown, this, &MapGesture::FingerDownHandler);
  whileEnabled().Listen(engine::TouchInput::OnFingerUpdate, this, &MapGesture::FingerUpdateHandler);
  whileEnabled().Listen(engine::TouchInput::OnFingerUp, this, &MapGesture::FingerUpHandler);
  zoomCamera = FindZoomCamera();
}

engine::Camera* MapGesture::FindZoomCamera() {
  for (engine::Camera* camera : engine::Camera::allCameras())
    if (camera->gameObject()->tag() == "MapCamera") return camera;
  return nullptr;
}

void MapGesture::FingerDownHandler(engine::Finger* finger) {
  isFingerDown = true;
  const engine::Transform* m = map.get();
  if (m == nullptr) return (void)fault_.Report(*this, "map is empty");
  // Keeps the grabbed point under the finger. With the map at (2, 0) and the finger at (5, 1) the
  // offset is (-3, -1); a finger moved to (6, 1) then gives the target (3, 0).
  offset = m->position() - finger->GetWorldPosition(0.f);
}

void MapGesture::FingerUpdateHandler(engine::Finger* finger) {
  const int touches = engine::Input::touchCount();
  if (touches == 1 && isFingerDown) {
    engine::Transform* m = map.get();
    if (m == nullptr) return;
    const engine::Vector3 at = finger->GetWorldPosition(0.f);
    const engine::Vector3 target{at.x + offset.x, at.y + offset.y, 0.f};
    // velocity is SmoothDamp's running state and has to survive between calls, which is why it is
    // a member; the infinite limit leaves the speed uncapped.
    m->SetPosition(engine::Vector3::SmoothDamp(m->position(), target, velocity, smoothTime,
                                               std::numeric_limits<float>::infinity(),
                                               engine::Time::deltaTime()));
  } else if (touches == 2) {
    const engine::Touch a = engine::Input::GetTouch(0);
    const engine::Touch b = engine::Input::GetTouch(1);
    const float now = (a.position - b.position).magnitude();
    // Subtracting each finger's delta gives its previous position. Fingers going from 300 to 400
    // apart yield 100 * 0.001 = 0.1, and Zoom takes that off the camera size, so spreading zooms
    // in.
    const float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).magnitude();
    Zoom((now - before) * 0.001f);
  }
}

// Any finger lifting ends the pan: after a pinch, the finger still down moves nothing until there
// is a new press, which also takes a new offset.
void MapGesture::FingerUpHandler(engine::Finger*) { isFingerDown = false; }

void MapGesture::Zoom(float increment) {
  // A camera of the map's own tree is enabled after the gesture on the map's root.
  if (zoomCamera.get() == nullptr) zoomCamera = FindZoomCamera();
  engine::Camera* camera = zoomCamera.get();
  if (camera == nullptr) {
    fault_.Report(*this, "no enabled camera is tagged \"MapCamera\"");
    return;
  }
  // std::clamp requires minZoom to be no greater than maxZoom. Both default to 0, so the content
  // has to set them.
  camera->orthographicSize = std::clamp(camera->orthographicSize - increment, minZoom, maxZoom);
}

// ---- MapScaler

void MapScaler::Start() {
  mainCamera = engine::Camera::main();
  const engine::Renderer* base = mapBaseSize.get();
  engine::Transform* m = map.get();
  if (mainCamera.get() == nullptr) return Complain(*this, "there is no main camera");
  if (base == nullptr) return Complain(*this, "mapBaseSize is empty");
  if (m == nullptr) return Complain(*this, "map is empty");
  // orthographicSize and extents are both half heights, hence the doubling.
  cameraHeight = 2.f * mainCamera->orthographicSize;
  mapHeight = 2.f * base->bounds().extents.y;
  // Equal heights give 1; a map 10 high under a camera 8 high gives 1 - 2 / 10 = 0.8. A map
  // without height yields NaN instead of a division by zero, and the finiteness test below catches
  // it.
  const float scale = mapHeight > 0.f ? 1.f - std::fabs(mapHeight - cameraHeight) / mapHeight
                                      : std::numeric_limits<float>::quiet_NaN();
  // A camera at least twice the map's height would shrink the map to nothing or turn it inside
  // out, and a map without height gives no scale: the map keeps its own.
  if (!std::isfinite(scale) || scale <= 0.f)
    return Complain(*this, "no scale fits a map " + std::to_string(mapHeight) + " high to a camera " +
                               std::to_string(cameraHeight) + " high");
  // Replaces the map's local scale on all three axes; the renderer's bounds were read before this,
  // under the old scale.
  m->SetLocalScale({scale, scale, scale});
}

}  // namespace find_sort_match
