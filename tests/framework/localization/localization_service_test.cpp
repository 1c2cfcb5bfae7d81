/*
 * Checks how the localization service turns an id and a language into text, and how it tells
 * listeners about language changes. The fixture fills a sheet asset from inline JSON, initialises
 * it and builds the service from it, in that order. Lookups then run against the current language
 * or one passed in, and fall back to English or to a placeholder text. Listeners are recorders
 * that keep each language they are told, so both the number and the order of calls can be
 * compared. The last test repeats the lookups on the sheet loaded from the content folder.
 */
#include "framework/localization/localization_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/assets.h"
#include "engine/testing/world_test.h"
#include "framework/localization/localization_data.h"
#include "framework/localization/localization_key.h"
#include "framework/services/service_locator.h"
#include "framework/sheets/rsd_asset.h"

namespace framework {
namespace {

using engine::LogLevel;

// Two sheets, as the localisation asset may hold them; ids are unique across both.
constexpr const char* kSheets = R"({
  "Menu": [
    {"Id": "play", "English": "Play", "Vietnamese": "Chơi", "Korean": "플레이"},
    {"Id": "blank", "English": "", "Korean": ""},
    {"Id": "level", "English": "Level {0} of {1}", "Korean": "레벨 {0}"}
  ],
  "Dialogs": [
    {"Id": "quit", "English": "Quit?", "Vietnamese": "Thoát?"},
    {"Id": "play", "English": "Shadowed"},
    {"Id": "empty_format", "English": "{0}"}
  ]
})";

// Keeps the languages it is told, in order. The call is stored before onCall runs, so a hook that
// looks at calls.size() already counts the call it is in.
struct Recorder : ILocalizable {
  void OnLocalizing(Language language) override {
    calls.push_back(language);
    // An empty std::function throws when called, and most recorders here set no hook.
    if (onCall) onCall();
  }
  std::vector<Language> calls;
  std::function<void()> onCall;
};

class LocalizationServiceTest : public engine::testing::WorldTest {
 protected:
  // The sheet list and the JSON must be in place before Init reads them, and the service is built
  // from the initialised asset. A failed ASSERT here keeps the test body from running with a null
  // service.
  void SetUp() override {
    WorldTest::SetUp();
    asset = std::make_shared<RSDAsset>();
    engine::Asset::Adopt(asset);
    // The row type is given once with its namespace and once without. Both spellings have to
    // resolve, as "quit" comes from the second sheet.
    asset->_sheets = {{"Menu", "framework::LocalizationData", Dimension::Rows, {}},
                      {"Dialogs", "LocalizationData", Dimension::Rows, {}}};
    asset->_cachedJsonData = kSheets;
    ASSERT_TRUE(asset->Init(nullptr,
                            std::make_shared<RSDSerializerDefaultMini>(std::make_shared<RSDConverterAOT>())));
    service = std::make_unique<LocalizationService>(*asset);
  }

  // Declared before the service so that it is destroyed after it, members being destroyed in
  // reverse order.
  std::shared_ptr<RSDAsset> asset;
  std::unique_ptr<LocalizationService> service;
};

