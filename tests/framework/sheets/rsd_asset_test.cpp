/*
 * Checks how a sheet asset turns JSON into typed rows, how those rows are looked up, and how new
 * data is pulled over the network. MakeAsset declares three sheets and stores the JSON; Init then
 * parses it, and the GetSheet and GetFromSheet calls read the result. Pulls answer through a
 * callback on a later frame, so tests script a reply first and step until the callback has run.
 * Bad input is judged by three things together: the returned value, the log line and the rows that
 * remain.
 */
#include "framework/sheets/rsd_asset.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/testing/world_test.h"
#include "framework/sheets/list_extension_rsd.h"
#include "framework/sheets/rsd_serializer.h"
#include "platform/network/web_request.h"
#include "tests/framework/sheets/sheet_test_rows.h"

namespace framework {
namespace {

using engine::LogLevel;
using sheet_tests::Fruit;
using sheet_tests::MixedRow;
using sheet_tests::NoIdRow;
using sheet_tests::TextRow;

class RSDAssetTest : public engine::testing::WorldTest {
 protected:
  // Returns the asset before Init, so a test can still change its sheets or server fields. An
  // empty json stands for an asset without data.
  std::shared_ptr<RSDAsset> MakeAsset(std::string json) {
    auto asset = std::make_shared<RSDAsset>();
    engine::Asset::Adopt(asset);
    asset->SetAddress("data/Test");
    // The order matters to tests that use an index, such as _sheets[1] for "Texts". "Plain" gives
    // its row type without a namespace and must still resolve to NoIdRow.
    asset->_sheets = {{"Mixed", "sheet_tests::MixedRow", Dimension::Rows, {}},
                      {"Texts", "sheet_tests::TextRow", Dimension::Columns, {}},
                      {"Plain", "NoIdRow", Dimension::Rows, {}}};
    asset->_cachedJsonData = std::move(json);
    return asset;
  }
  // Both parts are given explicitly, so no messages about default ones get into the log, which one
  // test expects to be empty.
  std::shared_ptr<IRSDSerializer> Serializer() {
    return std::make_shared<RSDSerializerDefaultMini>(std::make_shared<RSDConverterAOT>());
  }
};

TEST_F(RSDAssetTest, RowsAreTypedKeyedAndKeptInOrder) {
  // Ids appear as numbers, as text, empty and repeated, and cells hold values of the wrong form,
  // so that one parse covers the conversions checked below.
  auto asset = MakeAsset(R"({
    "Mixed": [
      {"Id": 7, "Name": "seven", "Flag": "false", "Score": 2.5, "Kind": "pear", "Counts": "3, 5 ,8"},
      {"Id": "3", "Name": "", "Score": "oops", "Counts": "", "Unused": 1},
      {"Id": 7, "Name": "again"}
    ],
    "Texts": [{"id": "b", "Value": "second"}, {"id": "", "Value": "no id"}, {"id": "a", "Value": true}],
    "Plain": [{"Value": "x"}, {"Value": "y"}, {"Value": 12}],
    "Stray": [{"Value": "nobody reads this"}]
  })");
  ASSERT_TRUE(asset->Init(nullptr, Serializer()));

