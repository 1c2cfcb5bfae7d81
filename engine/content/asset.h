#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/object.h"

namespace engine {

// Base of objects loaded from content that are not scene objects: sprites, texts, data assets.
// Assets are shared by their holders; Adopt gives a freshly made one its shared identity, so Ref<T>
// and SharedFromThis work on it like on scene objects.
class Asset : public Object {
 public:
  const std::string& name() const override { return name_; }
  void SetName(std::string name) override { name_ = std::move(name); }

  // The content address it was loaded from (empty for assets made in code).
  const std::string& address() const { return address_; }
  void SetAddress(std::string address) { address_ = std::move(address); }

  static void Adopt(const std::shared_ptr<Asset>& asset, const TypeInfo* type = nullptr) {
    asset->SetSelf(asset);
    if (type != nullptr) asset->SetTypeInfo(type);
  }

  // The part named `name` of an asset made of named parts (a sprite of an atlas), which content
  // addresses as "asset[name]"; null with `error` set when there is no such part.
  virtual std::shared_ptr<Asset> FindPart(const std::string& name, std::string& error) const;

 private:
  std::string name_;
  std::string address_;
};

// The text of a content file, taken as it is.
class TextAsset : public Asset {
 public:
  std::string text;
};

// An asset of any kind as the content database holds it: scene objects, trees and assets as
// objects; plain records as values with their registered type.
struct LoadedAsset {
  std::shared_ptr<Object> object;
  std::shared_ptr<void> value;
  const TypeInfo* type = nullptr;

  explicit operator bool() const { return object != nullptr || value != nullptr; }

  static LoadedAsset Of(std::shared_ptr<Object> o) {
    LoadedAsset a;
    a.type = o ? &o->GetType() : nullptr;
    a.object = std::move(o);
    return a;
  }
};

// A content field naming an asset by address ({"asset": "sprites/apple"}); holds it loaded.
template <typename T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::string address, std::shared_ptr<T> asset)
      : address_(std::move(address)), asset_(std::move(asset)) {}

  const std::string& address() const { return address_; }
  T* get() const { return asset_.get(); }
  const std::shared_ptr<T>& shared() const { return asset_; }
  T* operator->() const { return asset_.get(); }
  T& operator*() const { return *asset_; }
  explicit operator bool() const { return asset_ != nullptr; }
  void Reset() {
    address_.clear();
    asset_.reset();
  }

 private:
  std::string address_;
  std::shared_ptr<T> asset_;
};

}  // namespace engine
