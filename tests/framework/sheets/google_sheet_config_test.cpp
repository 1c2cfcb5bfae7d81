/*
 * Checks typed reads of config values that come from a sheet asset, and the ways a fetch can end.
 * SetUp builds the chain: the asset turns its cached JSON into rows, the repository wraps the
 * asset, and the config reads through the repository. A fetch test scripts the reply for the
 * asset's RequestURL before it calls Fetch, then runs frames until the task completes. A good
 * reply changes the values in force; a failed fetch leaves them as they were.
 */
#include "framework/sheets/google_sheet_config.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/asset.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "framework/sheets/rsd_serializer.h"
#include "platform/device/device.h"
#include "platform/network/web_request.h"

namespace framework {
namespace {

using platform::Network;
using platform::WebResponse;
using remote_config::ConfigFetchException;
using remote_config::ConfigValueFormatException;

class GoogleSheetConfigTest : public engine::testing::WorldTest {
 protected:
  // The base SetUp runs first, and the sheets and JSON are filled in before Init, which builds the
  // rows from them.
  void SetUp() override {
    WorldTest::SetUp();
    asset = std::make_shared<RSDAsset>();
    engine::Asset::Adopt(asset);
    asset->SetAddress("data/RemoteSheet");
    asset->_serverURL = "https://sheets.example/api/";
    asset->_spreadsheetId = "cfg";
    asset->_sheets = {{"Config", "framework::GoogleSheetConfigData", Dimension::Rows, {}}};
    // The texts are chosen for their edge cases: "big" does not fit a 32-bit int, "ratio" is not
    // whole, "flag" has spaces and a capital, and "word" is no number.
    asset->_cachedJsonData = R"({"Config": [{"Id": "ads_interval", "Value": "30"},
                                            {"Id": "ratio", "Value": "0.25"},
                                            {"Id": "big", "Value": "5000000000"},
                                            {"Id": "flag", "Value": " True "},
                                            {"Id": "word", "Value": "soon"}]})";
    ASSERT_TRUE(asset->Init(nullptr,
                            std::make_shared<RSDSerializerDefaultMini>(std::make_shared<RSDConverterAOT>())));
    repository = std::make_shared<GoogleSheetConfigRepository>(asset);
    config = std::make_unique<SimpleRemoteConfig>(repository);
  }

  // Asks the config anew on each call, so it shows the value in force at that moment.
  int Interval() { return config->GetValue("ads_interval")->Int(); }

  std::shared_ptr<RSDAsset> asset;
  std::shared_ptr<GoogleSheetConfigRepository> repository;
  std::unique_ptr<SimpleRemoteConfig> config;
};

TEST_F(GoogleSheetConfigTest, ValuesAreTheSheetTextsReadInEachForm) {
  // The invariant culture writes decimals with a point, as in "0.25".
  platform::Device::SetCurrentCulture(platform::CultureInfo::InvariantCulture());
  EXPECT_EQ(Interval(), 30);
  EXPECT_EQ(config->GetValue("ads_interval")->Long(), 30);
  EXPECT_EQ(config->GetValue("ratio")->Float(), 0.25f);
  EXPECT_EQ(config->GetValue("ratio")->Double(), 0.25);
  EXPECT_EQ(config->GetValue("big")->Long(), 5000000000LL);
  // The text is " True ", so the spaces around it and the capital do not matter.
  EXPECT_TRUE(config->GetValue("flag")->Boolean());
  EXPECT_EQ(config->GetValue("word")->String(), "soon");

  // A text that does not read as the form asked for fails, naming the key and the text.
  EXPECT_THROW(config->GetValue("ratio")->Int(), ConfigValueFormatException);
  // 5000000000 is above the int limit of 2147483647, so the read must fail and not wrap around.
  EXPECT_THROW(config->GetValue("big")->Int(), ConfigValueFormatException);
  EXPECT_THROW(config->GetValue("word")->Double(), ConfigValueFormatException);
  // "30" is a number, yet it does not count as a true or false text.
  EXPECT_THROW(config->GetValue("ads_interval")->Boolean(), ConfigValueFormatException);
  try {
    config->GetValue("word")->Float();
    ADD_FAILURE() << "no failure";
  } catch (const ConfigValueFormatException& e) {
    EXPECT_STREQ(e.what(), "Config value 'word': \"soon\" is not a number");
  }
  // A key without a row holds no text.
  EXPECT_EQ(config->GetValue("missing")->String(), "");
  // The empty text is no number, so a numeric read of a missing key throws and does not give 0.
  EXPECT_THROW(config->GetValue("missing")->Int(), ConfigValueFormatException);
  EXPECT_THROW(SimpleRemoteConfig(nullptr), std::invalid_argument);
}

