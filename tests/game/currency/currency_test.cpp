/*
 * Tests the currency store and the consumer that spends and earns through it with dialogs as
 * feedback. The fixture wires both to a dialog manager and to localized texts loaded from the data
 * folder. Changes made straight on the repository are observed through listeners, messages and the
 * log; changes made through the consumer are also read back from the dialogs on screen.
 */
#include "game/currency/currency.h"

#include <limits>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/testing/world_test.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/dialogs/modal_dialogs.h"
#include "framework/localization/localization_service.h"
#include "framework/messaging/messenger.h"
#include "framework/services/service_locator.h"
#include "framework/sheets/rsd_asset.h"
#include "framework/sheets/rsd_converter.h"
#include "framework/sheets/rsd_serializer.h"
#include "tests/framework/dialogs/dialog_test_support.h"

namespace game {
namespace {

using engine::LogLevel;

class CurrencyTest : public dialog_test::DialogTest {
 protected:
  // The order matters: the sheet must be loaded and initialised before the localization service is
  // built on it, and the consumer needs the dialog manager. A failed ASSERT here makes GoogleTest
  // skip the test body.
  void SetUp() override {
    DialogTest::SetUp();
    dialogs = ShippedManager();
    ASSERT_NE(dialogs, nullptr);
    std::string error;
    sheet = engine::Assets::LoadNow<framework::RSDAsset>("data/LocalizationData", error);
    ASSERT_TRUE(sheet) << error;
    ASSERT_TRUE(sheet->Init(nullptr, std::make_shared<framework::RSDSerializerDefaultMini>(
                                         std::make_shared<framework::RSDConverterAOT>())));
    localization = std::make_shared<framework::LocalizationService>(*sheet);
    // The locator receives a raw pointer, so the fixture's shared_ptr must keep the service alive
    // while it is looked up.
    framework::ServiceLocator::Register<framework::ILocalizationService>(localization.get());
    consumer = std::make_unique<LocalCurrencyConsumer>(currencies, dialogs);
  }

  // Dereferences the lookup directly, which relies on CreateGameCurrencies having added Hint.
  Currency& Hints() { return *currencies->GetCurrency(CurrencyType::Hint); }
  // The texts of the dialogs on screen, by id.
  std::vector<std::string> Shown(framework::DialogId id) {
    // An empty result means no dialog of that id with a readable text is showing, which is how
    // tests prove that no toast appeared.
    std::vector<std::string> out;
    for (framework::BaseModalDialog* d : dialogs->CurrentShowDialogs()) {
      if (d->DialogId != id) continue;
      if (auto* toast = dynamic_cast<framework::AutoHideNotificationDialog*>(d))
        out.push_back(toast->textUi->text());
      if (auto* ok = dynamic_cast<framework::NotificationOkDialog*>(d))
        out.push_back(ok->contentText->text());
    }
    return out;
  }
  // For consumer calls that finish within the call itself; no frames are stepped here, so a
  // pending task is reported as a failure.
  bool Run(engine::Task<bool> task) {
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }

  // Created with the fixture object, hence before SetUp hands it to the consumer.
  std::shared_ptr<CurrencyRepository> currencies = CreateGameCurrencies();
  framework::DialogManager* dialogs = nullptr;
  std::shared_ptr<framework::RSDAsset> sheet;
  std::shared_ptr<framework::LocalizationService> localization;
  std::unique_ptr<LocalCurrencyConsumer> consumer;
};

TEST_F(CurrencyTest, TheGameStartsWithCoinsAndHintsAtZero) {
  EXPECT_EQ(currencies->CurrencyTypes(), (std::vector<CurrencyType>{CurrencyType::Coin, CurrencyType::Hint}));
  EXPECT_EQ(currencies->GetCurrencyName(CurrencyType::Coin), "Coin");
  EXPECT_EQ(Hints().Name(), "Hint");
  EXPECT_EQ(Hints().MaxValue(), std::numeric_limits<float>::max());
  EXPECT_EQ(Hints().TotalAmountFloat(), 0.f);
  // A second currency of the same type is logged and dropped; the surviving name "Hint" shows that
  // the first was not replaced.
  currencies->AddCurrency(std::make_shared<Currency>("Again", CurrencyType::Hint, 5.f));
  EXPECT_EQ(Hints().Name(), "Hint");
  EXPECT_TRUE(log->Contains(LogLevel::Error, "already added"));
}

TEST_F(CurrencyTest, AmountsAreClampedAndListenersTold) {
  std::vector<float> heard;
  Hints().AddListener([&](float total) { heard.push_back(total); });
  // Clamped to 0, and listeners are told even though the total was 0 already.
  currencies->SetAmount(CurrencyType::Hint, -3.f);
  EXPECT_EQ(Hints().TotalAmountFloat(), 0.f);
  currencies->AddAmount(CurrencyType::Hint, 2.5f, true);
  currencies->AddAmount(CurrencyType::Hint, 1.f, false);  // not told
  currencies->SubstractAmount(CurrencyType::Hint, 10.f);  // floor 0
  // The total goes 0, 2.5, 3.5, 0. The step to 3.5 was silent, and taking 10 from 3.5 stops at 0,
  // so three values are heard.
  EXPECT_EQ(heard, (std::vector<float>{0.f, 2.5f, 0.f}));
  // A negative amount is refused with a log entry, and no fourth value reaches the listener.
  currencies->AddAmount(CurrencyType::Hint, -1.f, true);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Added amount need to be greater than 0"));
  EXPECT_EQ(heard.size(), 3u);

  // HasEnough counts the amount rounded up.
  currencies->SetAmount(CurrencyType::Hint, 0.5f);
  // 0.5 rounds up to 1, which covers a price of 1 but not one of 1.5.
  EXPECT_TRUE(currencies->HasEnough(CurrencyType::Hint, 1.f));
  EXPECT_FALSE(currencies->HasEnough(CurrencyType::Hint, 1.5f));
  EXPECT_TRUE(Run(consumer->HasEnough(CurrencyType::Hint, 1.f)));
}

TEST_F(CurrencyTest, SourceShowsTheToastAndAdds) {
  std::vector<float> heard;
  Hints().AddListener([&](float total) { heard.push_back(total); });
  engine::Task<> source = consumer->Source(CurrencyType::Hint, 2.f);
  EXPECT_TRUE(source.IsCompleted());
  EXPECT_EQ(Hints().TotalAmountFloat(), 2.f);
  EXPECT_EQ(heard, std::vector<float>{2.f});
  // The toast is the sign, the amount and a sprite whose number is the currency's enum value: 1
  // for Hint, 0 for Coin. Whole amounts show no decimals, while 2.5 keeps its own.
  EXPECT_EQ(Shown(framework::DialogId::GenericAutoHide),
            std::vector<std::string>{"+2<sprite name=\"dialogIcon_1\">"});
  EXPECT_EQ(LocalCurrencyConsumer::ToastText("+", CurrencyType::Coin, 2.5f),
            "+2.5<sprite name=\"dialogIcon_0\">");
}

TEST_F(CurrencyTest, SinkSpendsUntilThereIsNotEnough) {
  currencies->SetAmount(CurrencyType::Hint, 1.f);
  EXPECT_TRUE(Run(consumer->Sink(CurrencyType::Hint, 1.f)));
  EXPECT_EQ(Hints().TotalAmountFloat(), 0.f);
  EXPECT_EQ(Shown(framework::DialogId::GenericAutoHide),
            std::vector<std::string>{"-1<sprite name=\"dialogIcon_1\">"});

  // The balance is now 0, so the same spend returns false, leaves the total alone and opens an OK
  // dialog instead of a toast.
  EXPECT_FALSE(Run(consumer->Sink(CurrencyType::Hint, 1.f)));
  EXPECT_EQ(Hints().TotalAmountFloat(), 0.f);
  EXPECT_EQ(Shown(framework::DialogId::GenericOkNoTitle), std::vector<std::string>{"Not enough Hint!"});
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Not enough mATH 1"));
  // This one is the toast of the first, successful spend, still on screen.
  EXPECT_EQ(Shown(framework::DialogId::GenericAutoHide).size(), 1u);
}

TEST_F(CurrencyTest, ARefusedChangeShowsNoToast) {
  // With 4 in stock a refusal cannot come from a shortage, so the amount itself must be the cause.
  currencies->SetAmount(CurrencyType::Hint, 4.f);
  for (float amount : {-3.f, 0.f}) {
    SCOPED_TRACE(amount);
    EXPECT_TRUE(consumer->Source(CurrencyType::Hint, amount).IsCompleted());
    // The returned value is left unchecked; the test pins down the unchanged total and the absence
    // of a toast.
    Run(consumer->Sink(CurrencyType::Hint, amount));
    EXPECT_EQ(Hints().TotalAmountFloat(), 4.f);
    EXPECT_TRUE(Shown(framework::DialogId::GenericAutoHide).empty());
  }
}

TEST_F(CurrencyTest, LocatedFormsLogAndBroadcast) {
  std::vector<std::string> heard;
  // Each line heard starts with the message name, so one list shows both which message came and in
  // what order.
  auto listen = [&](const char* name) {
    framework::Messenger::AddListener<CurrencyType, float, std::string, std::string>(
        name, [&heard, name](CurrencyType type, float amount, std::string location, std::string product) {
          // The casts drop the decimals std::to_string would print for a float: Hint and 3.f
          // become "1 3".
          heard.push_back(std::string(name) + " " + std::to_string(static_cast<int>(type)) + " " +
                          std::to_string(static_cast<int>(amount)) + " " + location + " " + product);
        });
  };
  listen("srccur");
  listen("sinkcur");
  // The forms with a location and a product broadcast "srccur" on earning and "sinkcur" on
  // spending. The total ends at 3 - 2 + 0 = 1.
  currencies->AddAmount(CurrencyType::Hint, 3.f, "win", "reward");
  currencies->SubstractAmount(CurrencyType::Hint, 2.f, "gameplay", "hint");
  currencies->AddAmount(CurrencyType::Hint, 0.f, "win", "reward");  // nothing to tell
  EXPECT_EQ(heard, (std::vector<std::string>{"srccur 1 3 win reward", "sinkcur 1 2 gameplay hint"}));
  EXPECT_TRUE(log->Contains("Earn 3 Hint from reward at win"));
  EXPECT_TRUE(log->Contains("Use 2 Hint for hint at gameplay"));
  EXPECT_EQ(Hints().TotalAmountFloat(), 1.f);
}

}  // namespace
}  // namespace game
