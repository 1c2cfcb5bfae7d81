#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/content/assets.h"
#include "engine/core/type_info.h"
#include "engine/events/event.h"
#include "engine/log/log.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "engine/tasks/tasks.h"
#include "framework/events/disposable.h"
#include "framework/events/exceptions.h"

namespace framework {

enum class LoadingStatus : int { None = -1, Succeeded = 0, Failed = 1, Cancel = 2, Loading = 3 };

const char* ToString(LoadingStatus status);

template <typename TAsset>
struct LoadResult {
  LoadResult() = default;
  LoadResult(std::shared_ptr<TAsset> asset, LoadingStatus loadingStatus, std::string errorMessage)
      : Asset(std::move(asset)), Status(loadingStatus), ErrorMessage(std::move(errorMessage)) {}

  std::shared_ptr<TAsset> Asset;
  LoadingStatus Status = LoadingStatus::None;
  std::string ErrorMessage;
};

struct LoadError {
  std::string Address;
  std::string Message;
};

// Receives progress values.
template <typename T>
class IProgress {
 public:
  virtual ~IProgress() = default;
  virtual void Report(T value) = 0;
};

template <typename TAsset>
class IAssetRequest : public IDisposable {
 public:
  using Listener = std::function<void(const LoadResult<TAsset>&)>;

  virtual const std::string& Address() const = 0;
  virtual std::shared_ptr<TAsset> Result() const = 0;
  virtual LoadingStatus Status() const = 0;
  // OnReturningResult: raised once with the result when the load ends.
  virtual engine::ListenerToken AddOnReturningResult(Listener listener) = 0;
  virtual bool RemoveOnReturningResult(engine::ListenerToken token) = 0;
  virtual engine::Task<LoadResult<TAsset>> LoadAsync(engine::CancellationToken cancellationToken) = 0;
};

class AssetLoader;

// A request made by a factory, with the asset type it was made for, so a factory that answers
// with the wrong type is caught instead of being cast blindly.
struct ErasedAssetRequest {
  std::type_index assetType = typeid(void);
  std::shared_ptr<void> request;

  template <typename TAsset>
  static ErasedAssetRequest Of(std::shared_ptr<IAssetRequest<TAsset>> request) {
    return ErasedAssetRequest{typeid(TAsset), std::move(request)};
  }
};

// The asset type of a load, carried through the virtual calls of factories and loaders, which
// cannot be templates themselves.
struct AssetRequestKind {
  std::type_index assetType = typeid(void);
  std::string label;
  ErasedAssetRequest (*makeAddressable)(const std::string& address) = nullptr;
  engine::Task<std::shared_ptr<void>> (*loadWith)(AssetLoader& loader, std::string address,
                                                  engine::CancellationToken token) = nullptr;

  template <typename TAsset>
  static const AssetRequestKind& Of();
};

class IAssetRequestFactory {
 public:
  virtual ~IAssetRequestFactory() = default;

  template <typename TAsset>
  std::shared_ptr<IAssetRequest<TAsset>> CreateRequest(const std::string& address) {
    const AssetRequestKind& kind = AssetRequestKind::Of<TAsset>();
    ErasedAssetRequest made = MakeRequest(kind, address);
    if (made.request == nullptr)
      throw ArgumentException("The asset request factory made no request for \"" + address + "\" as " +
                              kind.label);
    if (made.assetType != kind.assetType)
      throw InvalidCastException("The asset request factory made a request of another asset type for \"" +
                                 address + "\", not " + kind.label);
    return std::static_pointer_cast<IAssetRequest<TAsset>>(made.request);
  }

 protected:
  // A new request for an asset of kind.assetType at the address (build it with ErasedAssetRequest::Of).
  virtual ErasedAssetRequest MakeRequest(const AssetRequestKind& kind, const std::string& address) = 0;
};

// Loads assets by address; a failed or cancelled load gives no asset.
class IAssetLoader : public IDisposable {
 public:
  template <typename TAsset>
  engine::Task<std::shared_ptr<TAsset>> LoadAsync(std::string address,
                                                  engine::CancellationToken cancellationToken = {});

