/*
 * Loads an asset by address, waits for it, then stores it in the id table and passes it to the
 * setter, unless the load failed or the cache died meanwhile.
 */
#include "framework/assets/asset_cache.h"

#include "engine/content/assets.h"
#include "engine/log/log.h"

namespace framework {

namespace detail {

void LogDuplicateId(const std::string& cacheName, const std::string& id) {
  engine::Log::Error(cacheName + " already holds an asset with id " + id + "; the first one is kept");
}

void LogMissingId(const std::string& cacheName, const std::string& id) {
  engine::Log::Error(cacheName + " holds no asset with id " + id);
}

}  // namespace detail

engine::Task<> ResourceAssetCache::CacheAssetAsync(std::string id, std::string address, Setter setter,
                                                   bool isPermanent) {
  // Copied before the wait, since the member alive_ goes with the cache.
  std::shared_ptr<bool> alive = alive_;
  engine::AssetHandle<engine::Object> handle = engine::Assets::LoadAsync<engine::Object>(address);
  co_await handle.Completion();
  // Result and error are read before Release; the handle is not used afterwards.
  std::shared_ptr<engine::Object> asset = handle.Result();
  const std::string error = handle.error();
  // The cache holds the asset itself; the content database need not keep it too.
  handle.Release();
  if (!*alive) co_return;
  if (asset == nullptr) {
    engine::Log::Error("ResourceAssetCache could not load id " + id + " from address " + address + ": " +
                       error);
    co_return;
  }
  // If the id was cached meanwhile, the first entry stays, yet the setter still receives this
  // newly loaded asset.
  CacheAsset(id, asset, isPermanent);
  if (setter) setter(asset);
}

}  // namespace framework