  const auto mixed = asset->GetSheet<MixedRow>("Mixed");
  // Three rows go in and two come out: the second row with id 7 is dropped and the first keeps its
  // place.
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0]->Id, 7);
  EXPECT_EQ(mixed[0]->Name, "seven");
  EXPECT_FALSE(mixed[0]->Flag);
  EXPECT_EQ(mixed[0]->Score, 2.5f);
  // "pear" matches Fruit::Pear although the case differs, and "3, 5 ,8" is split at the commas
  // with its spaces ignored.
  EXPECT_EQ(mixed[0]->Kind, Fruit::Pear);
  EXPECT_EQ(mixed[0]->Counts, (std::vector<int>{3, 5, 8}));
  // Cells that give nothing or do not parse leave zero values; absent columns keep the defaults.
  EXPECT_EQ(mixed[1]->Id, 3);
  EXPECT_EQ(mixed[1]->Name, "");
  // "oops" gives 0 because the column is present; Flag and Kind have no cell in this row, so they
  // keep the defaults true and Plum.
  EXPECT_EQ(mixed[1]->Score, 0.f);
  EXPECT_TRUE(mixed[1]->Counts.empty());
  EXPECT_TRUE(mixed[1]->Flag);
  EXPECT_EQ(mixed[1]->Kind, Fruit::Plum);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Duplicated Id. Sheet Mixed has already contained id 7"));

  const auto texts = asset->GetSheet<TextRow>("Texts");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->Value, "second");
  // Values that are not text are converted for a text field: true becomes "True" here, and 12
  // becomes "12" further down.
  EXPECT_EQ(texts[2]->Value, "True");
  EXPECT_EQ(asset->GetFromSheet<TextRow>("1")->Value, "no id");  // keyed by its position
  EXPECT_EQ(asset->GetFromSheet<TextRow>("a")->Value, "True");
  // The lookup returns the very row that GetSheet listed, not a copy, and an int id is found by
  // its text form.
  EXPECT_EQ(asset->GetFromSheet<MixedRow>("3"), mixed[1]);

  const SheetData* data = asset->CachedData();
  ASSERT_NE(data, nullptr);
  std::vector<std::string> plainIds;
  // The row type has no id, so the three rows are keyed by their positions.
  for (const auto& [id, row] : data->sheets.at("Plain").rows()) plainIds.push_back(id);
  EXPECT_EQ(plainIds, (std::vector<std::string>{"0", "1", "2"}));
  // Not declared in _sheets, so it is skipped without a table.
  EXPECT_EQ(data->sheets.count("Stray"), 0u);
  EXPECT_EQ(asset->GetSheet<NoIdRow>("Plain")[2]->Value, "12");

  const auto all = asset->GetAllSheets<NoIdRow>();
  ASSERT_EQ(all.size(), 3u);
  // There is one list for each declared sheet, in declaration order, which puts the three "Plain"
  // rows at index 2.
  EXPECT_EQ(all[2].size(), 3u);
  EXPECT_EQ(IListExtensionRSD::Find(texts, [](const TextRow& r) { return r.id == "a"; }), texts[2]);
  EXPECT_EQ(IListExtensionRSD::Find(texts, [](const TextRow& r) { return r.id == "zz"; }), nullptr);
}

TEST_F(RSDAssetTest, MissingSheetsAndRowsAreLoggedAndGiveNothing) {
  auto empty = MakeAsset("");
  EXPECT_FALSE(empty->Init(nullptr, Serializer()));
  EXPECT_TRUE(empty->GetSheet<TextRow>("Texts").empty());
  EXPECT_EQ(empty->GetFromSheet<TextRow>("a"), nullptr);
  // Reading an asset that has no data is silent; a missing sheet is logged only once data has been
  // loaded, as below.
  EXPECT_TRUE(log->lines.empty());

  auto asset = MakeAsset(R"({"Texts": [{"id": "a", "Value": "v"}]})");
  asset->_sheets.push_back({"Ghost", "sheet_tests::Nowhere", Dimension::Rows, {}});
  // An unknown row type costs an error line for that sheet but does not make Init fail.
  ASSERT_TRUE(asset->Init(nullptr, Serializer()));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Error    Ghost sheet_tests::Nowhere"));

  EXPECT_TRUE(asset->GetSheet<TextRow>("Nope").empty());
  EXPECT_TRUE(
      log->Contains(LogLevel::Error, "[RSDAsset] GetSheet : Cannot to find 'Nope' in cached data ..."));
  EXPECT_EQ(asset->GetFromSheet<TextRow>("zz"), nullptr);
  EXPECT_TRUE(log->Contains(
      LogLevel::Warning, "[RSDAsset] GetFromSheet : Cannot to find 'zz' in 'sheet' ...sheet_tests::TextRow"));
  // "Mixed" is declared but absent from this JSON. The sheet name in the warning is found from the
  // row type, since the call passes just the id.
  EXPECT_EQ(asset->GetFromSheet<MixedRow>("1"), nullptr);
  EXPECT_TRUE(log->Contains(
      LogLevel::Warning,
      "[RSDAsset] GetFromSheet : Cannot to find 'Mixed' in cached data ...sheet_tests::MixedRow"));
}

