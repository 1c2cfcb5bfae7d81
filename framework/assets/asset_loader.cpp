/*
 * Names load states and gives the loader its lifetime rules: a factory is required at
 * construction, and destruction releases the cached requests through Dispose.
 */
#include "framework/assets/asset_loader.h"

namespace framework {

const char* ToString(LoadingStatus status) {
  switch (status) {
    case LoadingStatus::None:
      return "None";
    case LoadingStatus::Succeeded:
      return "Succeeded";
    case LoadingStatus::Failed:
      return "Failed";
    case LoadingStatus::Cancel:
      return "Cancel";
    case LoadingStatus::Loading:
      return "Loading";
  }
  return "?";
}

AssetLoader::AssetLoader(std::shared_ptr<IAssetRequestFactory> requestFactory)
    : core_(std::make_shared<Core>()) {
  if (requestFactory == nullptr)
    throw ArgumentException("AssetLoader needs a request factory (requestFactory)");
  core_->requestFactory = std::move(requestFactory);
}

AssetLoader::~AssetLoader() { Dispose(); }

// The factory and the failure listener stay in place, so the loader can be used again.
void AssetLoader::Dispose() { core_->requestCache.Dispose(); }

}  // namespace framework
