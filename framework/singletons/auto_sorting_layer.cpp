/*
 * Sets an object's z from the y of itself or of a transform it follows. A _static component does
 * this once when enabled; others hand themselves to the scene's updater, whose LateUpdate ticks
 * them each frame after ordinary updates have moved things. The updater pairs a set of instance
 * ids, which rejects duplicates, with a list that fixes the tick order, so both must change
 * together.
 */
#include "framework/singletons/auto_sorting_layer.h"

#include <algorithm>

#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"

namespace framework {

ENGINE_REGISTER(AutoSortingLayer)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(_static, updatePeriod, offsetZ, followParrent, followTrans))
    .Method("Follow", &AutoSortingLayer::Follow)
    .Method("Refresh", &AutoSortingLayer::Refresh);

ENGINE_REGISTER(SortingLayerUpdater).Base<engine::Behaviour>();

void AutoSortingLayer::Refresh() {
  if (!trans) trans = transform();
  // Overwrites followTrans on each refresh, so a new parent is picked up; without a parent the
  // object uses its own height.
  if (followParrent) followTrans = trans->parent();
  engine::Transform* followed = followTrans ? followTrans.get() : trans.get();
  engine::Vector3 own = trans->position();
  // A followed y of 3 with offsetZ 0.5 gives z 2.5; x and y stay the object's own.
  trans->SetPosition(engine::Vector3(own.x, own.y, followed->position().y - offsetZ));
}

void AutoSortingLayer::Tick(float time) {
  lastTimeUpdate = time;
  Refresh();
}

void AutoSortingLayer::OnEnable() {
  if (_static) {
    Refresh();
    return;
  }
  if (SortingLayerUpdater::Instance() != nullptr) SortingLayerUpdater::Add(this);
}

void AutoSortingLayer::OnDisable() {
  if (_static) return;
  if (SortingLayerUpdater::Instance() != nullptr) SortingLayerUpdater::Remove(this);
}

void SortingLayerUpdater::Add(AutoSortingLayer* autoSortingLayer) {
  if (auto* updater = Instance()) updater->add(autoSortingLayer);
}

void SortingLayerUpdater::Remove(AutoSortingLayer* autoSortingLayer) {
  if (auto* updater = Instance()) updater->remove(autoSortingLayer);
}

void SortingLayerUpdater::Awake() {
  SingletonMonoBehaviour::Awake();
  sortingLayers.reserve(50);
  created_ = true;
}

void SortingLayerUpdater::add(AutoSortingLayer* autoSortingLayer) {
  if (!created_ || autoSortingLayer == nullptr) return;
  if (!lookup.insert(autoSortingLayer->GetInstanceID()).second) return;
  sortingLayers.emplace_back(autoSortingLayer);
}

void SortingLayerUpdater::remove(AutoSortingLayer* autoSortingLayer) {
  if (autoSortingLayer == nullptr || lookup.erase(autoSortingLayer->GetInstanceID()) == 0) return;
  // Compares the pointers of destroyed references too, since get() would give null for a layer
  // already destroyed.
  auto it = std::find_if(
      sortingLayers.begin(), sortingLayers.end(),
      [&](const engine::Ref<AutoSortingLayer>& r) { return r.GetEvenIfDestroyed() == autoSortingLayer; });
  if (it != sortingLayers.end()) sortingLayers.erase(it);
}

void SortingLayerUpdater::LateUpdate() {
  for (size_t i = 0; i < sortingLayers.size(); ++i)
    if (AutoSortingLayer* layer = sortingLayers[i].get()) layer->Tick(engine::Time::time());
}

}  // namespace framework
