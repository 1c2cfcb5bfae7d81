#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/events/event.h"

namespace framework {

enum class StatModType : int { Flat = 0, PercentAdd = 1, PercentMul = 2 };

// "Flat", "PercentAdd", "PercentMul"; other values give their number.
std::string ToString(StatModType type);

class Stat;

// One change applied to a stat. A modifier belongs to at most one stat (the last one it was added to);
// it refers to that stat weakly, so a modifier outliving its stat never touches freed memory.
class StatModifier {
 public:
  StatModifier(float value, StatModType type, int order);
  StatModifier(float value, StatModType type, int order, const void* source);
  // The order is the type's number.
  StatModifier(float value, StatModType type, const void* source);
  virtual ~StatModifier() = default;

  float Value() const { return value_; }
  // Makes the owning stat, if any, recalculate.
  void SetValue(float value);
  StatModType Type() const { return type_; }
  // The stat the modifier belongs to, or null.
  Stat* stat() const;
  // Without recalculating.
  void SetStat(Stat* stat);

  // Same value, type, order and source; belongs to no stat.
  std::shared_ptr<StatModifier> Clone() const;

  // "Flat", "PercentAdd" and "PercentMult" (sic: that is the text content writes); anything else is Flat.
  static StatModType StringToType(std::string_view text);

  virtual std::string ToString() const;

  int Order = 0;
  // Identifies who added the modifier; compared by address only, never dereferenced.
  const void* Source = nullptr;

 private:
  float value_ = 0.0f;
  StatModType type_ = StatModType::Flat;
  std::weak_ptr<Stat*> stat_;
};

using StatModifierPtr = std::shared_ptr<StatModifier>;

// A number computed from a base value and a list of modifiers, kept between a minimum and a maximum.
// Listeners hear the value whenever it moves by more than 0.0001 from the last value they heard.
class Stat {
 public:
  Stat();
  explicit Stat(float baseValue);
  // The base value is clamped to the default range; the constraints are then set without recalculating.
  Stat(float baseValue, float min, float max);
  // Modifiers follow the stat object, so a moved stat takes them along and the source is left empty.
  Stat(Stat&& other) noexcept;
  Stat& operator=(Stat&& other) noexcept;
  Stat(const Stat&) = delete;
  Stat& operator=(const Stat&) = delete;
  virtual ~Stat();

  float BaseValue() const { return _baseValue; }
  // Clamped to the constraints; recalculates only when the base value changes.
  void SetBaseValue(float value);
  float Value() const { return _value; }
  // The value before the most recent recalculation.
  float LastValue() const { return lastValue_; }
  float ConstraintMin() const { return _minValue; }
  float ConstraintMax() const { return _maxValue; }
  // A minimum above the maximum (or a maximum below the minimum) is refused with an error; neither
  // setter recalculates.
  void SetConstraintMin(float min);
  void SetConstraintMax(float max);

  // Listeners get the value at once when added, then on every announced change. The list may be changed
  // from inside a listener: a raise runs over the list as it was when it started.
  template <typename F>
  engine::ListenerToken AddListener(F&& listener);
  // A member function on an object (raw, shared or weak pointer).
  template <typename T, typename M>
  engine::ListenerToken AddListener(T&& target, M method);
  // Takes away the first addition of that listener.
  template <typename... P>
  bool RemoveListener(P&&... listener) {
    return _listeners.RemoveFirst(std::forward<P>(listener)...);
  }
  void ClearAllListeners() { _listeners.Clear(); }

  const std::vector<StatModifierPtr>& Modifiers() const { return attributeModifiers; }
  // Null outside the list.
  virtual StatModifierPtr GetModifier(int index) const;
  // Keeps the list ordered by Order (modifiers of equal order stay in the order added), then recalculates.
  // A null modifier is refused with an error.
  virtual void AddModifier(const StatModifierPtr& mod);
  virtual bool RemoveModifier(const StatModifierPtr& mod);
  bool HasModifier(const StatModifierPtr& mod) const;
  // The removed modifiers keep their stat.
  void ClearModifiers();
  // Recalculates even when nothing was removed.
  virtual bool RemoveAllModifiersFromSource(const void* source);
  virtual int CountModifiersFromSource(const void* source) const;

  // The value a base value would give with the current modifiers and constraints; stores nothing.
  float CalculateTemporaryValue(float baseValue) const;

  virtual std::string ToString() const;

 protected:
  virtual bool CompareModifierOrder(const StatModifier& a, const StatModifier& b) const;
  // Flats run in order, percent-mul multiplies, runs of percent-add are summed; rounded to 2 places.
  // Kept for derived stats; the recalculation uses CalculateFinalValuePOE.
  virtual float CalculateFinalValue(float baseValue) const;
  // (1 + negative muls) x ((1 + positive muls) x ((base + flats) x (1 + percent adds))).
  virtual float CalculateFinalValuePOE(float baseValue) const;
  void Recalculate();

 private:
  friend class StatModifier;

  float _baseValue = 0.0f;
  float _value = 0.0f;
  float _minValue = 0.0f;
  float _maxValue;
  float lastValue_ = 0.0f;
  // The value most recently announced to the listeners.
  float _lastValue = 0.0f;
  std::vector<StatModifierPtr> attributeModifiers;
  engine::Event<float> _listeners;
  // What modifiers hold: the stat's current address, gone with the stat.
  std::shared_ptr<Stat*> self_;
};

struct StatModTypeHelper {
  // "{0:0}" for Flat, "{0:p}" for the percentages; any other value throws std::out_of_range ("modType").
  static std::string_view FormatString(StatModType modType);
};

template <typename F>
engine::ListenerToken Stat::AddListener(F&& listener) {
  using L = std::remove_cvref_t<F>;
  if constexpr (std::is_pointer_v<L> || std::is_function_v<std::remove_reference_t<F>>) {
    const engine::ListenerToken token = _listeners.Add(listener);
    listener(_value);
    return token;
  } else {
    // A callable without identity: keep one copy to call now and hand the event another.
    std::function<void(float)> call(std::forward<F>(listener));
    if (!call) throw std::invalid_argument("Stat::AddListener: the listener is an empty function");
    const engine::ListenerToken token = _listeners.Add(call);
    call(_value);
    return token;
  }
}

template <typename T, typename M>
engine::ListenerToken Stat::AddListener(T&& target, M method) {
  const engine::ListenerToken token = _listeners.Add(target, method);
  if (!token) return token;
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_pointer_v<V>) {
    std::invoke(method, target, _value);
  } else {
    // shared_ptr or weak_ptr: alive, since the event accepted it.
    if (auto alive = std::shared_ptr(target)) std::invoke(method, alive.get(), _value);
  }
  return token;
}

}  // namespace framework
