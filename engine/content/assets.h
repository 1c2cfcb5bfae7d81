#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/type_info.h"

namespace engine {

class GameObject;

enum class AssetStatus { None, Loading, Succeeded, Failed };

// What a typed load asks for, without the template.
struct AssetRequestType {
  std::type_index cpp = typeid(void);
  bool (*accepts)(const LoadedAsset&) = nullptr;
  const char* label = "";
};

template <typename T>
std::shared_ptr<T> AssetCast(const LoadedAsset& a) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return std::dynamic_pointer_cast<T>(a.object);
  } else {
    // Records: the registered type or one derived from it (a record's registered base is its first base).
    if (a.value && a.type && a.type->IsA(TypeOf<T>())) return std::static_pointer_cast<T>(a.value);
    return nullptr;
  }
}

template <typename T>
AssetRequestType AssetRequestTypeOf() {
  static const std::string label = TypeRegistry::Demangle(typeid(T).name());
  return AssetRequestType{typeid(T), [](const LoadedAsset& a) { return AssetCast<T>(a) != nullptr; },
                          label.c_str()};
}

// A failed asynchronous load, thrown to an awaiter of its handle.
class AssetLoadError : public std::runtime_error {
 public:
  AssetLoadError(std::string address, const std::string& message)
      : std::runtime_error(message), address_(std::move(address)) {}
  const std::string& address() const { return address_; }

 private:
  std::string address_;
};

namespace detail {

// The shared state of one asynchronous load: every handle of the same (type, address) while it is
// loading or held points here.
struct AssetOperation {
  std::string address;
  AssetRequestType type;
  AssetStatus status = AssetStatus::Loading;
  std::string error;
  LoadedAsset asset;
  int startFrame = 0;
  int latency = 1;
  int claims = 0;
  bool released = false;  // every handle let go of it
  std::vector<std::function<void()>> waiters;

  bool done() const { return status == AssetStatus::Succeeded || status == AssetStatus::Failed; }
};

struct AssetClaim {
  std::shared_ptr<AssetOperation> op;
  bool released = false;
};

void ReleaseClaim(AssetClaim& claim);
float OperationProgress(const AssetOperation& op);
void RunWhenDone(AssetOperation& op, std::function<void()> fn);

}  // namespace detail

// One caller's view of an asynchronous load. Copies share the caller's claim; Release lets go of it
// (the loaded asset stays cached while any claim holds it).
template <typename T>
class AssetHandle {
 public:
  AssetHandle() = default;

  // Holds a load that has not been released.
  bool IsValid() const { return claim_ && !claim_->released; }
  bool IsDone() const { return IsValid() && claim_->op->done(); }
  AssetStatus Status() const { return IsValid() ? claim_->op->status : AssetStatus::None; }
  bool Succeeded() const { return Status() == AssetStatus::Succeeded; }
  bool Failed() const { return Status() == AssetStatus::Failed; }
  // Why the load failed (empty otherwise).
  const std::string& error() const {
    static const std::string none;
    return IsValid() ? claim_->op->error : none;
  }
  const std::string& address() const {
    static const std::string none;
    return claim_ ? claim_->op->address : none;
  }
  // 0 to 1; 1 once done.
  float progress() const { return IsValid() ? detail::OperationProgress(*claim_->op) : 0.f; }
  std::shared_ptr<T> Result() const { return Succeeded() ? AssetCast<T>(claim_->op->asset) : nullptr; }

  // Runs once the load has ended (at once if it has), in the order added.
  void OnCompleted(std::function<void(const AssetHandle<T>&)> callback) const {
    if (!IsValid() || !callback) return;
    AssetHandle self = *this;
    detail::RunWhenDone(*claim_->op, [self, cb = std::move(callback)] { cb(self); });
  }

  void Release() {
    if (claim_) detail::ReleaseClaim(*claim_);
  }

  // co_await handle: the asset, or AssetLoadError when the load failed or was released.
  struct Awaiter {
    std::shared_ptr<detail::AssetClaim> claim;
    bool await_ready() const { return !claim || claim->released || claim->op->done(); }
    void await_suspend(std::coroutine_handle<> h) const {
      detail::RunWhenDone(*claim->op, [h] { h.resume(); });
    }
    std::shared_ptr<T> await_resume() const {
      if (!claim) throw AssetLoadError("", "the asset handle is empty");
      if (claim->released) throw AssetLoadError(claim->op->address, "the asset handle was released");
      if (claim->op->status != AssetStatus::Succeeded)
        throw AssetLoadError(claim->op->address, claim->op->error);
      return AssetCast<T>(claim->op->asset);
    }
  };
  Awaiter operator co_await() const { return Awaiter{claim_}; }