TEST_F(GoogleSheetConfigTest, FetchTakesTheSheetServersReply) {
  // The 300 ms delay lets the test see the task still unfinished right after Fetch.
  Network::ScriptOnce(asset->RequestURL(),
                      WebResponse::Ok(R"({"Config": [{"Id": "ads_interval", "Value": "45"}]})").AfterMs(300));
  engine::Task<> fetch = config->Fetch();
  EXPECT_FALSE(fetch.IsCompleted());
  ASSERT_TRUE(StepUntil([&] { return fetch.IsCompleted(); }));
  EXPECT_TRUE(fetch.IsCompletedSuccessfully());
  EXPECT_EQ(Interval(), 45);
  EXPECT_EQ(asset->CachedJsonData().find("45"), std::string::npos) << "the asset's JSON is not replaced";
}

TEST_F(GoogleSheetConfigTest, APullRunsOnTheAssetsParentAndEndsWithIt) {
  engine::GameObject* holder = engine::GameObject::Create("SheetHolder");
  auto* parent = holder->AddComponent<engine::Behaviour>();
  // A second Init replaces the null parent from SetUp with a component that can be destroyed.
  ASSERT_TRUE(
      asset->Init(parent, std::make_shared<RSDSerializerDefaultMini>(std::make_shared<RSDConverterAOT>())));
  const std::string reply = R"({"Config": [{"Id": "ads_interval", "Value": "50"}]})";
  Network::ScriptOnce(asset->RequestURL(), WebResponse::Ok(reply));
  engine::Task<> fetch = config->Fetch();
  ASSERT_TRUE(StepUntil([&] { return fetch.IsCompleted(); }));
  EXPECT_TRUE(fetch.IsCompletedSuccessfully());
  EXPECT_EQ(Interval(), 50);

  // The parent goes while the request runs: no reply ever comes, and the fetch gives up.
  Network::ScriptOnce(
      asset->RequestURL(),
      WebResponse::Ok(R"({"Config": [{"Id": "ads_interval", "Value": "70"}]})").AfterMs(2000));
  engine::Task<> orphan = config->Fetch();
  engine::Object::Destroy(holder);
  // At 60 frames a second this covers 59 s without an end; the next wait adds two seconds, so the
  // fetch must give up between 59 and 61 s.
  ASSERT_FALSE(StepUntil([&] { return orphan.IsCompleted(); }, 59 * 60));
  ASSERT_TRUE(StepUntil([&] { return orphan.IsCompleted(); }, 2 * 60));
  ASSERT_TRUE(orphan.IsFaulted());
  try {
    std::rethrow_exception(orphan.Exception());
  } catch (const ConfigFetchException& e) {
    EXPECT_STREQ(e.what(),
                 "Sheet config 'data/RemoteSheet' got no reply within 60 s; the values in force stay");
  }
  // 50 comes from the first fetch; neither the orphaned 70 nor the original 30 may show up.
  EXPECT_EQ(Interval(), 50);
}

TEST_F(GoogleSheetConfigTest, AFetchWithoutNewValuesFailsAndChangesNothing) {
  struct Case {
    const char* name;
    WebResponse reply;
    double minSeconds;  // the fetch is still running before this
    double maxSeconds;  // and has ended by this
    const char* error;
  };
  // The first three replies fail within a second. The hanging one has to run into the 60 s limit,
  // hence its window of 59 to 61 s and its different message.
  const Case cases[] = {
      {"error reply", WebResponse::Status(500), 0.0, 1.0, "could not be refreshed"},
      {"no connection", WebResponse::ConnectionFailure(), 0.0, 1.0, "could not be refreshed"},
      {"unreadable reply", WebResponse::Ok("<html>"), 0.0, 1.0, "could not be refreshed"},
      {"no reply", WebResponse::Hang(), 59.0, 61.0, "the values in force stay"},
  };
  // The same config serves all the cases, so a value damaged by one failure would still show in
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Network::ScriptOnce(asset->RequestURL(), c.reply);
    const double start = engine::Time::unscaledTimeAsDouble();
    engine::Task<> fetch = config->Fetch();
    if (c.minSeconds > 0) {
      ASSERT_FALSE(StepUntil([&] { return fetch.IsCompleted(); }, static_cast<int>(c.minSeconds * 60)));
    }
    // For the hanging reply this wait starts after 59 s and could run on to 120 s; the elapsed
    // time checked below is what enforces maxSeconds.
    ASSERT_TRUE(StepUntil([&] { return fetch.IsCompleted(); }, static_cast<int>(c.maxSeconds * 60)));
    EXPECT_LE(engine::Time::unscaledTimeAsDouble() - start, c.maxSeconds);
    ASSERT_TRUE(fetch.IsFaulted());
    try {
      std::rethrow_exception(fetch.Exception());
    } catch (const ConfigFetchException& e) {
      // The message must name the asset as well as the reason.
      EXPECT_NE(std::string(e.what()).find("Sheet config 'data/RemoteSheet'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    EXPECT_EQ(Interval(), 30);
    EXPECT_EQ(config->GetValue("word")->String(), "soon");
  }
}

}  // namespace
}  // namespace framework
