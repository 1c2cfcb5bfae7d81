/*
 * Checks a stat whose value is computed from a base and ordered modifiers, and a resource total
 * whose gains pass through such modifiers. A modifier points back to its stat, so changing it
 * makes the stat recalculate, and that link must follow moves and end with the stat. Both types
 * announce changes to listeners, but by different rules: a stat calls a new listener at once and
 * then ignores tiny movements, while a resource announces each successful change unless told not
 * to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/testing/world_test.h"
#include "framework/utilities/stats/resource_value.h"
#include "framework/utilities/stats/stat.h"

namespace framework {
namespace {

using engine::LogLevel;

class StatsTest : public engine::testing::WorldTest {};

// A negative order selects the constructor that derives the order from the type.
StatModifierPtr Mod(float value, StatModType type, int order = -1, const void* source = nullptr) {
  if (order < 0) return std::make_shared<StatModifier>(value, type, source);
  return std::make_shared<StatModifier>(value, type, order, source);
}

TEST_F(StatsTest, BothFormulasCombineModifiersInTheirOrder) {
  struct Case {
    float base;
    std::vector<std::pair<float, StatModType>> mods;
    float poe;
    float ordered;
  };
  // In the last case the multiplier is added first, but flat modifiers have the lower default
  // order: (2 + 3) x 1.5 = 7.5. The ordered formula also rounds to two decimals, hence 21.94
  // beside 21.9375.
  const Case cases[] = {
      {10, {}, 10, 10},
      // 15 x 1.3 x 1.5 x 0.75; the ordered formula sums the adjacent adds, then multiplies each mul
      {10,
       {{5, StatModType::Flat},
        {0.1f, StatModType::PercentAdd},
        {0.2f, StatModType::PercentAdd},
        {0.5f, StatModType::PercentMul},
        {-0.25f, StatModType::PercentMul}},
       21.9375f,
       21.94f},
      {2, {{0.5f, StatModType::PercentMul}, {3, StatModType::Flat}}, 7.5f, 7.5f},
  };
  for (const Case& c : cases) {
    Stat stat(c.base);
    for (const auto& [value, type] : c.mods) stat.AddModifier(Mod(value, type));
    EXPECT_FLOAT_EQ(stat.Value(), c.poe);
    EXPECT_FLOAT_EQ(stat.CalculateTemporaryValue(c.base), c.poe);
    struct Probe : Stat {
      using Stat::CalculateFinalValue;
    };
    // The ordered formula is a protected hook; read it over the same modifiers.
    Probe probe;
    for (const auto& m : stat.Modifiers()) probe.AddModifier(m);
    EXPECT_FLOAT_EQ(probe.CalculateFinalValue(c.base), c.ordered);
  }
}

TEST_F(StatsTest, ModifiersStayOrderedAndKnowTheirStat) {
  Stat stat(1);
  const int owner = 0, other = 0;
  const auto late = Mod(1, StatModType::Flat, 5, &owner);
  const auto early = Mod(2, StatModType::Flat, 1, &other);
  const auto mid = Mod(3, StatModType::Flat, 3, &owner);
  stat.AddModifier(late);
  stat.AddModifier(early);
  stat.AddModifier(mid);
  // Modifiers are sorted by ascending order, not by when they were added; an index past the end
  // gives null.
  EXPECT_EQ(stat.GetModifier(0), early);
  EXPECT_EQ(stat.GetModifier(1), mid);
  EXPECT_EQ(stat.GetModifier(2), late);
  EXPECT_EQ(stat.GetModifier(3), nullptr);
  EXPECT_EQ(mid->stat(), &stat);
  // Base 1 plus 2, 3 and 1.
  EXPECT_FLOAT_EQ(stat.Value(), 7);

  mid->SetValue(10);  // the owning stat recalculates
  EXPECT_FLOAT_EQ(stat.Value(), 14);
  EXPECT_EQ(stat.CountModifiersFromSource(&owner), 2);
  // Takes out late and mid, which share this owner, leaving 1 + 2 = 3. Sources are compared by
  // address: both ints hold 0.
  EXPECT_TRUE(stat.RemoveAllModifiersFromSource(&owner));
  EXPECT_EQ(late->stat(), nullptr);
  EXPECT_FLOAT_EQ(stat.Value(), 3);
  EXPECT_FALSE(stat.RemoveModifier(late));
  EXPECT_TRUE(stat.RemoveModifier(early));
  EXPECT_FALSE(stat.HasModifier(early));

  // A clone keeps order and source but belongs to no stat until it is added to one.
  const auto clone = mid->Clone();
  EXPECT_EQ(clone->stat(), nullptr);
  EXPECT_EQ(clone->Order, 3);
  EXPECT_EQ(clone->Source, &owner);
}

TEST_F(StatsTest, ListenersHearOnlyMovementsAboveTheThreshold) {
  Stat stat(1);
  std::vector<float> heard;
  stat.AddListener([&](float v) { heard.push_back(v); });
  ASSERT_EQ(heard, std::vector<float>{1});  // at once, with the current value

  // A movement of 0.00006 is recalculated but not announced.
  stat.SetBaseValue(1.00006f);
  EXPECT_EQ(heard.size(), 1u);
  // The distance is measured from the last announced value, 1, not from the previous 1.00006.
  // Otherwise many small steps could drift far without a call.
  stat.SetBaseValue(1.00012f);  // 0.00012 from the last announced value
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FLOAT_EQ(heard[1], 1.00012f);
  EXPECT_FLOAT_EQ(stat.LastValue(), 1.00006f);

  stat.SetBaseValue(1.00012f);  // unchanged: no recalculation
  EXPECT_FLOAT_EQ(stat.LastValue(), 1.00006f);

  // A source without modifiers still recalculates (LastValue moves) and reports false.
  EXPECT_FALSE(stat.RemoveAllModifiersFromSource(&heard));
  EXPECT_FLOAT_EQ(stat.LastValue(), 1.00012f);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(StatsTest, ListenersMayChangeTheListWhileBeingRaised) {
  Stat stat(0);
  int first = 0, second = 0, late = 0;
  engine::ListenerToken secondToken;
  // AddListener calls the new listener at once, so this body already runs here, with secondToken
  // still empty, and adds a first late listener.
  stat.AddListener([&](float) {
    ++first;
    stat.RemoveListener(secondToken);
    stat.AddListener([&](float) { ++late; });
  });
  secondToken = stat.AddListener([&](float) { ++second; });
  // Clears the counts from those immediate calls, so that what follows counts the raises alone.
  first = second = late = 0;
  stat.SetBaseValue(5);
  // The raise ran over its snapshot: the removed listener still heard it; the one added during the raise
  // was called once, by its own AddListener.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(late, 2);  // the late listener added before, plus the new one's immediate call
  stat.SetBaseValue(6);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(late, 5);  // two late listeners heard it, and a third was added
}

// Plain functions can be removed by comparing their address, but they cannot capture, so they
// report through this global.
std::vector<char>* g_heard = nullptr;
void HearF(float) { g_heard->push_back('F'); }
void HearG(float) { g_heard->push_back('G'); }

TEST_F(StatsTest, RemovingAListenerAddedTwiceTakesAwayTheFirstAddition) {
  std::vector<char> heard;
  g_heard = &heard;
  Stat stat(1);
  stat.AddListener(&HearF);
  stat.AddListener(&HearG);
  stat.AddListener(&HearF);
  EXPECT_TRUE(stat.RemoveListener(&HearF));
  // Drops the entries made by the immediate calls. What remains shows the order: F, G, F without
  // its first F is G, F.
  heard.clear();
  stat.SetBaseValue(2);
  EXPECT_EQ(heard, (std::vector<char>{'G', 'F'}));

  ResourceValue value(10);
  value.AddListener(&HearF);
  value.AddListener(&HearG);
  value.AddListener(&HearF);
  EXPECT_TRUE(value.RemoveListenter(&HearF));
  heard.clear();
  value.Add(1);
  EXPECT_EQ(heard, (std::vector<char>{'G', 'F'}));
  // The vector is local to this test, so the pointer must not outlive it.
  g_heard = nullptr;
}

TEST_F(StatsTest, ConstraintsRefuseCrossedLimits) {
  Stat stat(5, 0, 10);
  // A minimum of 20 would cross the maximum of 10, so it is refused and both limits stay as they
  // were.
  stat.SetConstraintMin(20);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Min value 20 cannot be greater than Max value  10"));
  stat.SetConstraintMax(-1);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Max value -1 cannot be smaller than Min value  0"));
  EXPECT_FLOAT_EQ(stat.ConstraintMin(), 0);
  EXPECT_FLOAT_EQ(stat.ConstraintMax(), 10);
  // The base itself is stored clamped, as 10 and not 50. The doubling modifier then gives 20,
  // which is clamped again.
  stat.SetBaseValue(50);
  EXPECT_FLOAT_EQ(stat.BaseValue(), 10);
  stat.AddModifier(Mod(1, StatModType::PercentMul));
  EXPECT_FLOAT_EQ(stat.Value(), 10);  // clamped to the maximum

  EXPECT_EQ(Stat().ToString(),
            "_baseValue: 0, _value: 0, _minValue: 0, _maxValue: 3.4028235E+38, attributeModifiers count: 0");
}

TEST_F(StatsTest, ModifierOutlivingItsStatIsHarmless) {
  const auto mod = Mod(2, StatModType::Flat);
  {
    Stat stat(1);
    stat.AddModifier(mod);
    stat.ClearModifiers();  // keeps its stat
    EXPECT_EQ(mod->stat(), &stat);
  }
  // The list was already cleared, so ending the link cannot rely on walking the stat's current
  // modifiers. A link left behind would make the next SetValue reach a destroyed stat.
  EXPECT_EQ(mod->stat(), nullptr);
  mod->SetValue(3);

  Stat moved(1);
  moved.AddModifier(mod);
  // Moving a stat must point its modifiers at the new object, or the change to 4 below would not
  // reach target: 1 + 4 = 5.
  Stat target(std::move(moved));
  EXPECT_EQ(mod->stat(), &target);
  mod->SetValue(4);
  EXPECT_FLOAT_EQ(target.Value(), 5);
}

TEST_F(StatsTest, ModifierTextsAndTypes) {
  struct Case {
    const char* text;
    StatModType type;
  };
  // The text for PercentMul is "PercentMult". Unknown text, including the enumerator's own name,
  // falls back to Flat.
  const Case cases[] = {{"Flat", StatModType::Flat},
                        {"PercentAdd", StatModType::PercentAdd},
                        {"PercentMult", StatModType::PercentMul},
                        {"PercentMul", StatModType::Flat},
                        {"", StatModType::Flat}};
  for (const Case& c : cases) EXPECT_EQ(StatModifier::StringToType(c.text), c.type) << c.text;

  EXPECT_EQ(StatModTypeHelper::FormatString(StatModType::Flat), "{0:0}");
  EXPECT_EQ(StatModTypeHelper::FormatString(StatModType::PercentAdd), "{0:p}");
  EXPECT_EQ(StatModTypeHelper::FormatString(StatModType::PercentMul), "{0:p}");
  EXPECT_THROW(StatModTypeHelper::FormatString(static_cast<StatModType>(7)), std::out_of_range);
  EXPECT_EQ(StatModifier(0.5f, StatModType::PercentAdd, 4).ToString(),
            "value: 0.5, type: PercentAdd, Order: 4, Source: , stat: ");
  // nullptr cannot become an int, so this picks the source constructor and the order comes from
  // the type.
  EXPECT_EQ(StatModifier(1, StatModType::PercentMul, nullptr).Order, 2);
}

TEST_F(StatsTest, ResourceValueStaysBetweenZeroAndItsMaximum) {
  ResourceValue value(10);
  std::vector<float> heard;
  value.AddListener([&](float total) { heard.push_back(total); });
  struct Step {
    char op;
    float amount;
    float total;
  };
  // Sums stop at both ends: 3 + 20 becomes 10 and 6 - 7 becomes 0. Setting an amount is clamped in
  // the same way.
  const Step steps[] = {{'+', 3, 3},  {'+', 20, 10}, {'-', 4, 6}, {'-', 7, 0},
                        {'=', -5, 0}, {'=', 15, 10}, {'=', 0, 0}};
  EXPECT_FLOAT_EQ(value.TotalAmountFloat(), 0);
  for (const Step& s : steps) {
    if (s.op == '+')
      value.Add(s.amount);
    else if (s.op == '-')
      value.Subtract(s.amount);
    else
      value.SetAmount(s.amount);
    EXPECT_FLOAT_EQ(value.TotalAmountFloat(), s.total) << s.op << s.amount;
  }
  // Every successful change is announced, also those that did not move the total.
  EXPECT_EQ(heard, (std::vector<float>{3, 10, 6, 0, 0, 10, 0}));
  EXPECT_TRUE(log->lines.empty());

  // Passing false changes the total without an announcement. The three calls after it are refused:
  // they log an error, leave the total at 5 and announce nothing.
  value.SetAmount(5, false);
  value.Add(0);
  value.Subtract(0);
  value.Subtract(-1);
  EXPECT_EQ(log->Count(LogLevel::Error), 3);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Added amount need to be greater than 0"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Substracted amount need to be greater than 0"));
  EXPECT_FLOAT_EQ(value.TotalAmountFloat(), 5);
  EXPECT_EQ(heard.size(), 7u);
}

TEST_F(StatsTest, ResourceValueGainGoesThroughModifiers) {
  ResourceValue value(100);
  const int booster = 0;
  // A PercentMul of 1 adds 100 percent, so a gain of 5 arrives as 10.
  value.AddModifier(std::make_shared<StatModifier>(1, StatModType::PercentMul, &booster));
  value.Add(5);
  EXPECT_FLOAT_EQ(value.TotalAmountFloat(), 10);
  value.Subtract(3);  // modifiers play no part
  EXPECT_FLOAT_EQ(value.TotalAmountFloat(), 7);
  value.RemoveModifierFromSource(nullptr, &booster);
  EXPECT_TRUE(value.Modifiers().empty());
  // This caps the gain of a single Add, not the total: 7 + 2 = 9, while the maximum stays 100.
  value.SetConstrainMax(2);
  value.Add(5);
  EXPECT_FLOAT_EQ(value.TotalAmountFloat(), 9);
  EXPECT_FLOAT_EQ(value.MaxValue(), 100);

  struct Case {
    float total;
    int rounded;
  };
  // The whole amount is rounded up, so any fraction counts as one more: 2.1 gives 3, 2.0 stays 2.
  for (const Case c : {Case{2.1f, 3}, Case{2.0f, 2}, Case{0, 0}}) {
    value.SetAmount(c.total, false);
    EXPECT_EQ(value.TotalAmount(), c.rounded) << c.total;
  }
  ResourceValue huge(3e38f);
  huge.SetAmount(3e38f);
  // A total beyond the int range stops at the largest int, since converting such a float directly
  // is undefined.
  EXPECT_EQ(huge.TotalAmount(), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace framework
