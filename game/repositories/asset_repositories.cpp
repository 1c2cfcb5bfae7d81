/*
 * Fetches sprites and skeleton text assets by address through asset loaders that the repositories
 * share ownership of. SpriteLoader builds its own loader from the request factory and asks an
 * atlas repository for the currency icon.
 */
#include "game/repositories/asset_repositories.h"

#include <utility>

namespace game {

AtlasSpriteRepository::AtlasSpriteRepository(std::string atlasAddress,
                                             std::shared_ptr<framework::IAssetLoader> assetLoader)
    : atlasAddress_(std::move(atlasAddress)), assetLoader_(std::move(assetLoader)) {}

engine::Task<std::shared_ptr<engine::Sprite>> AtlasSpriteRepository::Get(std::string spriteAddress) {
  // Held across the wait: disposing the repository meanwhile does not free the loader under it.
  std::shared_ptr<framework::IAssetLoader> loader = assetLoader_;
  // A repository without a loader yields null instead of failing, so callers must check the
  // result.
  if (!loader) co_return nullptr;
  std::string address = SpriteAddress(atlasAddress_, spriteAddress);
  co_return co_await loader->LoadAsync<engine::Sprite>(std::move(address));
}

// Disposes the loader but keeps the pointer, so anyone else sharing that loader is affected too.
void AtlasSpriteRepository::Dispose() {
  if (assetLoader_) assetLoader_->Dispose();
}

// The address is taken by value so that the coroutine owns it however long the caller's string
// lives.
engine::Task<std::shared_ptr<engine::TextAsset>> SpineRepository::GetSkeletonData(std::string address) {
  std::shared_ptr<framework::IAssetLoader> loader = assetLoader_;
  if (!loader) co_return nullptr;
  co_return co_await loader->LoadAsync<engine::TextAsset>(std::move(address));
}

void SpineRepository::Release() {
  if (assetLoader_) assetLoader_->Dispose();
}

SpriteLoader::SpriteLoader(std::shared_ptr<framework::IAssetRequestFactory> assetRequestFactory)
    : currencyIconRepository_(std::make_shared<AtlasSpriteRepository>(
          kCurrencyAtlas, std::make_shared<framework::AssetLoader>(std::move(assetRequestFactory)))) {}

engine::Task<std::shared_ptr<engine::Sprite>> SpriteLoader::GetCurrencyIcon(CurrencyType) {
  return currencyIconRepository_->Get(kCurrencyIcon);
}

}  // namespace game
