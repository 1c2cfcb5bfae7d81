#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/core/object.h"
#include "engine/tasks/task.h"

namespace framework {

// Assets kept by id. Entries cached as not permanent go with the next Clear; permanent ones stay.
template <typename TAsset>
class IAssetCache {
 public:
  using Setter = std::function<void(const std::shared_ptr<TAsset>&)>;

  virtual ~IAssetCache() = default;
  // An id already present keeps its first entry (an error is logged).
  virtual void CacheAsset(const std::string& id, std::shared_ptr<TAsset> asset, bool isPermanent = false) = 0;
  // Loads the asset at `address`, caches it under `id` and hands it to `setter`.
  virtual engine::Task<> CacheAssetAsync(std::string id, std::string address, Setter setter,
                                         bool isPermanent = false) = 0;
  virtual bool TryGetCache(const std::string& id, std::shared_ptr<TAsset>& asset) const = 0;
  // The asset, or null (with an error logged) when the id is not cached.
  virtual std::shared_ptr<TAsset> GetCache(const std::string& id) const = 0;
  virtual bool HasCache(const std::string& id) const = 0;
  // Drops the entries cached as not permanent.
  virtual void Clear() = 0;
};

namespace detail {

// The id table shared by the string-keyed caches.
template <typename TAsset>
class IdAssetTable {
 public:
  explicit IdAssetTable(std::size_t capacity) { _nonPermanentIds.reserve(capacity); }

  void Cache(const std::string& cacheName, const std::string& id, std::shared_ptr<TAsset> asset,
             bool isPermanent);
  bool TryGet(const std::string& id, std::shared_ptr<TAsset>& asset) const {
    auto it = _cache.find(id);
    asset = it == _cache.end() ? nullptr : it->second;
    return it != _cache.end();
  }
  std::shared_ptr<TAsset> Get(const std::string& cacheName, const std::string& id) const;
  bool Has(const std::string& id) const { return _cache.count(id) != 0; }
  void Clear() {
    for (const std::string& id : _nonPermanentIds) _cache.erase(id);
    _nonPermanentIds.clear();
  }
  const std::vector<std::string>& nonPermanentIds() const { return _nonPermanentIds; }

 private:
  std::unordered_map<std::string, std::shared_ptr<TAsset>> _cache;
  std::vector<std::string> _nonPermanentIds;
};

void LogDuplicateId(const std::string& cacheName, const std::string& id);
void LogMissingId(const std::string& cacheName, const std::string& id);

template <typename TAsset>
void IdAssetTable<TAsset>::Cache(const std::string& cacheName, const std::string& id,
                                 std::shared_ptr<TAsset> asset, bool isPermanent) {
  if (_cache.count(id) != 0) {
    LogDuplicateId(cacheName, id);
    return;
  }
  _cache.emplace(id, std::move(asset));
  if (!isPermanent) _nonPermanentIds.push_back(id);
}

template <typename TAsset>
std::shared_ptr<TAsset> IdAssetTable<TAsset>::Get(const std::string& cacheName, const std::string& id) const {
  auto it = _cache.find(id);
  if (it != _cache.end()) return it->second;
  LogMissingId(cacheName, id);
  return nullptr;
}

}  // namespace detail

// Content assets by id, loaded by address through the content database.
class ResourceAssetCache final : public IAssetCache<engine::Object> {
 public:
  ResourceAssetCache() : table_(100) {}
  ResourceAssetCache(const ResourceAssetCache&) = delete;
  ResourceAssetCache& operator=(const ResourceAssetCache&) = delete;
  ~ResourceAssetCache() override { *alive_ = false; }

  void CacheAsset(const std::string& id, std::shared_ptr<engine::Object> asset,
                  bool isPermanent = false) override {
    table_.Cache("ResourceAssetCache", id, std::move(asset), isPermanent);
  }
  // A failed load caches nothing, logs an error naming id and address and skips the setter.
  engine::Task<> CacheAssetAsync(std::string id, std::string address, Setter setter,
                                 bool isPermanent = false) override;
  bool TryGetCache(const std::string& id, std::shared_ptr<engine::Object>& asset) const override {
    return table_.TryGet(id, asset);
  }
  std::shared_ptr<engine::Object> GetCache(const std::string& id) const override {
    return table_.Get("ResourceAssetCache", id);
  }
  bool HasCache(const std::string& id) const override { return table_.Has(id); }
  void Clear() override { table_.Clear(); }

  const std::vector<std::string>& nonPermanentIds() const { return table_.nonPermanentIds(); }

 private:
  // Shared with running loads, so a load that outlives the cache stores nothing into freed memory.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  detail::IdAssetTable<engine::Object> table_;
};

// Sprites of one atlas by id; it loads nothing itself.
class SpriteAtlasCache final : public IAssetCache<engine::Sprite> {
 public:
  explicit SpriteAtlasCache(std::vector<std::shared_ptr<engine::Sprite>> atlas = {})
      : _atlas(std::move(atlas)), table_(30) {}

  void CacheAsset(const std::string& id, std::shared_ptr<engine::Sprite> asset,
                  bool isPermanent = false) override {
    table_.Cache("SpriteAtlasCache", id, std::move(asset), isPermanent);
  }
  engine::Task<> CacheAssetAsync(std::string id, std::string address, Setter setter,
                                 bool isPermanent = false) override {
    (void)id, (void)address, (void)setter, (void)isPermanent;
    return engine::Task<>::CompletedTask();
  }
  bool TryGetCache(const std::string& id, std::shared_ptr<engine::Sprite>& asset) const override {
    return table_.TryGet(id, asset);
  }
  std::shared_ptr<engine::Sprite> GetCache(const std::string& id) const override {
    return table_.Get("SpriteAtlasCache", id);
  }
  bool HasCache(const std::string& id) const override { return table_.Has(id); }
  void Clear() override { table_.Clear(); }

  const std::vector<std::shared_ptr<engine::Sprite>>& atlas() const { return _atlas; }
  const std::vector<std::string>& nonPermanentIds() const { return table_.nonPermanentIds(); }

 private:
  std::vector<std::shared_ptr<engine::Sprite>> _atlas;
  detail::IdAssetTable<engine::Sprite> table_;
};

}  // namespace framework
