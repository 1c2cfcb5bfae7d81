/*
 * Decides how simulated ad requests and shows turn out, and delivers the answers later. Next takes
 * a queued outcome if there is one, then checks the never-answer modes, then falls back on the
 * fill rate; NextShow has just the queue and a default. Settings per key and the generator's state
 * last until Reset.
 */
#include "platform/ads/scripted_ads.h"

#include <algorithm>

namespace platform {

// The copy into initial_ comes before the move because members are initialised in declaration
// order; keep initial_ declared first.
ScriptedAds::ScriptedAds(AdDefaults defaults) : initial_(defaults), defaults_(std::move(defaults)) {
  state_ = defaults_.seed;
}

void ScriptedAds::Push(const std::string& key, AdOutcome outcome) {
  keys_[key].outcomes.push_back(std::move(outcome));
}

void ScriptedAds::PushShow(const std::string& key, AdShowOutcome outcome) {
  keys_[key].shows.push_back(std::move(outcome));
}

void ScriptedAds::SetFillRate(const std::string& key, double fillRate) {
  keys_[key].fillRate = std::clamp(fillRate, 0.0, 1.0);
}

void ScriptedAds::SetNeverAnswer(const std::string& key, bool never) { keys_[key].never = never; }

void ScriptedAds::SetSeed(uint64_t seed) { state_ = seed; }

double ScriptedAds::Draw() {
  // splitmix64: the same stream on every platform, so a seeded long run repeats exactly.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1; z = 2^63 gives
  // 0.5.
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

AdOutcome ScriptedAds::Next(const std::string& unit, const std::string& format) {
  for (const std::string* key : {&unit, &format}) {
    auto it = keys_.find(*key);
    if (it == keys_.end() || it->second.outcomes.empty()) continue;
    AdOutcome next = std::move(it->second.outcomes.front());
    it->second.outcomes.pop_front();
    return next;
  }
  std::optional<double> rate;
  for (const std::string* key : {&unit, &format}) {
    auto it = keys_.find(*key);
    if (it == keys_.end()) continue;
    if (it->second.never) return AdOutcome::Never();
    // The unit's rate wins, but the loop goes on: a never-answer mode on the format still beats a
    // rate set on the unit.
    if (!rate) rate = it->second.fillRate;
  }
  const double fillRate = rate.value_or(defaults_.fillRate);
  // A certain fill or no-fill draws nothing, so scripting one key leaves the others' stream alone.
  const bool fills = fillRate >= 1.0 ? true : fillRate <= 0.0 ? false : Draw() < fillRate;
  if (fills) return AdOutcome::Fill(defaults_.latencyMs, defaults_.network, defaults_.revenue);
  return AdOutcome::Fail(defaults_.noFillCode, defaults_.latencyMs, defaults_.noFillMessage);
}

AdShowOutcome ScriptedAds::NextShow(const std::string& unit, const std::string& format) {
  for (const std::string* key : {&unit, &format}) {
    auto it = keys_.find(*key);
    if (it == keys_.end() || it->second.shows.empty()) continue;
    AdShowOutcome next = std::move(it->second.shows.front());
    it->second.shows.pop_front();
    return next;
  }
  return AdShowOutcome::Shown();
}

void ScriptedAds::Deliver(const AdOutcome& outcome, std::function<void(const AdOutcome&)> answer) {
  if (outcome.kind == AdOutcome::Kind::Never || !answer) return;
  // Milliseconds become seconds, so 100 gives 0.1; a negative latency counts as 0.
  Dispatcher::PostAfter([answer = std::move(answer), outcome] { answer(outcome); }, 1,
                        std::max(0, outcome.latencyMs) / 1000.0);
}

void ScriptedAds::Reset() {
  // Also undoes edits made through Defaults(), since initial_ is not changed after construction.
  defaults_ = initial_;
  keys_.clear();
  state_ = defaults_.seed;
}

}  // namespace platform