 protected:
  // Loads an asset of kind.assetType; what it gives must be an asset of that type (or null).
  virtual engine::Task<std::shared_ptr<void>> LoadAny(const AssetRequestKind& kind, std::string address,
                                                      engine::CancellationToken cancellationToken) = 0;
};

// Requests of one asset type by address.
class RequestTypeCache : public IDisposable {
 public:
  void Dispose() override = 0;
};

template <typename TAsset>
class RequestTypeCacheOf final : public RequestTypeCache {
 public:
  RequestTypeCacheOf() { requests.reserve(5); }

  void Dispose() override {
    // Moved out first: a request's disposal must not see a half-emptied map.
    auto all = std::move(requests);
    requests.clear();
    for (auto& [address, request] : all)
      if (request) request->Dispose();
  }

  std::unordered_map<std::string, std::shared_ptr<IAssetRequest<TAsset>>> requests;
};

class RequestCache : public IDisposable {
 public:
  RequestCache() { caches.reserve(5); }
  RequestCache(const RequestCache&) = delete;
  RequestCache& operator=(const RequestCache&) = delete;

  template <typename TAsset>
  void Cache(std::shared_ptr<IAssetRequest<TAsset>> request) {
    auto& requests = TypeCache<TAsset>(true)->requests;
    const std::string address = request->Address();
    if (requests.count(address) != 0)
      throw ArgumentException("An item with the same key has already been added. Key: " + address);
    requests.emplace(address, std::move(request));
  }

  template <typename TAsset>
  std::shared_ptr<IAssetRequest<TAsset>> Get(const std::string& address) const {
    auto* cache = TypeCache<TAsset>();
    if (cache == nullptr) return nullptr;
    auto it = cache->requests.find(address);
    return it == cache->requests.end() ? nullptr : it->second;
  }

  template <typename TAsset>
  bool HasCache(const std::string& address) const {
    auto* cache = TypeCache<TAsset>();
    return cache != nullptr && cache->requests.count(address) != 0;
  }

  template <typename TAsset>
  void Remove(const std::string& address) {
    if (auto* cache = TypeCache<TAsset>()) cache->requests.erase(address);
  }

  // Disposes every request of every type, then forgets the types.
  void Dispose() override {
    auto all = std::move(caches);
    caches.clear();
    for (auto& [type, cache] : all) cache->Dispose();
  }

  std::unordered_map<std::type_index, std::unique_ptr<RequestTypeCache>> caches;