TEST_F(LocalizationServiceTest, TablesComeFromEveryLanguageColumn) {
  EXPECT_EQ(service->CurrentLanguage(), Language::English);
  // Eleven languages, though the JSON has texts for only three. Support therefore follows the
  // language columns of the row type and not the cells that are filled: French is supported
  // without a single text, Thai is not.
  const std::vector<Language> expected = {Language::English,    Language::Vietnamese, Language::French,
                                          Language::Spanish,    Language::German,     Language::Japanese,
                                          Language::Portuguese, Language::Italian,    Language::Dutch,
                                          Language::Korean,     Language::Russian};
  EXPECT_EQ(service->Languages(), expected);
  for (Language l : expected) EXPECT_TRUE(service->SupportLanguage(l)) << platform::ToString(l);
  EXPECT_FALSE(service->SupportLanguage(Language::Thai));
  // The first row of an id wins; the later one is reported once.
  EXPECT_EQ(service->GetLocalizedString("play"), "Play");
  // "play" is in both sheets, as "Play" and as "Shadowed". The one warning stands for the second
  // row.
  EXPECT_EQ(log->Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Id play is in more than one row"));
}

TEST_F(LocalizationServiceTest, LookupsFallBackToPlaceholders) {
  struct Case {
    Language language;
    const char* id;
    const char* expected;
    bool logsMissingLanguage;
  };
  // Three outcomes are told apart: an unknown id gives "Missing", the id and the language; a known
  // id with no text gives "Missing Text" in the same form; a language without a column is answered
  // in English. In the last case the placeholder names English too, as in "Missing nothing
  // English" for Thai.
  const Case cases[] = {
      {Language::Korean, "play", "플레이", false},
      {Language::Vietnamese, "quit", "Thoát?", false},
      {Language::English, "nothing", "Missing nothing English", false},
      {Language::Korean, "nothing", "Missing nothing Korean", false},
      {Language::English, "blank", "Missing Text blank English", false},
      {Language::French, "quit", "Missing Text quit French", false},
      {Language::Thai, "quit", "Quit?", true},
      {Language::Thai, "nothing", "Missing nothing English", true},
      {Language::Thai, "blank", "Missing Text blank English", true},
  };
  for (const Case& c : cases) {
    // Without this the error left by the first Thai row would satisfy the check in the later Thai
    // rows.
    log->Clear();
    service->SetLanguage(c.language);
    EXPECT_EQ(service->GetLocalizedString(c.id), c.expected) << c.id;
    EXPECT_EQ(log->Contains(LogLevel::Error, std::string("Localization sheet does not contain language ") +
                                                 platform::ToString(c.language)),
              c.logsMissingLanguage)
        << c.id;
  }
  // The log still holds the last row's output. Here the language name is written out, so the check
  // does not depend on ToString.
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Localization sheet does not contain language Thai"));
}

TEST_F(LocalizationServiceTest, FormattedLookupsFallBackToTheirOwnPlaceholders) {
  // The Korean "level" text uses only {0}, so the second argument is ignored there and the result
  // is "레벨 3".
  const std::vector<FormatArg> args = {FormatArg(3), FormatArg(std::string("ten"))};
  struct Case {
    Language language;
    const char* id;
    const char* expected;
  };
  // The placeholders are worded differently from those of the plain lookup: a blank text gives
  // "blank Missing English" here and "Missing Text blank English" there.
  const Case cases[] = {
      {Language::English, "level", "Level 3 of ten"},
      {Language::Korean, "level", "레벨 3"},
      {Language::English, "nothing", "Id Missing nothing English"},
      {Language::German, "nothing", "Id Missing nothing German"},
      {Language::English, "blank", "blank Missing English"},
      {Language::Korean, "blank", "blank Missing Korean"},
      {Language::English, "empty_format", "3"},
      {Language::Thai, "level", "Level 3 of ten"},
      {Language::Thai, "nothing", "Id Missing nothing English"},
  };
  for (const Case& c : cases) {
    service->SetLanguage(c.language);
    EXPECT_EQ(service->GetLocalizedString(c.id, args), c.expected) << c.id;
  }
  // Naming an unsupported language in the call gives no English text, unlike having it as the
  // current language, where the same id gave "Level 3 of ten" above.
  EXPECT_EQ(service->GetLocalizedString("level", Language::Thai, args), "Not Support Thai");
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Localization sheet does not contain language Thai"));
  // A text that is no valid format is shown as it is.
  EXPECT_EQ(service->GetLocalizedString("empty_format", Language::English, {}), "{0}");
}

TEST_F(LocalizationServiceTest, ListenersAreToldAtRegistrationAndOnEveryChange) {
  Recorder a, b;
  service->SetLanguage(Language::Korean);
  service->Register(&a);
  EXPECT_EQ(a.calls, (std::vector<Language>{Language::Korean}));
  service->Register(&b);
  // Registering twice is not filtered out: the listener is told again at once, and from here on it
  // is told twice for each change.
  service->Register(&a);
  EXPECT_EQ(a.calls.size(), 2u);

  service->SetLanguage(Language::Vietnamese);
  EXPECT_EQ(a.calls, (std::vector<Language>{Language::Korean, Language::Korean, Language::Vietnamese,
                                            Language::Vietnamese}));
  EXPECT_EQ(b.calls.back(), Language::Vietnamese);
  // Setting a language without a column still tells everyone.
  service->SetLanguage(Language::Thai);
  EXPECT_EQ(b.calls.back(), Language::Thai);
  EXPECT_EQ(service->CurrentLanguage(), Language::Thai);

  service->Unregister(&a);
  service->ApplyCurrentLanguage();
  // The sum for a is 2 from registering, 2 for Vietnamese, 2 for Thai and 1 from
  // ApplyCurrentLanguage, because Unregister took away just one of its two entries.
  EXPECT_EQ(a.calls.size(), 7u);  // one registration left
  service->ClearListeners();
  service->SetLanguage(Language::English);
  EXPECT_EQ(a.calls.size(), 7u);
  // One call from registering, two language changes and one ApplyCurrentLanguage. The switch to
  // English came after the list was cleared.
  EXPECT_EQ(b.calls.size(), 4u);
}

TEST_F(LocalizationServiceTest, ListenersMayChangeTheListWhileBeingTold) {
  Recorder first, second, late;
  first.onCall = [&] {
    // The first call comes from Register itself. The second is the one made by SetLanguage, so the
    // list changes in the middle of a round.
    if (first.calls.size() == 2) {
      service->Unregister(&second);
      service->Register(&late);
    }
  };
  service->Register(&first);
  service->Register(&second);
  service->SetLanguage(Language::Korean);
  EXPECT_EQ(second.calls.size(), 1u);                                // removed before its turn
  EXPECT_EQ(late.calls, (std::vector<Language>{Language::Korean}));  // told once, by Register
  // What remains is first and late.
  EXPECT_EQ(service->ListenerCount(), 2u);

  // Clearing the list from inside a round must end without touching entries that are gone. The
  // hook of first stays idle now, as its count has passed 2.
  late.onCall = [&] { service->ClearListeners(); };
  service->SetLanguage(Language::English);
  EXPECT_EQ(service->ListenerCount(), 0u);
}

// The null service neither tells a listener at registration nor keeps a language, and it answers
// lookups with an empty string where the real one gives a placeholder.
TEST_F(LocalizationServiceTest, NullServiceAndExtensions) {
  NullLocalizationService none;
  Recorder r;
  none.Register(&r);
  none.SetLanguage(Language::Korean);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(none.CurrentLanguage(), Language::English);
  EXPECT_FALSE(none.SupportLanguage(Language::English));
  EXPECT_EQ(none.GetLocalizedString("play"), "");
  EXPECT_EQ(none.GetLocalizedString("play", {FormatArg(1)}), "");

  // With no service registered the key itself is returned, along with a warning. The service is
  // looked up on each call, so one registered later takes effect at once.
  EXPECT_EQ(LocalizeExtensions::Localize("play"), "play");
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "No localization service"));
  ServiceLocator::Register<ILocalizationService>(service.get());
  EXPECT_EQ(LocalizeExtensions::Localize("play"), "Play");
  EXPECT_EQ(LocalizeExtensions::Localize("level", {FormatArg(1), FormatArg(2)}), "Level 1 of 2");
}

