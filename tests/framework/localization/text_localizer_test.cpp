/*
 * Checks the components that write localized text into a UI label, and the modifiers that reshape
 * that text. A localizer registers with the localization service when it starts, is called back
 * with each language, looks up its id, runs the result through its modifiers and sets the label.
 * Start and destruction take effect in Step, so the tests step the world between setting up and
 * checking. The casing test calls the modifiers directly under different cultures.
 */
#include "framework/localization/text_localizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/ui/graphic.h"
#include "framework/utilities/text/culture_casing.h"
#include "framework/localization/localization_service.h"
#include "framework/localization/string_modifiers.h"
#include "framework/services/service_locator.h"
#include "framework/sheets/rsd_asset.h"
#include "platform/device/device.h"

namespace framework {
namespace {

using engine::GameObject;
using platform::CultureInfo;
using platform::Device;

class TextLocalizerTest : public engine::testing::WorldTest {
 protected:
  // The service is built but not registered with the locator, since the tests differ in when, or
  // whether, it becomes available. "shout" has English only and "title" has no Korean, which
  // leaves gaps to look up.
  void SetUp() override {
    WorldTest::SetUp();
    asset = std::make_shared<RSDAsset>();
    engine::Asset::Adopt(asset);
    asset->_sheets = {{"Texts", "framework::LocalizationData", Dimension::Rows, {}}};
    asset->_cachedJsonData = R"({"Texts": [
      {"Id": "title", "English": "istanbul nights", "Vietnamese": "đêm istanbul"},
      {"Id": "shout", "English": "hello"}
    ]})";
    ASSERT_TRUE(asset->Init(nullptr,
                            std::make_shared<RSDSerializerDefaultMini>(std::make_shared<RSDConverterAOT>())));
    service = std::make_shared<LocalizationService>(*asset);
  }

  // The Text is added before the localizer, so it is there when the localizer needs it. The id is
  // set after AddComponent but before the first Step, in time for the start. "placeholder" remains
  // visible until a localized text replaces it.
  template <typename L>
  L* MakeText(const std::string& id) {
    GameObject* go = GameObject::CreateUI("Label");
    go->AddComponent<engine::Text>()->SetText("placeholder");
    auto* localizer = go->AddComponent<L>();
    localizer->id = id;
    return localizer;
  }

  std::shared_ptr<RSDAsset> asset;
  std::shared_ptr<LocalizationService> service;
};

TEST_F(TextLocalizerTest, TextFollowsTheLanguageFromStartToDestruction) {
  ServiceLocator::Register<ILocalizationService>(service);
  auto* localizer = MakeText<TextLocalizer>("title");
  EXPECT_EQ(localizer->Text(), "placeholder");
  Step();
  EXPECT_EQ(localizer->Text(), "istanbul nights");
  service->SetLanguage(Language::Vietnamese);
  EXPECT_EQ(localizer->Text(), "đêm istanbul");
  // A missing translation is shown in the label as the service's placeholder, so the earlier
  // Vietnamese text does not linger.
  service->SetLanguage(Language::Korean);
  EXPECT_EQ(localizer->Text(), "Missing Text title Korean");

  EXPECT_EQ(service->ListenerCount(), 1u);
  // Destroy is carried out by the Step, and that is when the localizer leaves the service. An
  // entry left behind would have the next language change call a dead component.
  engine::Object::Destroy(localizer->gameObject());
  Step();
  EXPECT_EQ(service->ListenerCount(), 0u);
  service->SetLanguage(Language::English);  // nobody left to tell
}

TEST_F(TextLocalizerTest, TextMeshLocalizerWaitsForTheService) {
  auto* localizer = MakeText<TextMeshLocalizer>("shout");
  // Several steps pass with no service, and the component keeps trying without touching the label.
  Step(3);
  EXPECT_EQ(localizer->Text(), "placeholder");
  ServiceLocator::Register<ILocalizationService>(service);
  Step(2);
  EXPECT_EQ(localizer->Text(), "hello");
  EXPECT_EQ(service->ListenerCount(), 1u);

  // One destroyed while it waits never registers.
  ServiceLocator::RemoveService<ILocalizationService>();
  auto* gone = MakeText<TextMeshLocalizer>("shout");
  Step();
  engine::Object::Destroy(gone->gameObject());
  Step();
  ServiceLocator::Register<ILocalizationService>(service);
  // Steps enough for a waiting localizer to register, had it survived. The single listener is the
  // first one, which stayed registered with the service while the locator did not have it.
  Step(3);
  EXPECT_EQ(service->ListenerCount(), 1u);
}

// Unlike TextMeshLocalizer, this one does not wait: it warns with its id when it starts and leaves
// the label alone.
TEST_F(TextLocalizerTest, WithoutAServiceTheTextStaysAndIsReported) {
  auto* localizer = MakeText<TextLocalizer>("title");
  Step();
  EXPECT_EQ(localizer->Text(), "placeholder");
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "No localization service for 'title'"));
}