 private:
  template <typename TAsset>
  RequestTypeCacheOf<TAsset>* TypeCache(bool create = false) const {
    auto it = caches.find(typeid(TAsset));
    if (it != caches.end()) return static_cast<RequestTypeCacheOf<TAsset>*>(it->second.get());
    if (!create) return nullptr;
    auto made = std::make_unique<RequestTypeCacheOf<TAsset>>();
    auto* raw = made.get();
    const_cast<RequestCache*>(this)->caches.emplace(typeid(TAsset), std::move(made));
    return raw;
  }
};

// One load of the content database, awaited with a token. The handle is released on disposal and
// as soon as the load fails or is cancelled, so nothing stays claimed by a request nobody holds.
template <typename TAsset>
class AddressableAssetRequest final : public IAssetRequest<TAsset>,
                                      public IProgress<float>,
                                      public std::enable_shared_from_this<AddressableAssetRequest<TAsset>> {
 public:
  explicit AddressableAssetRequest(std::string address) : address_(std::move(address)) {}
  AddressableAssetRequest(const AddressableAssetRequest&) = delete;
  AddressableAssetRequest& operator=(const AddressableAssetRequest&) = delete;
  ~AddressableAssetRequest() override { loadingHandle.Release(); }

  const std::string& Address() const override { return address_; }
  std::shared_ptr<TAsset> Result() const override { return result_; }
  LoadingStatus Status() const override { return status_; }
  float Progress() const { return progress_; }

  engine::ListenerToken AddOnReturningResult(typename IAssetRequest<TAsset>::Listener listener) override {
    return OnReturningResult.Add(std::move(listener));
  }
  bool RemoveOnReturningResult(engine::ListenerToken token) override {
    return OnReturningResult.Remove(token);
  }

  // A request loads once: a second call shares the first call's outcome.
  engine::Task<LoadResult<TAsset>> LoadAsync(engine::CancellationToken cancellationToken) override {
    if (!loading_) loading_ = Run(this, this->weak_from_this().lock(), std::move(cancellationToken));
    return *loading_;
  }

  void Dispose() override {
    loadingHandle.Release();
    result_ = nullptr;
    OnReturningResult.Clear();
  }

  void Report(float value) override { progress_ = value; }

  engine::Event<const LoadResult<TAsset>&> OnReturningResult;
  engine::AssetHandle<TAsset> loadingHandle;

 private:
  // `keep` holds the request while its load runs, when it is owned by a shared pointer.
  static engine::Task<LoadResult<TAsset>> Run(AddressableAssetRequest* self, std::shared_ptr<void> keep,
                                              engine::CancellationToken token) {
    (void)keep;
    self->status_ = LoadingStatus::Loading;
    self->loadingHandle = engine::Assets::LoadAsync<TAsset>(self->address_);
    engine::AssetHandle<TAsset> handle = self->loadingHandle;
    bool cancelled = false;
    std::string cancelMessage;
    if (!handle.IsDone()) {
      // The wait is built outside the co_await: g++ 12 mishandles class temporaries in its operand.
      const engine::AssetHandle<TAsset>* h = &handle;
      engine::Task<> ended = engine::Tasks::WaitUntil([h] { return !h->IsValid() || h->IsDone(); }, token);
      try {
        co_await ended;
      } catch (const engine::OperationCanceledException& e) {
        cancelled = true;
        cancelMessage = e.what();
      }
    }
    LoadResult<TAsset> result;
    if (cancelled) {
      self->status_ = LoadingStatus::Cancel;
      result = LoadResult<TAsset>(nullptr, LoadingStatus::Cancel, cancelMessage);
      handle.Release();
    } else if (handle.Succeeded()) {
      self->status_ = LoadingStatus::Succeeded;
      self->result_ = handle.Result();
      result = LoadResult<TAsset>(self->result_, LoadingStatus::Succeeded, "");
    } else {
      self->status_ = LoadingStatus::Failed;
      std::string message = handle.IsValid() ? handle.error() : std::string("the load was released");
      result = LoadResult<TAsset>(nullptr, LoadingStatus::Failed, std::move(message));
      handle.Release();
    }
    self->OnReturningResult.Invoke(result);
    co_return result;
  }

  std::string address_;
  std::shared_ptr<TAsset> result_;
  float progress_ = 0.f;
  LoadingStatus status_ = LoadingStatus::None;
  std::optional<engine::Task<LoadResult<TAsset>>> loading_;
};

class AddressableRequestFactory final : public IAssetRequestFactory {
 protected:
  ErasedAssetRequest MakeRequest(const AssetRequestKind& kind, const std::string& address) override {
    return kind.makeAddressable(address);
  }
};

// A waiter on a request that is already in the cache.
template <typename TAsset>
class CachedAssetRequest final : public IAssetRequest<TAsset> {
 public:
  CachedAssetRequest(std::string address, std::shared_ptr<IAssetRequest<TAsset>> cachedRequest)
      : address_(std::move(address)),
        result_(cachedRequest->Result()),
        cachedRequest_(std::move(cachedRequest)),
        heard_(std::make_shared<Heard>()) {
    heardToken_ = cachedRequest_->AddOnReturningResult([heard = heard_](const LoadResult<TAsset>& r) {
      heard->loadedResult = r;
      heard->hasResult = true;
    });
  }
  CachedAssetRequest(const CachedAssetRequest&) = delete;
  CachedAssetRequest& operator=(const CachedAssetRequest&) = delete;
  // Unhooks from the shared request: waiters are made per call, and a loaded request would
  // otherwise collect one dead handler for every later call.
  ~CachedAssetRequest() override { cachedRequest_->RemoveOnReturningResult(heardToken_); }

