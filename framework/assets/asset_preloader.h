#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content/assets.h"
#include "engine/core/type_info.h"
#include "engine/log/log.h"
#include "engine/core/object.h"
#include "engine/tasks/routine.h"

namespace framework {

// The assets a scene names while it is prepared, loaded one after another behind the loading
// screen and taken by id while the scene runs. An id is unique across all types.
class AssetPreloader {
 public:
  struct LoadingRequest {
    std::string Id;
    std::string Path;
    const engine::TypeInfo* AssetType = nullptr;

    // Four lines, each ended by a line break; used in the failure message.
    std::string ToString() const;
    friend bool operator==(const LoadingRequest& a, const LoadingRequest& b) { return a.Id == b.Id; }
  };

  AssetPreloader() = default;
  AssetPreloader(const AssetPreloader&) = delete;
  AssetPreloader& operator=(const AssetPreloader&) = delete;
  ~AssetPreloader();

  float Progress() const { return progress_; }
  bool IsDone() const { return isDone_; }
  bool HasAnyRequest() const { return !_requests.empty(); }
  const std::vector<LoadingRequest>& Requests() const { return _requests; }

  template <typename T>
  void Request(const std::string& id, const std::string& path) {
    if (_requestLookup.count(id) != 0) {
      engine::Log::Warning("Duplicate resource request id " + id + " with path " + path);
      return;
    }
    InnerMap(typeid(T));
    _requestLookup.insert(id);
    _requests.push_back(LoadingRequest{id, path, &engine::TypeOf<T>()});
  }

  template <typename T>
  void AddAsset(const std::string& id, std::shared_ptr<T> asset) {
    auto& inner = InnerMap(typeid(T));
    if (inner.count(id) == 0)
      inner[id] = Stored{std::static_pointer_cast<engine::Object>(std::move(asset)), {}};
    _requestLookup.insert(id);
  }

  template <typename T>
  std::shared_ptr<T> GetAsset(const std::string& id) const {
    auto outer = _resourceLookup.find(typeid(T));
    if (outer == _resourceLookup.end()) {
      engine::Log::Error("There is no preloaded asset of type " + engine::TypeOf<T>().fullName());
      return nullptr;
    }
    auto inner = outer->second.find(id);
    if (inner == outer->second.end()) {
      engine::Log::Error("There is no preloaded asset with id " + id);
      return nullptr;
    }
    return std::dynamic_pointer_cast<T>(inner->second.asset);
  }

  // Whether an asset of type T is stored under the id (loaded, not merely requested).
  template <typename T>
  bool HasRequest(const std::string& id) const {
    if (id.empty()) return false;
    auto outer = _resourceLookup.find(typeid(T));
    return outer != _resourceLookup.end() && outer->second.count(id) != 0;
  }

  // Releases every stored asset, then forgets every request and id.
  void Clear();

  // Loads the pending requests one after another; run it on the routine scheduler.
  engine::Routine _LoadingProcessSynchronous();
  // Runs the loading process as a routine of its own and waits until it is done.
  engine::Routine StartLoadingProcessParallel();

 private:
  struct Stored {
    std::shared_ptr<engine::Object> asset;
    engine::AssetHandle<engine::Object> handle;  // empty for assets added by hand
  };
  using Inner = std::unordered_map<std::string, Stored>;

  Inner& InnerMap(std::type_index type) { return _resourceLookup[type]; }

  std::unordered_map<std::type_index, Inner> _resourceLookup;
  std::vector<LoadingRequest> _requests;
  std::unordered_set<std::string> _requestLookup;
  float progress_ = 0.f;
  bool isDone_ = false;
  // Bumped by Clear, so a loading process that outlives its scene stores nothing.
  int generation_ = 0;
};

}  // namespace framework

template <>
struct std::hash<framework::AssetPreloader::LoadingRequest> {
  size_t operator()(const framework::AssetPreloader::LoadingRequest& r) const noexcept {
    return std::hash<std::string>()(r.Id);
  }
};