TEST_F(RSDAssetTest, DefaultSerializerAndConverterAreAnnounced) {
  auto asset = MakeAsset(R"({"Texts": [{"id": "a", "Value": "v"}]})");
  // With no serializer given, Init makes one itself and says so in the log.
  EXPECT_TRUE(asset->Init(nullptr, nullptr));
  EXPECT_TRUE(
      log->Contains("[RSDAsset] Init : Initializing default RSD serializer 'RSDSerializerDefaultLit'"));
  EXPECT_EQ(asset->GetFromSheet<TextRow>("a")->Value, "v");

  // Cleared so that the next message can only come from constructing the serializer without a
  // converter.
  log->Clear();
  RSDSerializerDefaultMini mini;
  EXPECT_TRUE(
      log->Contains("[RSDSerializerDefaultMini] Creating default converter 'RSDConverterDefault' ..."));
  // Deserialize works without an asset, and declared sheets that the JSON lacks do not stop it.
  const SheetData data = mini.Deserialize(asset->_sheets, R"({"Texts": [{"id": "q"}]})");
  EXPECT_EQ(data.sheets.at("Texts").size(), 1u);
}

TEST_F(RSDAssetTest, MalformedDataNamesTheAssetAndSheetAndKeepsTheRest) {
  auto asset = MakeAsset(R"({
    "Mixed": {"Id": 1},
    "Texts": [{"id": "a", "Value": "kept"}, 5, {"id": "c", "Value": [1, 2]}],
    "Plain": [{"Value": "fine"}]
  })");
  // False means that something in the data was bad, not that nothing was loaded: the readable rows
  // can still be fetched.
  EXPECT_FALSE(asset->Init(nullptr, Serializer()));
  EXPECT_TRUE(log->Contains(LogLevel::Error,
                            "'data/Test' sheet 'Mixed': expected an array of rows, found an object"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "'data/Test' sheet 'Texts' row 1: expected an object of cells"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "'data/Test' sheet 'Texts' row 2 column 'Value'"));
  EXPECT_TRUE(asset->GetSheet<MixedRow>("Mixed").empty());
  const auto texts = asset->GetSheet<TextRow>("Texts");
  // The bare 5 is dropped, while the row with id "c" stays and just loses its unreadable cell.
  // Index 1 is therefore the third entry of the JSON.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->Value, "kept");
  EXPECT_EQ(texts[1]->Value, "");
  EXPECT_EQ(asset->GetSheet<NoIdRow>("Plain")[0]->Value, "fine");

  // Unreadable text fails as a whole and leaves the rows built before.
  struct Case {
    const char* json;
    const char* error;
  };
  // One text is cut off and the other is valid JSON of the wrong shape; the messages must tell
  // them apart.
  const Case cases[] = {{"{\"Texts\": [", "'data/Test': the sheet data is not valid JSON"},
                        {"[1, 2]", "'data/Test': the sheet data is an array, not an object of sheets"}};
  for (const Case& c : cases) {
    log->Clear();
    // Starts each case with a good row, so that there is something the failed pull could destroy.
    auto bad = MakeAsset(R"({"Plain": [{"Value": "old"}]})");
    ASSERT_TRUE(bad->Init(nullptr, Serializer()));
    platform::Network::ScriptOnce(bad->RequestURL(), platform::WebResponse::Ok(c.json));
    // An optional tells "no answer yet" from an answer of false; a plain bool could not.
    std::optional<bool> result;
    bad->PullData([&](bool ok) { result = ok; });
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result) << c.json;
    EXPECT_TRUE(log->Contains(LogLevel::Error, c.error)) << c.json;
    EXPECT_EQ(bad->GetSheet<NoIdRow>("Plain")[0]->Value, "old");
  }
}

TEST_F(RSDAssetTest, RowsOfAnotherTypeAreLeftOutWithAnError) {
  auto asset = MakeAsset(R"({"Texts": [{"id": "a"}]})");
  ASSERT_TRUE(asset->Init(nullptr, Serializer()));
  // The sheet exists and has a row, but of type TextRow, so the typed read gives an empty list and
  // an error.
  EXPECT_TRUE(asset->GetSheet<NoIdRow>("Texts").empty());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "holds rows that are not sheet_tests::NoIdRow"));
}