  const std::string& Address() const override { return address_; }
  std::shared_ptr<TAsset> Result() const override { return result_; }
  LoadingStatus Status() const override { return cachedRequest_->Status(); }
  const LoadResult<TAsset>& loadedResult() const { return heard_->loadedResult; }
  bool hasResult() const { return heard_->hasResult; }

  engine::ListenerToken AddOnReturningResult(typename IAssetRequest<TAsset>::Listener listener) override {
    return OnReturningResult.Add(std::move(listener));
  }
  bool RemoveOnReturningResult(engine::ListenerToken token) override {
    return OnReturningResult.Remove(token);
  }

  engine::Task<LoadResult<TAsset>> LoadAsync(engine::CancellationToken cancellationToken) override {
    return Wait(result_, cachedRequest_, heard_, std::move(cancellationToken));
  }

  // Disposes the shared request (releasing the load for every holder).
  void Dispose() override {
    cachedRequest_->Dispose();
    result_ = nullptr;
    OnReturningResult.Clear();
  }

  engine::Event<const LoadResult<TAsset>&> OnReturningResult;

 private:
  struct Heard {
    LoadResult<TAsset> loadedResult;
    bool hasResult = false;
  };

  // Touches nothing of the waiter itself, only what it shares, so it may outlive the waiter.
  static engine::Task<LoadResult<TAsset>> Wait(std::shared_ptr<TAsset> copied,
                                               std::shared_ptr<IAssetRequest<TAsset>> shared,
                                               std::shared_ptr<Heard> heard,
                                               engine::CancellationToken token) {
    LoadResult<TAsset> result;
    const LoadingStatus status = shared->Status();
    if (status == LoadingStatus::Succeeded) {
      result = LoadResult<TAsset>(copied, LoadingStatus::Succeeded, "");
    } else if (status == LoadingStatus::Loading) {
      Heard* h = heard.get();
      IAssetRequest<TAsset>* s = shared.get();
      // A shared load that ends without reporting (it was disposed) must not leave waiters hanging.
      if (!h->hasResult) {
        engine::Task<> heardOrEnded = engine::Tasks::WaitUntil(
            [h, s] { return h->hasResult || s->Status() != LoadingStatus::Loading; }, token);
        co_await heardOrEnded;
      }
      if (h->hasResult) {
        result = h->loadedResult;
      } else {
        const LoadingStatus ended = s->Status();
        result =
            LoadResult<TAsset>(ended == LoadingStatus::Succeeded ? s->Result() : nullptr, ended,
                               ended == LoadingStatus::Succeeded ? "" : "the shared load ended unreported");
      }
    } else {
      result = heard->loadedResult;
    }
    co_return result;
  }

  std::string address_;
  std::shared_ptr<TAsset> result_;
  std::shared_ptr<IAssetRequest<TAsset>> cachedRequest_;
  std::shared_ptr<Heard> heard_;
  engine::ListenerToken heardToken_;
};

// Loads assets through requests of its factory and shares them: while a (type, address) is
// loading or once it has loaded, every further call waits for or at once receives the same
// result. A failed or cancelled load is dropped, so the next call tries afresh.
class AssetLoader final : public IAssetLoader {
 public:
  explicit AssetLoader(std::shared_ptr<IAssetRequestFactory> requestFactory);
  AssetLoader(const AssetLoader&) = delete;
  AssetLoader& operator=(const AssetLoader&) = delete;
  // Releases the cached loads as Dispose does: nothing else could reach them afterwards.
  ~AssetLoader() override;

