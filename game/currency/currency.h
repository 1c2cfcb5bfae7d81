#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tasks/task.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/utilities/stats/resource_value.h"

namespace game {

enum class CurrencyType { Coin = 0, Hint = 1 };

// An amount of one currency, kept between 0 and its maximum, with change listeners.
class Currency : public framework::ResourceValue {
 public:
  Currency(std::string name, CurrencyType type, float maxValue)
      : ResourceValue(maxValue), name_(std::move(name)), type_(type) {}

  const std::string& Name() const { return name_; }
  CurrencyType Type() const { return type_; }

 private:
  std::string name_;
  CurrencyType type_;
};

// The currencies by type. Asking for a type never added is reported and gives nothing.
class CurrencyRepository {
 public:
  // A second currency of a type already added is reported and left out.
  void AddCurrency(std::shared_ptr<Currency> currency);
  Currency* GetCurrency(CurrencyType type) const;
  bool HasCurrencyType(CurrencyType type) const { return currencies_.count(type) != 0; }
  std::string GetCurrencyName(CurrencyType type) const;

  void SetAmount(CurrencyType currencyType, float amount);
  void AddAmount(CurrencyType currencyType, float amount, bool invokeEvent);
  // Adds; for an amount above 0 also logs "Earn ..." and broadcasts "srccur".
  void AddAmount(CurrencyType currencyType, float amount, const std::string& location,
                 const std::string& productId);
  void SubstractAmount(CurrencyType currencyType, float amount);
  // Subtracts; for an amount above 0 also logs "Use ..." and broadcasts "sinkcur".
  void SubstractAmount(CurrencyType currencyType, float amount, const std::string& location,
                       const std::string& productId);
  // The amount is at most the currency's total rounded up to a whole number.
  bool HasEnough(CurrencyType currencyType, float amount) const;

  std::vector<CurrencyType> CurrencyTypes() const;
  std::vector<Currency*> Currencies() const;

 private:
  std::map<CurrencyType, std::shared_ptr<Currency>> currencies_;
};

// Grants and spends currency for the screens.
class ICurrencyConsumer {
 public:
  virtual ~ICurrencyConsumer() = default;
  virtual engine::Task<> Source(CurrencyType currencyType, float amount) = 0;
  virtual engine::Task<bool> Sink(CurrencyType currencyType, float amount) = 0;
  virtual engine::Task<bool> HasEnough(CurrencyType currencyType, float amount) = 0;
};

// Grants and spends with a short toast, and tells the player when there is not enough.
class LocalCurrencyConsumer : public ICurrencyConsumer {
 public:
  LocalCurrencyConsumer(std::shared_ptr<CurrencyRepository> currencyRepository,
                        framework::DialogManager* dialogManager);

  engine::Task<> Source(CurrencyType currencyType, float amount) override;
  engine::Task<bool> Sink(CurrencyType currencyType, float amount) override;
  engine::Task<bool> HasEnough(CurrencyType currencyType, float amount) override;

  // "+2<sprite name=\"dialogIcon_1\">".
  static std::string ToastText(const char* sign, CurrencyType currencyType, float amount);

 private:
  void ShowToast(const char* sign, CurrencyType currencyType, float amount);

  std::shared_ptr<CurrencyRepository> currencyRepository_;
  engine::Ref<framework::DialogManager> dialogManager_;
};

// The two currencies the game starts with, both at 0: "Coin" and "Hint", each up to the largest float.
std::shared_ptr<CurrencyRepository> CreateGameCurrencies();

}  // namespace game
