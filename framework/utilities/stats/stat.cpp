/*
 * Turns a base value and an ordered list of modifiers into one clamped number and tells listeners
 * when that number moves. A change of the base value, of the list or of an attached modifier's
 * value ends in Recalculate, which runs the formula, clamps the result and announces it. Modifiers
 * reach their stat through a small shared cell holding its address; moving a stat hands the cell
 * over and rewrites it, and destroying the stat lets it expire.
 */
#include "framework/utilities/stats/stat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/log/log.h"
#include "framework/utilities/math/rounding.h"
#include "framework/utilities/text/text_format.h"

namespace framework {

std::string ToString(StatModType type) {
  switch (type) {
    case StatModType::Flat:
      return "Flat";
    case StatModType::PercentAdd:
      return "PercentAdd";
    case StatModType::PercentMul:
      return "PercentMul";
  }
  return std::to_string(static_cast<int>(type));
}

// ---- StatModifier

StatModifier::StatModifier(float value, StatModType type, int order)
    : StatModifier(value, type, order, nullptr) {}

StatModifier::StatModifier(float value, StatModType type, int order, const void* source)
    : Order(order), Source(source), value_(value), type_(type) {}

// Using the type's number as the order sorts flats (0) before percent adds (1) before percent muls
// (2).
StatModifier::StatModifier(float value, StatModType type, const void* source)
    : StatModifier(value, type, static_cast<int>(type), source) {}

void StatModifier::SetValue(float value) {
  value_ = value;
  if (Stat* owner = stat()) owner->Recalculate();
}

Stat* StatModifier::stat() const {
  const std::shared_ptr<Stat*> owner = stat_.lock();
  return owner ? *owner : nullptr;
}

void StatModifier::SetStat(Stat* stat) {
  if (stat == nullptr)
    stat_.reset();
  else
    stat_ = stat->self_;
}

std::shared_ptr<StatModifier> StatModifier::Clone() const {
  return std::make_shared<StatModifier>(value_, type_, Order, Source);
}

StatModType StatModifier::StringToType(std::string_view text) {
  if (text == "PercentAdd") return StatModType::PercentAdd;
  if (text == "PercentMult") return StatModType::PercentMul;
  return StatModType::Flat;
}

std::string StatModifier::ToString() const {
  const Stat* owner = stat();
  const std::string source = Source == nullptr ? std::string() : fmt::format("{}", Source);
  return TextFormat::Format("{0}: {1}, {2}: {3}, {4}: {5}, {6}: {7}, {8}: {9}", "value", value_, "type",
                            framework::ToString(type_), "Order", Order, "Source", source, "stat",
                            owner == nullptr ? std::string() : owner->ToString());
}

// ---- Stat

Stat::Stat() : _maxValue(std::numeric_limits<float>::max()), self_(std::make_shared<Stat*>(this)) {}

Stat::Stat(float baseValue) : Stat() { SetBaseValue(baseValue); }

Stat::Stat(float baseValue, float min, float max) : Stat() {
  SetBaseValue(baseValue);
  // The minimum goes in first and the maximum is tested against it: with min 10 and max 5 the
  // maximum is refused, leaving 10 and the largest float as limits.
  SetConstraintMin(min);
  SetConstraintMax(max);
}

// Takes over the other stat's cell and points it here, so the moved modifiers find this stat
// without being touched. Nothing is recalculated or announced.
Stat::Stat(Stat&& other) noexcept
    : _baseValue(other._baseValue),
      _value(other._value),
      _minValue(other._minValue),
      _maxValue(other._maxValue),
      lastValue_(other.lastValue_),
      _lastValue(other._lastValue),
      attributeModifiers(std::move(other.attributeModifiers)),
      _listeners(std::move(other._listeners)),
      self_(std::move(other.self_)) {
  *self_ = this;
  other.attributeModifiers.clear();
  // The old cell now serves this stat, so the source needs a new one; a modifier added to it later
  // would otherwise find no owner.
  other.self_ = std::make_shared<Stat*>(&other);
}

Stat& Stat::operator=(Stat&& other) noexcept {
  if (this == &other) return *this;
  _baseValue = other._baseValue;
  _value = other._value;
  _minValue = other._minValue;
  _maxValue = other._maxValue;
  lastValue_ = other.lastValue_;
  _lastValue = other._lastValue;
  attributeModifiers = std::move(other.attributeModifiers);
  _listeners = std::move(other._listeners);
  // Modifiers that still named this stat now name none; the moved ones follow their list here.
  self_ = std::move(other.self_);
  *self_ = this;
  other.attributeModifiers.clear();
  other.self_ = std::make_shared<Stat*>(&other);
  return *this;
}

Stat::~Stat() = default;

void Stat::SetBaseValue(float value) {
  // NaN compares false with both limits, so it would pass the clamp and spoil each later result.
  if (std::isnan(value)) {
    engine::Log::Error("Base value of a stat cannot be NaN");
    return;
  }
  if (value < _minValue)
    value = _minValue;
  else if (value > _maxValue)
    value = _maxValue;
  // Compared after clamping: with a maximum of 100 and a base of 100, setting 150 gives 100 again
  // and nothing is recalculated.
  if (value == _baseValue) return;
  _baseValue = value;
  Recalculate();
}

void Stat::SetConstraintMin(float min) {
  if (min > _maxValue) {
    engine::Log::Error("Min value " + TextFormat::ToText(min) + " cannot be greater than Max value  " +
                       TextFormat::ToText(_maxValue));
    return;
  }
  _minValue = min;
}

void Stat::SetConstraintMax(float max) {
  if (max < _minValue) {
    engine::Log::Error("Max value " + TextFormat::ToText(max) + " cannot be smaller than Min value  " +
                       TextFormat::ToText(_minValue));
    return;
  }
  _maxValue = max;
}

StatModifierPtr Stat::GetModifier(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= attributeModifiers.size()) return nullptr;
  return attributeModifiers[static_cast<size_t>(index)];
}

