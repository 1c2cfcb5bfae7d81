#pragma once

#include <vector>

#include "engine/events/event.h"
#include "framework/utilities/stats/stat.h"

namespace framework {

// An amount between 0 and a maximum (a currency, a count of hints). Additions go through a gain stat,
// so modifiers can scale them; subtractions and SetAmount do not.
class ResourceValue {
 public:
  explicit ResourceValue(float maxValue);
  virtual ~ResourceValue() = default;

  float TotalAmountFloat() const { return totalAmount; }
  // The total rounded up to a whole number (saturating at the int range).
  int TotalAmount() const;
  float MaxValue() const { return maxValue_; }
  const std::vector<StatModifierPtr>& Modifiers() const { return GainCalculator.Modifiers(); }

  // Clamped to [0, MaxValue]. NaN is refused with an error.
  virtual void SetAmount(float amount, bool invokeEvent = true);
  // Amounts not greater than 0 are refused with an error; nothing changes and nobody is told.
  virtual void Add(float amount, bool invokeEvent = true);
  virtual void Subtract(float amount, bool invokeEvent = true);
  // What Add would leave if the gain stat's value scaled the amount; nothing calls it.
  virtual float PredictAdd(float amount) const;

  // Listeners hear the total after every successful change made with invokeEvent, also when it did not
  // move. They may change the list while being called: a raise runs over the list as it started.
  template <typename... P>
  engine::ListenerToken AddListener(P&&... listener) {
    return listeners.Add(std::forward<P>(listener)...);
  }
  // Takes away the first addition of that listener.
  template <typename... P>
  bool RemoveListenter(P&&... listener) {
    return listeners.RemoveFirst(std::forward<P>(listener)...);
  }
  void ClearListeners() { listeners.Clear(); }

  void AddModifier(const StatModifierPtr& modifier) { GainCalculator.AddModifier(modifier); }
  bool RemoveModifier(const StatModifierPtr& modifier) { return GainCalculator.RemoveModifier(modifier); }
  void ClearModifiers() { GainCalculator.ClearModifiers(); }
  // Removes every modifier of `source`; the modifier argument is not used.
  void RemoveModifierFromSource(const StatModifierPtr& modifier, const void* source);
  // The gain stat's maximum; MaxValue itself stays.
  void SetConstrainMax(float max) { GainCalculator.SetConstraintMax(max); }

 protected:
  void SetMaxValue(float maxValue) { maxValue_ = maxValue; }

  float totalAmount = 0.0f;
  Stat GainCalculator;

 private:
  float maxValue_;
  engine::Event<float> listeners;
};

}  // namespace framework
