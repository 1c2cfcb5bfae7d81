#pragma once

#include <memory>
#include <string>

#include "engine/tasks/task.h"
#include "framework/config/firebase_config_provider.h"
#include "framework/config/remote_config.h"
#include "framework/sheets/rsd_asset.h"

namespace framework {

// One row of a configuration sheet.
struct GoogleSheetConfigData {
  std::string Id;
  std::string Value;
};

// The text of one sheet value, parsed at each reading in the current culture.
class GoogleSheetConfigValue : public remote_config::IConfigValue {
 public:
  GoogleSheetConfigValue(std::string key, std::string text) : key_(std::move(key)), text_(std::move(text)) {}

  float Float() const override;
  double Double() const override;
  int Int() const override;
  int64_t Long() const override;
  std::string String() const override { return text_; }
  // "true" or "false" in any case, blanks around allowed.
  bool Boolean() const override;

  const std::string& Key() const { return key_; }

 private:
  [[noreturn]] void Fail(const char* form) const;

  std::string key_;
  std::string text_;
};

// Configuration values kept in a sheet of one sheet data asset (rows of GoogleSheetConfigData),
// refreshed from the sheet server. The asset is initialised by its owner.
class GoogleSheetConfigRepository : public remote_config::IConfig {
 public:
  // The same limit as the remote-config fetch; the asset's request gives up at the same time, so
  // no reply can change the values after a fetch has failed.
  static constexpr double kFetchTimeoutSeconds = FirebaseConfigProvider::kDefaultFetchTimeoutSeconds;
  static_assert(kFetchTimeoutSeconds == RSDAsset::kPullTimeoutSeconds);

  explicit GoogleSheetConfigRepository(std::shared_ptr<RSDAsset> asset);

  // The value of the row with that id. A missing row (warned about by the asset) gives an empty
  // text, which no typed reading takes.
  std::unique_ptr<remote_config::IConfigValue> GetValue(const std::string& paramKey) override;
  // Pulls the sheets and checks every 50 ms until the reply has been handled. An error reply, a
  // reply that cannot be read, or no reply within the time-out (unscaled time) fails with
  // ConfigFetchException and leaves every value as it was.
  engine::Task<> Fetch() override;

  const std::shared_ptr<RSDAsset>& Asset() const { return asset_; }

 private:
  std::shared_ptr<RSDAsset> asset_;
};

// The service face of an IConfig: both operations go to the configuration given at construction.
class SimpleRemoteConfig : public remote_config::IRemoteConfig {
 public:
  // A null configuration throws std::invalid_argument.
  explicit SimpleRemoteConfig(std::shared_ptr<remote_config::IConfig> config);

  std::unique_ptr<remote_config::IConfigValue> GetValue(const std::string& param) override {
    return config_->GetValue(param);
  }
  engine::Task<> Fetch() override { return config_->Fetch(); }

 private:
  std::shared_ptr<remote_config::IConfig> config_;
};

}  // namespace framework