void Stat::AddModifier(const StatModifierPtr& mod) {
  if (!mod) {
    engine::Log::Error("Cannot add a null modifier to a stat");
    return;
  }
  mod->SetStat(this);
  attributeModifiers.push_back(mod);
  // The sort is stable so that equal orders keep the order of addition. CompareModifierOrder is
  // virtual, and an override must return false for equal elements, as std::stable_sort requires a
  // strict ordering.
  std::stable_sort(
      attributeModifiers.begin(), attributeModifiers.end(),
      [this](const StatModifierPtr& a, const StatModifierPtr& b) { return CompareModifierOrder(*a, *b); });
  Recalculate();
}

bool Stat::RemoveModifier(const StatModifierPtr& mod) {
  const auto it = std::find(attributeModifiers.begin(), attributeModifiers.end(), mod);
  if (mod == nullptr || it == attributeModifiers.end()) return false;
  attributeModifiers.erase(it);
  mod->SetStat(nullptr);
  Recalculate();
  return true;
}

bool Stat::HasModifier(const StatModifierPtr& mod) const {
  return mod != nullptr &&
         std::find(attributeModifiers.begin(), attributeModifiers.end(), mod) != attributeModifiers.end();
}

void Stat::ClearModifiers() {
  attributeModifiers.clear();
  Recalculate();
}

bool Stat::RemoveAllModifiersFromSource(const void* source) {
  bool removed = false;
  // Walking from the end means an erase shifts only elements already visited. A null source
  // matches the modifiers added without one.
  for (size_t i = attributeModifiers.size(); i-- > 0;) {
    if (attributeModifiers[i]->Source != source) continue;
    // This copy keeps the modifier alive after the erase, when the list may have held the last
    // reference.
    const StatModifierPtr mod = attributeModifiers[i];
    attributeModifiers.erase(attributeModifiers.begin() + static_cast<std::ptrdiff_t>(i));
    mod->SetStat(nullptr);
    removed = true;
  }
  Recalculate();
  return removed;
}

