#pragma once

#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tasks/task.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "find_sort_match/conditions/content_fault.h"

// The premium decoration map: a scene of its own whose background, decoration items and level
// buttons show which premium levels of one set are done. It comes in two twins (skeletons or
// sprites) behind one loading interface; the player pans it with one finger and zooms with two.
namespace find_sort_match {

// What the map's owner tells it, before the end of the map's first frame: the completed premium
// level ids, then the id of a level just completed (whose item then plays its transition).
class IMapLoader {
 public:
  virtual ~IMapLoader() = default;
  virtual void SetCompleteLevelList(const std::vector<std::string>& completeLevels) = 0;
  virtual void SetupTransition(const std::string& levelAddress) = 0;
};

// A level button of the map: its click broadcasts "playpremiumlevel" with levelOrder.
class PremiumLevelButton : public engine::Behaviour {
 public:
  std::string levelId;
  std::string levelOrder;
  engine::Ref<engine::Image> buttonIcon;
  std::vector<engine::AssetRef<engine::Sprite>> buttonSprites;  // [0] not done, [1] done
  engine::Ref<engine::Button> button;

  void Start() override;
  void PlayLevel();
  // Each acts only for the button's own id.
  void SetButtonIcon(bool isComplete, const std::string& id);
  void SetButtonVisibility(bool value, const std::string& id);
};

// What both kinds of decoration item share: the id that completes them, the smoke that covers
// their change, and the pending transition the loader marks.
class BaseDecorItem : public engine::Behaviour {
 public:
  std::string itemId;
  engine::Ref<engine::SkeletonAnimation> smokeAnim;
  engine::Ref<engine::Transform> smokePos;  // optional: no smoke without it
  int track = 0;

  bool HasNextTransition() const { return hasNextTransition_; }
  void SetHasNextTransition(bool value) { hasNextTransition_ = value; }

  void SetSpineAction(bool isComplete, const std::string& id);
  // After the end of the frame: the item shows, and a pending transition starts (once).
  engine::Task<> ShowMeshRenderer();
  engine::Task<> PlayTransitionAnim();

 protected:
  virtual void ShowState(bool isComplete) = 0;
  virtual void Reveal() {}
  // The change after the smoke; the sprite twin has none.
  virtual engine::Task<> Change() { co_return; }
  // Plays one animation of a skeleton on `track`; false (with an error naming the object) when
  // the skeleton or its animation is missing.
  bool Play(engine::BaseSkeletonAnimation* anim, const char* field, const std::string& name, bool loop);

 private:
  bool hasNextTransition_ = false;
};

// An item drawn by a skeleton: "action1" not done (looping), "action2" the change (once),
// "action3" done (looping).
class DecorItem : public BaseDecorItem {
 public:
  engine::Ref<engine::SkeletonAnimation> spineAnim;
  engine::Ref<engine::Renderer> meshRenderer;
  engine::AnimationState* animationState = nullptr;  // run time, taken at start

  void Start() override;

 protected:
  void ShowState(bool isComplete) override;
  void Reveal() override;
  engine::Task<> Change() override;
};

// An item drawn by a sprite: sprites[0] not done, sprites[1] done; its transition is the smoke.
class DecorItemSprite : public BaseDecorItem {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  std::vector<engine::AssetRef<engine::Sprite>> sprites;

 protected:
  void ShowState(bool isComplete) override;
};

// What both loaders share: the completed ids, the transition mark, the complete map hiding its
// buttons, and the once-only sequence (background, items, buttons, a frame end apart).
template <typename Item>
class DecorationMap : public engine::Behaviour, public IMapLoader {
 public:
  std::vector<engine::Ref<Item>> decorItems;
  std::vector<engine::Ref<PremiumLevelButton>> buttons;
  std::string mapName;
  std::vector<std::string> levels;
  int levelCount = 0;
  bool isLoaded = false;

  void SetupTransition(const std::string& levelAddress) override;
  void LateUpdate() override;

  // The entries of levels that belong to this map; stored in levelCount.
  int CountLevels();
  bool IsMapComplete() { return CountLevels() == static_cast<int>(buttons.size()); }

 protected:
  bool Belongs(const std::string& id) const { return id.find(mapName) != std::string::npos; }
  // Only called with a ratio of at least one half (and finite).
  virtual void ShowBackground(bool allDone) = 0;

 private:
  engine::Task<> SetObjectState();
  void SetBackgroundState();
  void SetItemsState();
  void SetButtonsState();
  bool Contains(const std::string& id) const;
};

class MapLoader : public DecorationMap<DecorItem> {
 public:
  engine::Ref<engine::SkeletonAnimation> bgAnim;
  std::vector<std::string> bgActions;
  engine::AnimationState* animationState = nullptr;  // run time, taken at start

  void Start() override;
  // Keeps only this map's ids, after those given before.
  void SetCompleteLevelList(const std::vector<std::string>& completeLevels) override;

 protected:
  void ShowBackground(bool allDone) override;
};

class SpriteMapLoader : public DecorationMap<DecorItemSprite> {
 public:
  engine::Ref<engine::SpriteRenderer> bg;
  std::vector<engine::AssetRef<engine::Sprite>> bgSprites;  // [0] half done, [1] all done

  // Takes the list as it is: the count filters by mapName, items and buttons test every id.
  void SetCompleteLevelList(const std::vector<std::string>& completeLevels) override;

 protected:
  void ShowBackground(bool allDone) override;
};

// One finger pans map (smoothed towards the finger); two fingers zoom the camera tagged
// "MapCamera" by their change of distance.
class MapGesture : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> map;
  float smoothTime = 0.1f;
  float minZoom = 0.f;
  float maxZoom = 0.f;
  engine::Ref<engine::Camera> zoomCamera;  // found when enabled, else at the first zoom
  bool isFingerDown = false;
  engine::Vector3 velocity;
  engine::Vector3 offset;

  void OnEnable() override;
  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
  void Zoom(float increment);

 private:
  // The first enabled camera tagged "MapCamera", if any.
  static engine::Camera* FindZoomCamera();
  // Reported once: the handlers run on every finger update.
  ContentFault fault_;
};

// Fits the map to the main camera's height at start.
class MapScaler : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> map;
  engine::Ref<engine::Renderer> mapBaseSize;
  engine::Ref<engine::Camera> mainCamera;
  float mapHeight = 0.f;
  float cameraHeight = 0.f;

  void Start() override;
};

}  // namespace find_sort_match
