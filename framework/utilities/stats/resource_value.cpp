/*
 * Keeps a total between 0 and a maximum and tells listeners about changes. Each change checks its
 * input first, stores the new total, then raises the event, so a listener that reads the total
 * sees the new one. Only additions pass through the gain stat.
 */
#include "framework/utilities/stats/resource_value.h"

#include <cmath>
#include <limits>

#include "engine/log/log.h"

namespace framework {

ResourceValue::ResourceValue(float maxValue) : GainCalculator(1.0f), maxValue_(maxValue) {
  // Caps the gain stat at the starting maximum; a later SetMaxValue does not move this cap.
  GainCalculator.SetConstraintMax(maxValue);
}

int ResourceValue::TotalAmount() const {
  const double up = std::ceil(static_cast<double>(totalAmount));
  // Compared as a double, because casting a value outside the int range is undefined.
  if (up >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (up <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(up);
}

void ResourceValue::SetAmount(float amount, bool invokeEvent) {
  if (std::isnan(amount)) {
    engine::Log::Error("Amount cannot be NaN");
    return;
  }
  totalAmount = amount < 0.0f ? 0.0f : (amount > maxValue_ ? maxValue_ : amount);
  if (invokeEvent) listeners.Invoke(totalAmount);
}

void ResourceValue::Add(float amount, bool invokeEvent) {
  // Written as a negation so that NaN is refused too.
  if (!(amount > 0.0f)) {
    engine::Log::Error("Added amount need to be greater than 0");
    return;
  }
  // The amount becomes the stat's base value, so Value() below is this amount with the modifiers
  // applied.
  GainCalculator.SetBaseValue(amount);
  totalAmount = std::min(totalAmount + GainCalculator.Value(), maxValue_);
  if (invokeEvent) listeners.Invoke(totalAmount);
}

void ResourceValue::Subtract(float amount, bool invokeEvent) {
  if (!(amount > 0.0f)) {
    engine::Log::Error("Substracted amount need to be greater than 0");
    return;
  }
  const float rest = totalAmount - amount;
  // Taking more than is there is not refused: 3 minus 5 leaves 0.
  totalAmount = rest <= 0.0f ? 0.0f : rest;
  if (invokeEvent) listeners.Invoke(totalAmount);
}

float ResourceValue::PredictAdd(float amount) const {
  return std::min(maxValue_, totalAmount + GainCalculator.Value() * amount);
}

void ResourceValue::RemoveModifierFromSource(const StatModifierPtr&, const void* source) {
  GainCalculator.RemoveAllModifiersFromSource(source);
}

}  // namespace framework
