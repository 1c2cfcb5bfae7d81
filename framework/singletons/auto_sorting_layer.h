#pragma once

#include <unordered_set>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/transform.h"
#include "framework/singletons/singleton.h"

namespace framework {

// Sets its object's z from a followed height, so a lower object is drawn in front.
class AutoSortingLayer : public engine::Behaviour {
 public:
  // Content fields.
  bool _static = false;        // place once when enabled and never register
  float updatePeriod = 0.1f;   // kept for content; every tick refreshes
  float offsetZ = 0.f;         // subtracted from the followed height
  bool followParrent = false;  // follow the parent's height
  engine::Ref<engine::Transform> followTrans;

  float OffsetZ() const { return offsetZ; }
  void SetOffsetZ(float value) { offsetZ = value; }
  bool FollowParent() const { return followParrent; }
  void SetFollowParent(bool value) { followParrent = value; }

  void Follow() { followParrent = true; }
  void Refresh();
  void Tick(float time);
  float LastTimeUpdate() const { return lastTimeUpdate; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Transform> trans;
  float lastTimeUpdate = 0.f;
};

// Refreshes every registered AutoSortingLayer once per frame, after the updates.
class SortingLayerUpdater : public SingletonMonoBehaviour<SortingLayerUpdater> {
 public:
  static void Add(AutoSortingLayer* autoSortingLayer);
  static void Remove(AutoSortingLayer* autoSortingLayer);

  void add(AutoSortingLayer* autoSortingLayer);
  void remove(AutoSortingLayer* autoSortingLayer);

  void Awake() override;
  void LateUpdate() override;

  const std::vector<engine::Ref<AutoSortingLayer>>& SortingLayers() const { return sortingLayers; }

 private:
  std::vector<engine::Ref<AutoSortingLayer>> sortingLayers;
  std::unordered_set<int> lookup;
  bool created_ = false;  // the list and the set exist once the engine has created the component
};

}  // namespace framework