  // co_await handle.Completion(): waits for the end of the load and never throws.
  struct CompletionAwaiter {
    std::shared_ptr<detail::AssetClaim> claim;
    bool await_ready() const { return !claim || claim->released || claim->op->done(); }
    void await_suspend(std::coroutine_handle<> h) const {
      detail::RunWhenDone(*claim->op, [h] { h.resume(); });
    }
    void await_resume() const {}
  };
  CompletionAwaiter Completion() const { return CompletionAwaiter{claim_}; }

  friend bool operator==(const AssetHandle& a, const AssetHandle& b) { return a.claim_ == b.claim_; }

 private:
  friend class Assets;
  explicit AssetHandle(std::shared_ptr<detail::AssetClaim> claim) : claim_(std::move(claim)) {}
  std::shared_ptr<detail::AssetClaim> claim_;
};

// How the files of one asset type are read, for a type the database does not know itself: the part
// of the engine that owns the type registers it at start-up (render: sprites, atlases, textures).
struct AssetReader {
  std::type_index type = typeid(void);  // the type a load asks for, exactly
  std::string label;                    // its name in errors ("Sprite")
  // Files read whole, by extension (".png"); an address looks for them after ".json", in the order
  // the readers were registered. The first reader of an extension reads it when a load names no type.
  std::vector<std::string> extensions;
  LoadedAsset (*readFile)(const std::string& file, const std::string& address, std::string& error) = nullptr;
  // Reads a JSON file asked for as this type; without it such a file is read as a data asset.
  LoadedAsset (*readJson)(const nlohmann::json& j, const std::string& file, const std::string& address,
                          std::string& error) = nullptr;
  // Tells a JSON file of this type when a load names no type (tried in registration order).
  bool (*recognises)(const nlohmann::json& j) = nullptr;
};

// The content database over the content folder. An address is a file's path below the content root
// without its extension ("sprites/apple", "scenes/Boot"); a tree address not found there is also
// looked for under levels/ (level assets by their prefab address). "asset[name]" is the part `name`
// of an asset made of named parts (a sprite of an atlas); such an asset not found at its address is
// also looked for under sprites/.
//
// Kinds by the type asked for: GameObject = an object tree (.json), loaded as a template in no scene;
// TextAsset = any file's text; a type with a registered reader = what that reader reads (Sprite = a
// .png or a sprite descriptor); Object or Asset = any of these, told apart by the file; any other
// registered type = a data asset {"type": X, "fields": {...}}.
class Assets {
 public:
  // The content root; the default is $PUZZLE_CONTENT, else "content".
  static void SetRoot(std::string dir);
  static const std::string& Root();
  // The file an address resolves to (empty when none exists).
  static std::string FileOf(const std::string& address);
  // Whether an address may be loaded: not empty, and inside the content folder.
  static bool CheckAddress(const std::string& address, std::string& error);

  // Adds (or, for a type that has one, replaces) the reader of an asset type.
  static void RegisterReader(AssetReader reader);

  // Starts (or joins) the load of `address` as T; it completes on a later frame, in the task phase.
  // One load per (type, address) runs at a time; a loaded one is shared until every handle releases it.
  template <typename T>
  static AssetHandle<T> LoadAsync(const std::string& address) {
    return AssetHandle<T>(Begin(AssetRequestTypeOf<T>(), address));
  }

  // Loads now, sharing what is already loaded and still held; null with `error` set on failure.
  template <typename T>
  static std::shared_ptr<T> LoadNow(const std::string& address, std::string& error) {
    return AssetCast<T>(LoadShared(AssetRequestTypeOf<T>(), address, error));
  }

  // Loads from the file, always afresh (no sharing); what the asynchronous loads do on completion.
  static LoadedAsset LoadFresh(const AssetRequestType& type, const std::string& address, std::string& error);
  static LoadedAsset LoadShared(const AssetRequestType& type, const std::string& address, std::string& error);

  // Test seams: frames from a load's start to its completion (default 1), and a failure per address.
  static void SetLatencyFrames(int frames);
  static int latencyFrames();
  static void SetFailure(const std::string& address, std::string message);
  static void ClearFailures();

  // Loads begun (asynchronous requests that were not joined to one already running or held).
  static int requestCount();
  static int requestCount(const std::string& address);

  // Completes the loads that are due; the frame loop calls it in the task phase.
  static void Tick();
  // Drops every load, cache and seam; the root goes back to its default.
  static void Reset();

 private:
  static std::shared_ptr<detail::AssetClaim> Begin(const AssetRequestType& type, const std::string& address);
};

// Resources by path: the files under the content root's resources/ folder, loaded at once and kept
// until UnloadUnusedAssets finds nobody else holding them.
class Resources {
 public:
  template <typename T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return AssetCast<T>(LoadErased(AssetRequestTypeOf<T>(), path));
  }
  static void UnloadUnusedAssets();

 private:
  static LoadedAsset LoadErased(const AssetRequestType& type, const std::string& path);
};

}  // namespace engine
