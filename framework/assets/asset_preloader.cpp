#include "framework/assets/asset_preloader.h"

namespace framework {

std::string AssetPreloader::LoadingRequest::ToString() const {
  std::string text;
  text += "<b>--- Asset preloading request ---</b>\n";
  text += "<b>Asset Id:</b> " + Id + "\n";
  text += "<b>Asset Type:</b> " + (AssetType != nullptr ? AssetType->name() : std::string()) + "\n";
  text += "<b>Asset Path:</b> " + Path + "\n";
  return text;
}

AssetPreloader::~AssetPreloader() { Clear(); }

void AssetPreloader::Clear() {
  for (auto& [type, inner] : _resourceLookup)
    for (auto& [id, stored] : inner) stored.handle.Release();
  _requests.clear();
  _requestLookup.clear();
  _resourceLookup.clear();
  generation_ += 1;
}

engine::Routine AssetPreloader::_LoadingProcessSynchronous() {
  isDone_ = false;
  progress_ = 0.f;
  int loaded = 0;
  const int generation = generation_;
  // Requests made while this runs wait for the next process instead of being dropped with these.
  const std::vector<LoadingRequest> pending = _requests;
  const int total = static_cast<int>(pending.size());

  for (const LoadingRequest& request : pending) {
    engine::AssetHandle<engine::Object> handle = engine::Assets::LoadAsync<engine::Object>(request.Path);
    while (!handle.IsDone() && handle.IsValid()) co_yield nullptr;
    if (generation != generation_) {
      // Cleared by the next scene change: this scene's assets are no longer wanted.
      handle.Release();
      isDone_ = true;
      co_return;
    }
    std::shared_ptr<engine::Object> asset = handle.Result();
    // An asset of another kind than the one asked for would only fail later, when taken.
    if (asset != nullptr && request.AssetType->IsInstance(asset.get())) {
      InnerMap(request.AssetType->cppType())[request.Id] = Stored{std::move(asset), handle};
    } else {
      handle.Release();
      engine::Log::Error("Asset preloading failed. Please ensure resource path is correct " +
                         request.ToString());
    }
    loaded += 1;
    progress_ = static_cast<float>(loaded) / static_cast<float>(total);
    co_yield nullptr;
  }

  if (generation == generation_)
    _requests.erase(_requests.begin(), _requests.begin() + std::min<std::ptrdiff_t>(total, _requests.size()));
  isDone_ = true;
}

engine::Routine AssetPreloader::StartLoadingProcessParallel() {
  engine::CoroutineHandle process = engine::Timing::RunCoroutine(_LoadingProcessSynchronous());
  while (process.IsRunning()) co_yield nullptr;
}

}  // namespace framework