TEST_F(TextLocalizerTest, ResetTakesTheTextComponentAndItsTextAsId) {
  GameObject* go = GameObject::CreateUI("Label");
  go->AddComponent<engine::Text>()->SetText("shout");
  auto* localizer = go->AddComponent<TextLocalizer>();
  // Called directly, without a Step: the label's current text becomes the id to look up.
  localizer->Reset();
  EXPECT_EQ(localizer->id, "shout");
  EXPECT_EQ(localizer->textComponent.get(), go->GetComponent<engine::Text>());
}

TEST_F(TextLocalizerTest, ModifiersReshapeTheTextInOrder) {
  ServiceLocator::Register<ILocalizationService>(service);
  auto* localizer = MakeText<TextLocalizer>("title");
  GameObject* go = localizer->gameObject();
  auto* title = go->AddComponent<TitleCaseModifier>();
  auto* prefix = go->AddComponent<PrefixModifier>();
  prefix->_prefix = "> ";
  auto* append = go->AddComponent<AppendModifier>();
  append->_text = "!";
  // The list decides the order: "istanbul nights" becomes "Istanbul Nights", then "> Istanbul
  // Nights", then "> Istanbul Nights!". The null entry is skipped, as an unfilled slot must not
  // stop the chain.
  localizer->_stringProcessor._modifiers = {title, nullptr, prefix, append};
  Step();
  EXPECT_EQ(localizer->Text(), "> Istanbul Nights!");

  // A destroyed modifier is skipped.
  engine::Object::DestroyImmediate(prefix);
  // Each refresh starts from the sheet's text and not from what the label shows; otherwise a
  // second "!" would be added here.
  service->ApplyCurrentLanguage();
  EXPECT_EQ(localizer->Text(), "Istanbul Nights!");
}

TEST_F(TextLocalizerTest, CasingFollowsTheCurrentCulture) {
  GameObject* go = GameObject::Create("Modifiers");
  auto* upper = go->AddComponent<UpperCaseModifier>();
  auto* upperInvariant = go->AddComponent<UpperCaseModifier>();
  upperInvariant->_invariant = true;
  auto* first = go->AddComponent<FirstCharUpperModifier>();
  auto* title = go->AddComponent<TitleCaseModifier>();

  struct Case {
    const char* culture;
    const char* text;
    const char* upper;
    const char* upperInvariant;
    const char* firstUpper;
    const char* title;
  };
  // In Turkish and Azeri "i" becomes "İ" and "ı" becomes "I", while the invariant column gives a
  // plain "I". Raising the first character also lowers the rest, so "ĐÊM Tối" becomes "Đêm tối".
  // "ß" stays as it is and does not grow into "SS".
  const Case cases[] = {
      {"", "istanbul", "ISTANBUL", "ISTANBUL", "Istanbul", "Istanbul"},
      {"en-US", "ĐÊM Tối", "ĐÊM TỐI", "ĐÊM TỐI", "Đêm tối", "Đêm Tối"},
      {"tr-TR", "istanbul ilk", "İSTANBUL İLK", "ISTANBUL ILK", "İstanbul ilk", "İstanbul İlk"},
      {"tr-TR", "ılık", "ILIK", "ILIK", "Ilık", "Ilık"},
      {"az", "iki", "İKİ", "IKI", "İki", "İki"},
      {"ru-RU", "привет Мир", "ПРИВЕТ МИР", "ПРИВЕТ МИР", "Привет мир", "Привет Мир"},
      {"el", "ψάρι", "ΨΆΡΙ", "ΨΆΡΙ", "Ψάρι", "Ψάρι"},
      {"de-DE", "straße", "STRAßE", "STRAßE", "Straße", "Straße"},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    // The same modifiers serve all rows, so they have to read the culture at each call and not
    // keep the one they were created under.
    Device::SetCurrentCulture(CultureInfo{c.culture});
    EXPECT_EQ(upper->Processing(c.text), c.upper) << c.culture << " " << c.text;
    EXPECT_EQ(upperInvariant->Processing(c.text), c.upperInvariant) << c.culture << " " << c.text;
    EXPECT_EQ(first->Processing(c.text), c.firstUpper) << c.culture << " " << c.text;
    EXPECT_EQ(title->Processing(c.text), c.title) << c.culture << " " << c.text;
  }
  // Lower-casing the dotted capital I gives a plain i; bytes that are not UTF-8 pass through.
  EXPECT_EQ(CultureCasing::ToLowerInvariant("İ"), "i");
  EXPECT_EQ(CultureCasing::ToLower("KIŞ", CultureInfo{"tr"}), "kış");
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xFF escape.
  EXPECT_EQ(CultureCasing::ToUpperInvariant("a\xFF"
                                            "b"),
            "A\xFF"
            "B");
}

}  // namespace
}  // namespace framework
