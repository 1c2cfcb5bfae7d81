/*
 * Checks that a tracker turns typed records into SDK events by walking their declared fields, and
 * that it sends them in declaration order. Compile-time checks fix which records the tracker
 * accepts at all. A table test then sends each listed record with its text fields filled in, and a
 * second test reads the SDK's output file to see the final text of each kind of value. The
 * remaining tests cover a provider that is not ready and the tracker that the game itself creates.
 * The fixture's tracker uses the Firebase provider, whose events end up both in memory and in the
 * file.
 */
#include "analytics/tracking/reflection_tracker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "analytics/tracking/event_records.h"
#include "analytics/tracking/firebase_tracking_provider.h"
#include "engine/testing/world_test.h"
#include "platform/analytics/analytics_sdk.h"

namespace analytics_test {
namespace {

using namespace analytics;
using platform::AnalyticsSdk;
using Json = nlohmann::ordered_json;
using Params = std::vector<std::pair<std::string, std::string>>;

// What the tracker's operations accept decides, at compile time, which records reach it.
template <typename R>
concept Loggable = requires(IAnalyticTracker& tracker, const R& record) {
  tracker.LogEvent(record);
};
// Separate from Loggable because events and user properties take different paths, and a record
// meant for one must not compile with the other.
template <typename R>
concept SettableProperty = requires(IAnalyticTracker& tracker, const R& record) {
  tracker.SetUserProperties(record);
};

// An overload that became too generous would break the build here, before any test runs. The last
// line keeps a record with an ordinary field, ShopItemClicked, out of LogEvent as well.
static_assert(!Loggable<ML_EVENT> && !SettableProperty<ML_EVENT>);
static_assert(!Loggable<ML_EVENT_TYPE> && !SettableProperty<ML_EVENT_TYPE>);
static_assert(Loggable<Feature_RATE> && !SettableProperty<Feature_RATE>);
static_assert(SettableProperty<USER_PROPERTIES> && !Loggable<USER_PROPERTIES>);
static_assert(!Loggable<ShopItemClicked>);

class ReflectionTrackerTest : public engine::testing::WorldTest {
 protected:
  ReflectionTracker tracker{std::make_shared<FirebaseTrackingProvider>()};