int Stat::CountModifiersFromSource(const void* source) const {
  return static_cast<int>(std::count_if(attributeModifiers.begin(), attributeModifiers.end(),
                                        [source](const StatModifierPtr& m) { return m->Source == source; }));
}

bool Stat::CompareModifierOrder(const StatModifier& a, const StatModifier& b) const {
  return a.Order < b.Order;
}

// Applies the modifiers one after another in list order, so their order changes the result.
float Stat::CalculateFinalValue(float baseValue) const {
  float result = baseValue;
  float sumPercentAdd = 0.0f;
  for (size_t i = 0; i < attributeModifiers.size(); ++i) {
    const StatModifier& mod = *attributeModifiers[i];
    switch (mod.Type()) {
      case StatModType::Flat:
        result += mod.Value();
        break;
      case StatModType::PercentAdd:
        sumPercentAdd += mod.Value();
        // The sum is applied when the run ends, so adjacent percent adds of 0.1 and 0.2 multiply
        // by 1.3 and not by 1.1 * 1.2 = 1.32.
        if (i + 1 >= attributeModifiers.size() ||
            attributeModifiers[i + 1]->Type() != StatModType::PercentAdd) {
          result *= 1.0f + sumPercentAdd;
          sumPercentAdd = 0.0f;
        }
        break;
      case StatModType::PercentMul:
        result *= 1.0f + mod.Value();
        break;
    }
  }
  return static_cast<float>(RoundDigits(result, 2));
}

// Gathers a sum per kind first, so list order does not matter beyond float rounding. Base 100 with
// flat 10, percent adds 0.1 and 0.2 and muls 0.5 and -0.25 gives 110 * 1.3 * 1.5 * 0.75 = 160.875.
// Muls of 0.5 and -0.5 give 0.75 and do not cancel.
float Stat::CalculateFinalValuePOE(float baseValue) const {
  float add = 0.0f, mulPositive = 0.0f, mulNegative = 0.0f;
  for (const StatModifierPtr& mod : attributeModifiers) {
    switch (mod->Type()) {
      case StatModType::Flat:
        baseValue += mod->Value();
        break;
      case StatModType::PercentAdd:
        add += mod->Value();
        break;
      case StatModType::PercentMul:
        if (mod->Value() >= 0.0f)
          mulPositive += mod->Value();
        else
          mulNegative += mod->Value();
        break;
    }
  }
  return (1.0f + mulNegative) * ((1.0f + mulPositive) * (baseValue * (1.0f + add)));
}

float Stat::CalculateTemporaryValue(float baseValue) const {
  float v = CalculateFinalValuePOE(baseValue);
  if (v < _minValue)
    v = _minValue;
  else if (v > _maxValue)
    v = _maxValue;
  return v;
}

// The move is measured from the value last announced, not from the previous result, so small steps
// add up: two steps of 0.00006 are silent at first and announced at 0.00012. When a Stat
// constructor gets here, Stat's own formula runs, as a derived override is not active yet.
void Stat::Recalculate() {
  lastValue_ = _value;
  _value = CalculateTemporaryValue(_baseValue);
  const float moved = _value - _lastValue;
  if (static_cast<double>(std::fabs(moved)) > 0.0001) {
    // Stored before the listeners run, so that a listener changing the stat again is measured
    // against the value being announced.
    _lastValue = _value;
    _listeners.Invoke(_value);
  }
}

std::string Stat::ToString() const {
  return TextFormat::Format("{0}: {1}, {2}: {3}, {4}: {5}, {6}: {7}, {8} count: {9}", "_baseValue",
                            _baseValue, "_value", _value, "_minValue", _minValue, "_maxValue", _maxValue,
                            "attributeModifiers", attributeModifiers.size());
}

std::string_view StatModTypeHelper::FormatString(StatModType modType) {
  switch (modType) {
    case StatModType::Flat:
      return "{0:0}";
    case StatModType::PercentAdd:
    case StatModType::PercentMul:
      return "{0:p}";
  }
  throw std::out_of_range("modType: " + std::to_string(static_cast<int>(modType)) + " is not a StatModType");
}

}  // namespace framework
