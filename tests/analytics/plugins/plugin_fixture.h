/*
 * Gives the plugin tests a shared object, a game context with a message bus, and a tracker that
 * ends in the analytics SDK. Add wires a plugin to these, Publish sends it records over the bus,
 * and ParamsOf and Only turn the logged events into comparable texts.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "analytics/tracking/firebase_tracking_provider.h"
#include "analytics/tracking/reflection_tracker.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "platform/analytics/analytics_sdk.h"
#include "tests/game/fake_game_context.h"

namespace analytics_test {

using Params = std::vector<std::pair<std::string, std::string>>;

// The plugins on one object beside a context with a real bus, logging through the real tracker
// into the analytics SDK stand-in.
class AnalyticsPluginTest : public engine::testing::WorldTest {
 protected:
  // The object and its context must exist before Add is called, since Add uses both.
  void SetUp() override {
    WorldTest::SetUp();
    root = engine::GameObject::Create("Plugins");
    context = root->AddComponent<game_test::FakeGameContext>();
  }

  template <typename P>
  P* Add() {
    P* plugin = root->AddComponent<P>();
    plugin->gameContext = context;
    // Plugins without a tracker setter skip this step at compile time. The others borrow a pointer
    // to the fixture's own tracker.
    if constexpr (requires { plugin->SetTrackerSource(nullptr); })
      plugin->SetTrackerSource([this] { return &tracker; });
    return plugin;
  }

  template <typename T>
  void Publish(const T& record) {
    // The handlers must finish within the call, as no frame is run here to complete them.
    engine::Task<> t = context->bus.PublishAsync(record);
    ASSERT_TRUE(t.IsCompletedSuccessfully());
  }

  static void Run(engine::Task<> t) { ASSERT_TRUE(t.IsCompletedSuccessfully()); }

  // Parameters as texts; numbers in their decimal form, "d:" before a floating-point one.
  static Params ParamsOf(const platform::LoggedEvent& event) {
    Params out;
    for (const platform::Param& p : event.params) {
      std::string text;
      // A variant holds one alternative, so at most one of these branches fills the text. Text "1"
      // and integer 1 come out the same; a double is marked.
      if (auto* s = std::get_if<std::string>(&p.value)) text = *s;
      if (auto* l = std::get_if<long long>(&p.value)) text = std::to_string(*l);
      if (auto* d = std::get_if<double>(&p.value)) text = "d:" + std::to_string(*d);
      out.emplace_back(p.name, text);
    }
    return out;
  }
  static Params Only(const std::string& eventName) {
    const auto events = platform::AnalyticsSdk::EventsNamed(eventName);
    // A non-void function cannot use ASSERT, so a wrong count is reported here and the return
    // below copes with an empty list.
    EXPECT_EQ(events.size(), 1u) << eventName;
    return events.empty() ? Params{} : ParamsOf(events.back());
  }

  analytics::ReflectionTracker tracker{std::make_shared<analytics::FirebaseTrackingProvider>()};
  engine::GameObject* root = nullptr;
  game_test::FakeGameContext* context = nullptr;
};

}  // namespace analytics_test