  // The lines the SDK stand-in appended to its file in the data directory.
  static std::vector<Json> FileLines() {
    std::vector<Json> lines;
    // If the file does not exist, the read loop ends at once and the result is empty, which the
    // test for an unready provider relies on. A line that is not JSON throws.
    std::ifstream in(AnalyticsSdk::FilePath());
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
  }
  static Params ParamsOf(const Json& line) {
    Params out;
    // The ordered JSON type keeps the parameters in file order; the plain one would sort them by
    // name and hide a wrong order.
    for (const auto& [name, value] : line["params"].items()) out.emplace_back(name, value.get<std::string>());
    return out;
  }
  static Params ParamsOf(const platform::LoggedEvent& event) {
    Params out;
    // std::get throws if a parameter is not text, so this also checks that the tracker converts
    // numbers and enumerations before sending them.
    for (const platform::Param& p : event.params) out.emplace_back(p.name, std::get<std::string>(p.value));
    return out;
  }
};

// Every record of the vocabulary, with its event name and parameters in order. Each text field is
// filled with its own name, so that each must come out in its place; the others are at their defaults.
TEST_F(ReflectionTrackerTest, EveryRecordSendsItsEventNameAndParametersInOrder) {
  // One row of the table. The record's type is hidden behind the log function, so records of
  // unrelated types can share one list.
  struct Case {
    const engine::TypeInfo& type;
    std::function<void(IAnalyticTracker&, const std::function<void(const engine::TypeInfo&, void*)>&)> log;
    std::string event;
    // After eventName: a text field (filled with its own name), or "name=value" for the others.
    std::vector<std::string> params;
  };
  // Keeps the record by value and calls LogEvent with its real type, which a type-erased pointer
  // could not do. The lambda is mutable because fill writes into the captured copy before it is
  // sent.
  auto make = [](auto record) {
    return [record](IAnalyticTracker& t,
                    const std::function<void(const engine::TypeInfo&, void*)>& fill) mutable {
      fill(engine::TypeOf<decltype(record)>(), &record);
      t.LogEvent(record);
    };
  };
  // Two event names occur twice with different records. FeatureLevelEnd has numeric fields that
  // show 0 and five separate action chunks, while Feature_LEVEL_END has text fields and a single
  // action_seq. FeatureAdsImpression likewise has a numeric value where Feature_AD_IMPRESSION has
  // text.
  const std::vector<Case> cases = {
      {engine::TypeOf<Feature_LEVEL_START>(),
       make(Feature_LEVEL_START{}),
       "level_start",
       {"level", "play_type", "play_index", "lose_index", "total_duration_start", "mode"}},
      {engine::TypeOf<FeatureLevelEnd>(),
       make(FeatureLevelEnd{}),
       "level_end",
       {"level=0", "mode", "play_index=0", "lose_index=0", "total_duration_start=0", "total_duration_end=0",
        "play_duration=0", "remain_duration=0", "total_items=0", "cleared_items", "action_seq_1",
        "action_seq_2", "action_seq_3", "action_seq_4", "action_seq_5", "result", "lose_by"}},
      {engine::TypeOf<Feature_AD_REQUEST>(),
       make(Feature_AD_REQUEST{}),
       "ad_request",
       {"ad_format", "ad_platform", "ad_network", "placement", "is_load", "load_time"}},
      {engine::TypeOf<Feature_AD_COMPLETE>(),
       make(Feature_AD_COMPLETE{}),
       "ad_complete",
       {"ad_format", "ad_platform", "ad_network", "end_type", "ad_duration", "placement"}},
      {engine::TypeOf<FeatureAdsImpression>(),
       make(FeatureAdsImpression{}),
       "ad_impression",
       {"ad_format", "ad_platform", "ad_network", "placement", "is_show", "value=0"}},
      {engine::TypeOf<Feature_AD_IMPRESSION>(),
       make(Feature_AD_IMPRESSION{}),
       "ad_impression",
       {"ad_format", "ad_platform", "ad_network", "placement", "is_show", "value"}},
      {engine::TypeOf<Feature_LEVEL_END>(),
       make(Feature_LEVEL_END{}),
       "level_end",
       {"level", "mode", "play_index", "lose_index", "total_duration_start", "total_duration_end",
        "play_duration", "remain_duration", "total_items", "cleared_items", "action_seq", "result",
        "lose_by"}},
      {engine::TypeOf<Feature_AD_REVENUE_SDK>(),
       make(Feature_AD_REVENUE_SDK{}),
       "ad_revenue_sdk",
       {"level", "level_mode", "ad_format", "value", "currency"}},
      {engine::TypeOf<Feature_AD_STATUS>(),
       make(Feature_AD_STATUS{}),
       "ad_status",
       {"action_name=NONE", "status_Ad_position", "status_result=NONE", "status_internet=NONE"}},
      {engine::TypeOf<Feature_LEVEL_STATUS>(),
       make(Feature_LEVEL_STATUS{}),
       "level_status",
       {"action_name=NONE", "use_help=NONE", "level", "duration"}},
      {engine::TypeOf<Feature_APP_REMOVE>(), make(Feature_APP_REMOVE{}), "app_remove", {}},
      {engine::TypeOf<Feature_UNLOCK_ITEMS>(),
       make(Feature_UNLOCK_ITEMS{}),
       "unlock_items",
       {"item_type=NONE", "item_name", "unlock_type=NONE", "from"}},
      {engine::TypeOf<Feature_RATE>(), make(Feature_RATE{}), "rate", {"star", "level"}},
      {engine::TypeOf<Feature_BUNDLE>(), make(Feature_BUNDLE{}), "bundle", {"level"}},
      {engine::TypeOf<Feature_LEVEL_COMPLETE>(),
       make(Feature_LEVEL_COMPLETE{}),
       "level_complete",
       {"level", "timeplayed"}},
      {engine::TypeOf<Feature_ADS_REWARD_SHOW>(),
       make(Feature_ADS_REWARD_SHOW{}),
       "ads_reward_show",
       {"placement"}},
      {engine::TypeOf<Feature_ADS_REWARD_CLICK>(),
       make(Feature_ADS_REWARD_CLICK{}),
       "ads_reward_click",
       {"placement"}},
      {engine::TypeOf<Feature_ADS_REWARD_FAIL>(),
       make(Feature_ADS_REWARD_FAIL{}),
       "ads_reward_fail",
       {"placement", "errormsg"}},
      {engine::TypeOf<Feature_ADS_REWARD_COMPLETE>(),
       make(Feature_ADS_REWARD_COMPLETE{}),
       "ads_reward_complete",
       {"placement"}},
      {engine::TypeOf<Feature_AD_INTER_SHOW>(), make(Feature_AD_INTER_SHOW{}), "ad_inter_show", {}},
      {engine::TypeOf<Feature_AD_INTER_CLICK>(), make(Feature_AD_INTER_CLICK{}), "ad_inter_click", {}},
      {engine::TypeOf<Feature_AD_INTER_FAIL>(), make(Feature_AD_INTER_FAIL{}), "ad_inter_fail", {"errormsg"}},
      {engine::TypeOf<Feature_AD_INTER_LOAD>(), make(Feature_AD_INTER_LOAD{}), "ad_inter_load", {}},
      {engine::TypeOf<Feature_BUY_ERASER_GOLD>(), make(Feature_BUY_ERASER_GOLD{}), "buy_eraser_gold", {"id"}},
      {engine::TypeOf<Feature_RECEIVE_GIFT>(), make(Feature_RECEIVE_GIFT{}), "receive_gift", {"gift_id"}},
      {engine::TypeOf<Feature_CLICK_SHOP>(), make(Feature_CLICK_SHOP{}), "click_shop", {}},
      {engine::TypeOf<Feature_CLICK_SHOP_ITEM>(),
       make(Feature_CLICK_SHOP_ITEM{}),
       "click_shop_item",
       {"item_id"}},
  };
  for (const Case& c : cases) {
    // Names the record in any failure message from this pass, since the checks are the same for
    // all rows.
    SCOPED_TRACE(c.type.name());
    // Clears the events of the previous row, so that exactly one is expected below.
    AnalyticsSdk::Reset();
    EXPECT_TRUE(c.type.registered());
    c.log(tracker, [](const engine::TypeInfo& type, void* record) {
      // Empty texts are not sent, so an unfilled field would be missing from the event and its
      // position would go unchecked. Numbers and enumerations are sent at their defaults and need
      // no filling.
      for (const auto& [owner, field] : type.AllFields())
        if (field->valueType == typeid(std::string))
          *static_cast<std::string*>(field->address(record)) = field->name;
    });
    ASSERT_EQ(AnalyticsSdk::Events().size(), 1u);
    const platform::LoggedEvent& sent = AnalyticsSdk::Events().front();
    EXPECT_EQ(sent.name, c.event);
    Params expected = {{"eventName", c.event}};
    for (const std::string& p : c.params) {
      // An entry without an equals sign stands for a text field whose value is its own name:
      // "mode" becomes mode=mode, while "level=0" is split into level and 0.
      const size_t eq = p.find('=');
      if (eq == std::string::npos)
        expected.emplace_back(p, p);
      else
        expected.emplace_back(p.substr(0, eq), p.substr(eq + 1));
    }
    // Comparing the complete lists catches a wrong order and an extra parameter, as well as a
    // wrong value.
    EXPECT_EQ(ParamsOf(sent), expected);
  }
}

// One record of each family (text, integer, nested enumeration, double, no parameter, user
// property) as the SDK stand-in writes it to its file, one line each, parameters in order.
TEST_F(ReflectionTrackerTest, EachFamilyReachesTheSdkFileAsOneReadableLine) {
  // Mixes set, empty and untouched fields. mode and lose_by are explicitly empty and cleared_items
  // keeps its empty default, so all three should be absent, while the untouched numbers should
  // appear as 0.
  FeatureLevelEnd end;
  end.level = 0;
  end.mode = "";
  end.play_index = 3;
  // A negative number must keep its sign and must not be taken for a missing value.
  end.remain_duration = -1500;
  end.action_seq_1 = "0,1,2";
  end.action_seq_2 = "-1";
  end.result = "win";
  end.lose_by = "";
  tracker.LogEvent(end);
  // status_result stays at its default and is sent as NONE, because an enumeration has no empty
  // state. The untouched text status_Ad_position is left out.
  Feature_AD_STATUS status;
  status.action_name = Feature_AD_STATUS::ACTION_NAME::_force_ads;
  status.status_internet = Feature_AD_STATUS::STATUS_INTERNET::_no;
  tracker.LogEvent(status);
  FeatureAdsImpression impression;
  impression.ad_format = "Banner";
  impression.value = 0.0125;
  tracker.LogEvent(impression);
  tracker.LogEvent(Feature_AD_INTER_SHOW{});
  Feature_RATE rate;
  rate.star = "5";
  tracker.LogEvent(rate);
  USER_PROPERTIES streak;
  streak.user_properties = USER_PROPERTIES_TYPE::win_streak;
  // The value is the text "0", which is not empty and is therefore sent.
  streak.value = "0";
  tracker.SetUserProperties(streak);

  const std::vector<Json> lines = FileLines();
  // Six calls were made, so six lines are expected, in the order of the calls. The check also
  // protects the indexing below.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0]["event"], "level_end");
  // Empty texts are left out without shifting the others; integers always go, 0 included.
  EXPECT_EQ(ParamsOf(lines[0]), (Params{{"eventName", "level_end"},
                                        {"level", "0"},
                                        {"play_index", "3"},
                                        {"lose_index", "0"},
                                        {"total_duration_start", "0"},
                                        {"total_duration_end", "0"},
                                        {"play_duration", "0"},
                                        {"remain_duration", "-1500"},
                                        {"total_items", "0"},
                                        {"action_seq_1", "0,1,2"},
                                        {"action_seq_2", "-1"},
                                        {"result", "win"}}));
  EXPECT_EQ(ParamsOf(lines[1]), (Params{{"eventName", "ad_status"},
                                        {"action_name", "_force_ads"},
                                        {"status_result", "NONE"},
                                        {"status_internet", "_no"}}));
  // The double is written in short form, 0.0125, without the trailing zeros that std::to_string
  // would add.
  EXPECT_EQ(ParamsOf(lines[2]),
            (Params{{"eventName", "ad_impression"}, {"ad_format", "Banner"}, {"value", "0.0125"}}));
  EXPECT_EQ(ParamsOf(lines[3]), (Params{{"eventName", "ad_inter_show"}}));
  EXPECT_EQ(ParamsOf(lines[4]), (Params{{"eventName", "rate"}, {"star", "5"}}));
  // A user property line has its own keys and no params object, so it is read directly and not
  // through ParamsOf.
  EXPECT_EQ(lines[5]["user_property"], "win_streak");
  EXPECT_EQ(lines[5]["value"], "0");
  EXPECT_EQ(AnalyticsSdk::UserProperties().at("win_streak"), "0");
}

TEST_F(ReflectionTrackerTest, NothingIsSentWhileTheProviderIsNotReady) {
  // Counts the calls that would set a property or create an event. NewEvent still returns a usable
  // event, so a tracker that ignored readiness would fail on the count and not crash on a null
  // pointer.
  struct Unready : ITrackingProvider {
    int calls = 0;
    bool IsReady() const override { return false; }
    ITrackingProvider& SetUserProperty(const std::string&, const std::string&) override {
      ++calls;
      return *this;
    }
    std::unique_ptr<IEvent> NewEvent(const std::string& id) override {
      ++calls;
      return std::make_unique<FirebaseEvent>(id);
    }
  };
  // The test keeps its own shared pointer, so it can read the counter after handing the provider
  // to the tracker.
  auto provider = std::make_shared<Unready>();
  ReflectionTracker unready(provider);
  unready.LogEvent(Feature_AD_INTER_SHOW{});
  unready.SetUserProperties(USER_PROPERTIES{});
  // Zero shows that readiness is checked before an event is even created, not just before it is
  // sent.
  EXPECT_EQ(provider->calls, 0);
  EXPECT_TRUE(AnalyticsSdk::Events().empty());
  EXPECT_TRUE(FileLines().empty());
}

TEST_F(ReflectionTrackerTest, TheGameGetsThisTrackerAndTheVocabularyIsComplete) {
  std::unique_ptr<game::IAnalyticTracker> made = game::CreateTracker();
  // The factory returns the interface, and the cast gives null if another implementation is behind
  // it.
  EXPECT_NE(dynamic_cast<ReflectionTracker*>(made.get()), nullptr);
  made->LogEvent(Feature_CLICK_SHOP{});
  // The event arriving in the SDK shows that the created tracker comes with a provider that is
  // ready to send.
  ASSERT_EQ(AnalyticsSdk::EventsNamed("click_shop").size(), 1u);

  // The records outside the tracker are declared with their fields too.
  const engine::TypeInfo& ml = engine::TypeOf<ML_EVENT>();
  ASSERT_EQ(ml.fields().size(), 1u);
  EXPECT_EQ(ml.fields()[0].name, "event_name");
  // The member names have to match their spelling exactly, since the tracker sends enumeration
  // values by name: win_streak in the file test above is one of them.
  EXPECT_EQ(EnumMemberName(ML_EVENT_TYPE::ad_reward_3_times), "ad_reward_3_times");
  EXPECT_EQ(EnumMemberName(USER_PROPERTIES_TYPE::lose_streak), "lose_streak");
  const ShopItemClicked clicked("hat_02");
  EXPECT_EQ(clicked.ID, "hat_02");
  const engine::TypeInfo& shop = engine::TypeOf<ShopItemClicked>();
  EXPECT_TRUE(shop.registered());
  // The size is checked before the first field is read. The field name keeps its capitals, as
  // names are taken as declared.
  ASSERT_EQ(shop.fields().size(), 1u);
  EXPECT_EQ(shop.fields()[0].name, "ID");
}

}  // namespace
}  // namespace analytics_test