TEST_F(RSDAssetTest, PullDataAsksTheSheetServerOverTheNetwork) {
  auto asset = MakeAsset("");
  // Ends without a slash, so RequestURL has to put one before the method name.
  asset->_serverURL = "https://sheets.example/api";
  asset->_spreadsheetId = "abc123";
  // The sheets are sent as name:dimension pairs joined by commas, then escaped:
  // "Mixed:Rows,Texts:Columns" becomes "Mixed%3ARows%2CTexts%3AColumns".
  EXPECT_EQ(asset->RequestURL(),
            "https://sheets.example/api/getSheets?spreadsheetId=abc123&requestData="
            "Mixed%3ARows%2CTexts%3AColumns%2CPlain%3ARows");
  EXPECT_EQ(asset->RequestURL("Level Repo"),
            "https://sheets.example/api/getData?spreadsheetId=abc123&sheetName=Level%20Repo");
  // Gives false because there is no JSON yet, but the pulls below still work on this asset.
  EXPECT_FALSE(asset->Init(nullptr, Serializer()));

  // The answer is read; only PullDataAndCache keeps it as the asset's JSON.
  const std::string json = R"({"Texts": [{"id": "n", "Value": "new"}]})";
  // The pass without caching must come first: after a caching pass the stored JSON would no longer
  // be empty.
  for (const bool cache : {false, true}) {
    SCOPED_TRACE(cache ? "cache" : "no cache");
    platform::Network::ScriptOnce(asset->RequestURL(), platform::WebResponse::Ok(json));
    std::optional<bool> result;
    // Captures result by reference, so the loop waits for the answer before result goes out of
    // scope.
    const auto done = [&](bool ok) { result = ok; };
    cache ? asset->PullDataAndCache(done) : asset->PullData(done);
    EXPECT_FALSE(result.has_value()) << "the answer comes on a later frame";
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_EQ(asset->GetFromSheet<TextRow>("n")->Value, "new");
    EXPECT_EQ(asset->CachedJsonData(), cache ? json : "");
  }
  EXPECT_TRUE(log->Contains(LogLevel::Info, "[RSDAsset] PullData : Do not cache, Deserialize"));
  EXPECT_TRUE(log->Contains(LogLevel::Info, "[RSDAsset] PullData : Cache, Deserialize"));
  // One request for each pass; this count has to be taken before the failing pull below sends a
  // third.
  EXPECT_EQ(platform::Network::Recorder().Count("Send"), 2);
  const platform::RecordedCall* sent = platform::Network::Recorder().Last("Send");
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->args["url"], asset->RequestURL());
  EXPECT_EQ(sent->args["timeout"], RSDAsset::kPullTimeoutSeconds);

  // An error reply changes nothing.
  platform::Network::ScriptOnce(asset->RequestURL(), platform::WebResponse::Status(503));
  std::optional<bool> result;
  asset->PullData([&](bool ok) { result = ok; });
  ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  // The rows of the last good pull stay readable after the 503.
  EXPECT_EQ(asset->GetFromSheet<TextRow>("n")->Value, "new");
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "got no sheet data from " + asset->RequestURL()));
}

TEST_F(RSDAssetTest, OverloadsFindTheSheetOfTheirRowType) {
  auto asset = MakeAsset(R"({"Texts": [{"id": "a", "Value": "1"}, {"id": "b", "Value": "2"}],
                             "Mixed": [{"Id": 4}]})");
  // Index 1 is "Texts" in MakeAsset's list. The names are set by hand, and GetFieldNames returns
  // them as they are.
  asset->_sheets[1].FieldNames = {"id", "Value"};
  ASSERT_TRUE(asset->Init(nullptr, Serializer()));
  const auto texts = asset->GetSheet<TextRow>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1]->Value, "2");
  // An int argument is a position and not an id, so 1 means the row with id "b"; positions past
  // the end or below zero give null.
  EXPECT_EQ(asset->GetFromSheet<TextRow>(1)->Value, "2");
  EXPECT_EQ(asset->GetFromSheet<TextRow>(2), nullptr);
  EXPECT_EQ(asset->GetFromSheet<TextRow>(-1), nullptr);
  EXPECT_EQ(asset->GetFromSheet<TextRow>("Texts", "a")->Value, "1");
  EXPECT_EQ(asset->GetFromSheet<TextRow>("Texts", "z"), nullptr);
  // Row 4 does exist in "Mixed", but it is not a TextRow, so the lookup gives null and logs the
  // mismatch.
  EXPECT_EQ(asset->GetFromSheet<TextRow>("Mixed", "4"), nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "holds rows that are not sheet_tests::TextRow"));
  EXPECT_EQ(asset->GetFieldNames<TextRow>(), (std::vector<std::string>{"id", "Value"}));
  // No sheet has Fruit as its row type, so the list is empty.
  EXPECT_TRUE(asset->GetFieldNames<Fruit>().empty());
}

}  // namespace
}  // namespace framework