  // The asset, or null when the load failed or was cancelled; a cancelled wait on another
  // caller's load fails with the cancellation.
  template <typename TAsset>
  engine::Task<std::shared_ptr<TAsset>> LoadAsync(std::string address,
                                                  engine::CancellationToken cancellationToken = {}) {
    return Load<TAsset>(core_, std::move(address), std::move(cancellationToken));
  }

  // Releases every cached load; later loads start afresh.
  void Dispose() override;

  // Hears each failed or cancelled load (address and message).
  void SetOnLoadFailed(std::function<void(const LoadError&)> onLoadFailed) {
    core_->OnLoadFailed = std::move(onLoadFailed);
  }
  RequestCache& requestCache() { return core_->requestCache; }
  IAssetRequestFactory& requestFactory() { return *core_->requestFactory; }

 protected:
  engine::Task<std::shared_ptr<void>> LoadAny(const AssetRequestKind& kind, std::string address,
                                              engine::CancellationToken cancellationToken) override {
    return kind.loadWith(*this, std::move(address), std::move(cancellationToken));
  }

 private:
  // Shared with running loads, so a load that outlives the loader finishes safely.
  struct Core {
    std::shared_ptr<IAssetRequestFactory> requestFactory;
    RequestCache requestCache;
    std::function<void(const LoadError&)> OnLoadFailed;
  };

  template <typename TAsset>
  static std::shared_ptr<IAssetRequest<TAsset>> GetRequest(Core& core, const std::string& address) {
    if (auto cached = core.requestCache.Get<TAsset>(address))
      return std::make_shared<CachedAssetRequest<TAsset>>(address, std::move(cached));
    auto request = core.requestFactory->CreateRequest<TAsset>(address);
    core.requestCache.Cache<TAsset>(request);
    return request;
  }

  template <typename TAsset>
  static engine::Task<std::shared_ptr<TAsset>> Load(std::shared_ptr<Core> core, std::string address,
                                                    engine::CancellationToken token) {
    std::shared_ptr<IAssetRequest<TAsset>> request = GetRequest<TAsset>(*core, address);
    LoadResult<TAsset> result = co_await request->LoadAsync(token);
    if (result.Status == LoadingStatus::Failed || result.Status == LoadingStatus::Cancel) {
      if (core->OnLoadFailed) {
        try {
          core->OnLoadFailed(LoadError{address, result.ErrorMessage});
        } catch (const std::exception& e) {
          // The entry must still go, or every later call would wait on a dead request.
          engine::Log::Exception(std::string("An asset load-failure listener threw: ") + e.what());
        }
      }
      core->requestCache.Remove<TAsset>(address);
    }
    co_return result.Asset;
  }

  std::shared_ptr<Core> core_;
};

namespace detail {

template <typename TAsset>
ErasedAssetRequest MakeAddressableRequest(const std::string& address) {
  return ErasedAssetRequest::Of<TAsset>(std::make_shared<AddressableAssetRequest<TAsset>>(address));
}

template <typename TAsset>
engine::Task<std::shared_ptr<void>> LoadWith(AssetLoader& loader, std::string address,
                                             engine::CancellationToken token) {
  std::shared_ptr<TAsset> asset = co_await loader.LoadAsync<TAsset>(std::move(address), std::move(token));
  co_return std::static_pointer_cast<void>(std::move(asset));
}

}  // namespace detail

template <typename TAsset>
const AssetRequestKind& AssetRequestKind::Of() {
  static const AssetRequestKind kind{typeid(TAsset), engine::TypeOf<TAsset>().fullName(),
                                     &detail::MakeAddressableRequest<TAsset>, &detail::LoadWith<TAsset>};
  return kind;
}

template <typename TAsset>
engine::Task<std::shared_ptr<TAsset>> IAssetLoader::LoadAsync(std::string address,
                                                              engine::CancellationToken cancellationToken) {
  std::shared_ptr<void> asset =
      co_await LoadAny(AssetRequestKind::Of<TAsset>(), std::move(address), std::move(cancellationToken));
  co_return std::static_pointer_cast<TAsset>(std::move(asset));
}

}  // namespace framework
