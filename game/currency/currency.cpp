/*
 * Keeps the currencies by type and carries out grants and spending. The repository owns the
 * Currency objects and forwards changes to them; its overloads with a location and product also
 * log the change and broadcast it. LocalCurrencyConsumer sits on top for the screens, adding
 * toasts and the dialog for a shortage, and uses the overloads without a location, so its changes
 * send no such broadcast. CreateGameCurrencies builds the repository with its starting currencies.
 */
#include "game/currency/currency.h"

#include <limits>

#include "engine/log/log.h"
#include "framework/dialogs/modal_dialogs.h"
#include "framework/localization/localization_service.h"
#include "framework/messaging/messenger.h"
#include "framework/utilities/text/text_format.h"

namespace game {
namespace {

const char* TypeName(CurrencyType type) { return type == CurrencyType::Coin ? "Coin" : "Hint"; }

// The shortest text that reads back as the same float, in the invariant culture: 2 -> "2", 2.5 -> "2.5".
std::string FloatText(float value) { return framework::TextFormat::ToText(value); }

// Whether Add or Subtract of the currency takes the amount (they refuse anything not above 0).
bool Accepted(float amount) { return amount > 0.f; }

}  // namespace

void CurrencyRepository::AddCurrency(std::shared_ptr<Currency> currency) {
  if (currency == nullptr) return;
  // Read before the pointer is moved into the map, since it is also the key.
  const CurrencyType type = currency->Type();
  // emplace leaves an existing entry alone, so pointers already handed out by GetCurrency stay
  // valid.
  if (!currencies_.emplace(type, std::move(currency)).second)
    engine::Log::Error(std::string("CurrencyRepository: a currency of type ") + TypeName(type) +
                       " was already added; the second is left out");
}

// The pointer is borrowed: the repository keeps ownership, and callers have to test for null.
Currency* CurrencyRepository::GetCurrency(CurrencyType type) const {
  auto it = currencies_.find(type);
  if (it == currencies_.end()) {
    engine::Log::Error(std::string("CurrencyRepository: no currency of type ") +
                       std::to_string(static_cast<int>(type)));
    return nullptr;
  }
  return it->second.get();
}

std::string CurrencyRepository::GetCurrencyName(CurrencyType type) const {
  Currency* currency = GetCurrency(type);
  return currency != nullptr ? currency->Name() : std::string();
}

void CurrencyRepository::SetAmount(CurrencyType currencyType, float amount) {
  if (Currency* currency = GetCurrency(currencyType)) currency->SetAmount(amount, true);
}

void CurrencyRepository::AddAmount(CurrencyType currencyType, float amount, bool invokeEvent) {
  if (Currency* currency = GetCurrency(currencyType)) currency->Add(amount, invokeEvent);
}

void CurrencyRepository::AddAmount(CurrencyType currencyType, float amount, const std::string& location,
                                   const std::string& productId) {
  // The change comes first, so the log line and the broadcast below follow the currency's own
  // event.
  AddAmount(currencyType, amount, true);
  // Written as a negation so that NaN is turned away as well. HasCurrencyType checks quietly,
  // where GetCurrency would log the missing type a second time.
  if (!(amount > 0.f) || !HasCurrencyType(currencyType)) return;
  engine::Log::Info("Earn " + FloatText(amount) + " " + TypeName(currencyType) + " from " + productId +
                    " at " + location);
  framework::Messenger::Broadcast("srccur", currencyType, amount, location, productId);
}

void CurrencyRepository::SubstractAmount(CurrencyType currencyType, float amount) {
  if (Currency* currency = GetCurrency(currencyType)) currency->Subtract(amount, true);
}

void CurrencyRepository::SubstractAmount(CurrencyType currencyType, float amount, const std::string& location,
                                         const std::string& productId) {
  // HasEnough is not asked here; that is left to the caller, as Sink does. The amount logged and
  // broadcast is the one asked for, not a measured change in the total.
  SubstractAmount(currencyType, amount);
  if (!(amount > 0.f) || !HasCurrencyType(currencyType)) return;
  engine::Log::Info("Use " + FloatText(amount) + " " + TypeName(currencyType) + " for " + productId + " at " +
                    location);
  framework::Messenger::Broadcast("sinkcur", currencyType, amount, location, productId);
}

// A currency that was not added is not enough even for 0. A total of 2.5 counts as 3, so an amount
// of 3 passes.
bool CurrencyRepository::HasEnough(CurrencyType currencyType, float amount) const {
  Currency* currency = GetCurrency(currencyType);
  return currency != nullptr && amount <= static_cast<float>(currency->TotalAmount());
}

std::vector<CurrencyType> CurrencyRepository::CurrencyTypes() const {
  std::vector<CurrencyType> out;
  // The map orders by enum value, so Coin comes before Hint; Currencies gives the same order.
  for (const auto& [type, currency] : currencies_) out.push_back(type);
  return out;
}

std::vector<Currency*> CurrencyRepository::Currencies() const {
  std::vector<Currency*> out;
  for (const auto& [type, currency] : currencies_) out.push_back(currency.get());
  return out;
}

LocalCurrencyConsumer::LocalCurrencyConsumer(std::shared_ptr<CurrencyRepository> currencyRepository,
                                             framework::DialogManager* dialogManager)
    : currencyRepository_(std::move(currencyRepository)), dialogManager_(dialogManager) {}

std::string LocalCurrencyConsumer::ToastText(const char* sign, CurrencyType currencyType, float amount) {
  const char* icon = currencyType == CurrencyType::Coin ? "dialogIcon_0" : "dialogIcon_1";
  return std::string(sign) + FloatText(amount) + "<sprite name=\"" + icon + "\">";
}

void LocalCurrencyConsumer::ShowToast(const char* sign, CurrencyType currencyType, float amount) {
  // Without a dialog manager the toast is skipped, while the change of amount still goes ahead in
  // the caller.
  framework::DialogManager* dialogs = dialogManager_.get();
  if (dialogs == nullptr) return;
  framework::AutoHideNotificationDialog* toast = nullptr;
  if (dialogs->TryShowModalDialog(framework::DialogId::GenericAutoHide, toast) && toast != nullptr)
    toast->SetText(ToastText(sign, currencyType, amount));
}

engine::Task<> LocalCurrencyConsumer::Source(CurrencyType currencyType, float amount) {
  // Only a change that is made is shown: the currency refuses amounts that are not above 0.
  if (Accepted(amount) && currencyRepository_->HasCurrencyType(currencyType))
    ShowToast("+", currencyType, amount);
  // Called even when the toast was held back: the currency refuses a bad amount itself, and a
  // missing type gets logged by GetCurrency.
  currencyRepository_->AddAmount(currencyType, amount, true);
  co_return;
}

engine::Task<bool> LocalCurrencyConsumer::Sink(CurrencyType currencyType, float amount) {
  // Taken before the subtraction, which changes the total it is compared with, and returned as the
  // result.
  const bool enough = currencyRepository_->HasEnough(currencyType, amount);
  if (enough) {
    // An amount of 0 counts as affordable, so the result is true with no toast and no change.
    if (Accepted(amount)) ShowToast("-", currencyType, amount);
    currencyRepository_->SubstractAmount(currencyType, amount);
    co_return enough;
  }
  if (framework::DialogManager* dialogs = dialogManager_.get()) {
    framework::NotificationOkDialog* dialog = nullptr;
    if (dialogs->TryShowModalDialog(framework::DialogId::GenericOkNoTitle, dialog) && dialog != nullptr)
      dialog->SetContentText(framework::LocalizeExtensions::Localize(
          "NotEnoughCurrency", {framework::FormatArg(currencyRepository_->GetCurrencyName(currencyType))}));
  }
  engine::Log::Error("Not enough mATH " + FloatText(amount));
  co_return enough;
}

engine::Task<bool> LocalCurrencyConsumer::HasEnough(CurrencyType currencyType, float amount) {
  co_return currencyRepository_->HasEnough(currencyType, amount);
}

std::shared_ptr<CurrencyRepository> CreateGameCurrencies() {
  auto repository = std::make_shared<CurrencyRepository>();
  const float max = std::numeric_limits<float>::max();
  // These names reach the player through GetCurrencyName, as the argument of the shortage dialog
  // in Sink.
  repository->AddCurrency(std::make_shared<Currency>("Coin", CurrencyType::Coin, max));
  repository->AddCurrency(std::make_shared<Currency>("Hint", CurrencyType::Hint, max));
  return repository;
}

}  // namespace game
