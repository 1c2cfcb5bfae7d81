#pragma once

#include <memory>
#include <string>

#include "engine/content/assets.h"
#include "engine/render/sprite.h"
#include "engine/tasks/task.h"
#include "framework/assets/asset_loader.h"
#include "framework/events/disposable.h"
#include "game/currency/currency.h"

namespace game {

class ISpriteRepository : public framework::IDisposable {
 public:
  virtual engine::Task<std::shared_ptr<engine::Sprite>> Get(std::string spriteAddress) = 0;
};

// Sprites of one atlas, loaded by the sub-asset address "atlas[sprite]".
class AtlasSpriteRepository : public ISpriteRepository {
 public:
  AtlasSpriteRepository(std::string atlasAddress, std::shared_ptr<framework::IAssetLoader> assetLoader);

  static std::string SpriteAddress(const std::string& atlasAddress, const std::string& spriteAddress) {
    return atlasAddress + "[" + spriteAddress + "]";
  }

  // Null when the loader reports no sprite there (it logs why).
  engine::Task<std::shared_ptr<engine::Sprite>> Get(std::string spriteAddress) override;
  // Disposes the loader when it has one.
  void Dispose() override;

 private:
  std::string atlasAddress_;
  std::shared_ptr<framework::IAssetLoader> assetLoader_;
};

class ISpineRepository {
 public:
  virtual ~ISpineRepository() = default;
  // The skeleton JSON asset at the address.
  virtual engine::Task<std::shared_ptr<engine::TextAsset>> GetSkeletonData(std::string address) = 0;
  virtual void Release() = 0;
};

class SpineRepository : public ISpineRepository {
 public:
  explicit SpineRepository(std::shared_ptr<framework::IAssetLoader> assetLoader)
      : assetLoader_(std::move(assetLoader)) {}

  engine::Task<std::shared_ptr<engine::TextAsset>> GetSkeletonData(std::string address) override;
  void Release() override;

 private:
  std::shared_ptr<framework::IAssetLoader> assetLoader_;
};

// The currency icons: every currency shows "Icon_Brain" of the atlas "SA_CurrencyIcon".
class SpriteLoader {
 public:
  static constexpr const char* kCurrencyAtlas = "SA_CurrencyIcon";
  static constexpr const char* kCurrencyIcon = "Icon_Brain";

  explicit SpriteLoader(std::shared_ptr<framework::IAssetRequestFactory> assetRequestFactory);

  engine::Task<std::shared_ptr<engine::Sprite>> GetCurrencyIcon(CurrencyType currencyType);

  ISpriteRepository* currencyIconRepository() const { return currencyIconRepository_.get(); }
  ISpriteRepository* worldRepository() const { return worldRepository_.get(); }  // never set

 private:
  std::shared_ptr<ISpriteRepository> currencyIconRepository_;
  std::shared_ptr<ISpriteRepository> worldRepository_;
};

}  // namespace game
