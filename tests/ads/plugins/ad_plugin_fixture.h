#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "framework/plugins/plugin.h"
#include "game/context/boot_services.h"
#include "game/context/game_context.h"
#include "game/context/game_session.h"
#include "platform/remote_config/remote_config_sdk.h"
#include "tests/screens/screen_fixture.h"

namespace ads_test {

// The game's context, with the initialised flag in the test's hands.
class TestGameContext final : public game::GameContext {
 public:
  using framework::BaseContext::SetIsInitialized;
};

// The ad plugins on one object beside a bare game context (its bus, player data, currencies and
// configuration) over the recording ad facade and offline-ads service.
class AdPluginTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    previousOffline_ = game::BootServices::SetOfflineAds(offline);
    root = engine::GameObject::Create("Plugins");
  }
  void TearDown() override {
    game::BootServices::SetOfflineAds(previousOffline_);
    WorldTest::TearDown();
  }

  // The context (one per test: the context is a singleton), its configuration fetched afresh with
  // the remote values the test gave the server first.
  void MakeContext(const nlohmann::json& remote = nlohmann::json::object()) {
    platform::RemoteConfigSdk::SetServerValues(remote);
    if (context == nullptr) {
      context = engine::GameObject::Create("GameContext")->AddComponent<TestGameContext>();
      context->InitGameData();
      context->InitEventBus();
      context->InitCurrencies();
      context->SetAds(ads);
    }
    config_ = context->InitConfigService();
    ASSERT_TRUE(StepUntil([this] { return config_.IsCompleted(); }, 60 * 10));
  }
  void SetSessionCount(int count) {
    dynamic_cast<game::GameSession&>(*context->GameSession()).SetSessionCount(count);
  }

  template <typename P>
  P* Add() {
    P* plugin = root->AddComponent<P>();
    plugin->gameContext = context;
    return plugin;
  }
  static void Run(engine::Task<> t) { ASSERT_TRUE(t.IsCompletedSuccessfully()); }
  static void Install(framework::IPlugin& plugin) {
    Run(plugin.Install());
    Run(plugin.Begin());
  }
  static void Uninstall(framework::IPlugin& plugin) {
    Run(plugin.End());
    Run(plugin.Uninstall());
  }
  template <typename T>
  void Publish(const T& record) {
    context->EventPublisher()->PublishAsync(record).Forget();
  }

  std::shared_ptr<screens_test::RecordingAds> ads = std::make_shared<screens_test::RecordingAds>();
  std::shared_ptr<screens_test::RecordingOfflineAds> offline =
      std::make_shared<screens_test::RecordingOfflineAds>();
  engine::GameObject* root = nullptr;
  TestGameContext* context = nullptr;

 private:
  std::shared_ptr<game::IOfflineAds> previousOffline_;
  engine::Task<> config_;
};

}  // namespace ads_test