TEST_F(LocalizationServiceTest, ShippedSheetLoadsFromContent) {
  std::string error;
  auto shipped = engine::Assets::LoadNow<RSDAsset>("data/LocalizationData", error);
  ASSERT_NE(shipped, nullptr) << error;
  ASSERT_TRUE(shipped->Init(nullptr,
                            std::make_shared<RSDSerializerDefaultMini>(std::make_shared<RSDConverterAOT>())));
  LocalizationService fromContent(*shipped);
  EXPECT_EQ(fromContent.GetLocalizedString("play"), "Play");
  EXPECT_EQ(fromContent.GetLocalizedString("level", {FormatArg(4)}), "Level 4");
  fromContent.SetLanguage(Language::Vietnamese);
  EXPECT_EQ(fromContent.GetLocalizedString("play"), "Chơi");
  EXPECT_EQ(fromContent.GetLocalizedString("level", {FormatArg(4)}), "Màn 4");
  fromContent.SetLanguage(Language::Japanese);
  // Japanese has a column but no text for this row, so there is a placeholder and no error, as the
  // error count below confirms.
  EXPECT_EQ(fromContent.GetLocalizedString("play"), "Missing Text play Japanese");
  EXPECT_EQ(shipped->GetFromSheet<LocalizationData>("you_win")->ToString(),
            "Id: you_win, English: You win!, Vietnamese: Bạn đã thắng!");
  EXPECT_EQ(log->Count(LogLevel::Error), 0);

  auto keys = LocalizationKeys::Config();
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->keyWordCategories.at(0).keywords.at(0), "play");
  // The configuration is loaded once and the same object is handed out again.
  EXPECT_EQ(LocalizationKeys::Config(), keys);
  // The part up to the slash is a category and is dropped when the key becomes a string; a key
  // without a slash stays whole.
  const LocalizationKey key("Common/play");
  EXPECT_EQ(static_cast<std::string>(key), "play");
  EXPECT_EQ(static_cast<std::string>(LocalizationKey("play")), "play");
  EXPECT_EQ(fromContent.GetLocalizedString(key), "Missing Text play Japanese");
}

}  // namespace
}  // namespace framework
