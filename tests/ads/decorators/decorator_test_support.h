/*
 * Gives the decorator tests fake inner adapters that turn each call into a line of text, so that
 * whole call sequences can be compared as lists. Calls come in through the adapter interface and
 * end in the log passed to the constructor. No call is answered with an event: a Load stays
 * without a result until the test invokes one.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/time.h"
#include "framework/ads/ad_adapters.h"
#include "tests/framework/ads/ad_test_support.h"

namespace ads_test {

// Inner adapters that write every call into a shared log; tests raise their events directly. Each
// also notes the scaled time of its loads.
struct CallLog {
  // Not owned; the log must outlive the adapter.
  Log& log;
  std::vector<double> loadTimes;
  void Note(std::string call) { log.push_back(std::move(call)); }
  // Only the Load overrides come through here, so loadTimes.size() is also the number of loads,
  // which tests use to detect a reload.
  void NoteLoad(std::string call) {
    loadTimes.push_back(engine::Time::timeAsDouble());
    Note(std::move(call));
  }
};

class FakeBanner : public framework::IBannerAdapter, public CallLog {
 public:
  explicit FakeBanner(Log& log) : CallLog{log, {}} {}
  void Load(framework::AdPlacement p, framework::BannerSize s, framework::BannerPosition pos) override {
    NoteLoad("Load(" + p.location + "," + framework::ToString(s) + "," + framework::ToString(pos) + ")");
  }
  void Show() override { Note("Show()"); }
  void Hide() override { Note("Hide()"); }
  void Destroy() override { Note("Destroy()"); }
};

class FakeInterstitial : public framework::IInterstitialAdapter, public CallLog {
 public:
  explicit FakeInterstitial(Log& log) : CallLog{log, {}} {}
  // Only reported by IsReady; Show is logged whatever its value.
  bool ready = true;
  bool IsReady() const override { return ready; }
  void Load() override { NoteLoad("Load()"); }
  void Show(framework::AdPlacement p) override { Note("Show(" + p.location + ")"); }
};

class FakeRewardVideo : public framework::IRewardVideoAdapter, public CallLog {
 public:
  explicit FakeRewardVideo(Log& log) : CallLog{log, {}} {}
  bool ready = true;
  bool IsReady() const override { return ready; }
  void Load() override { NoteLoad("Load()"); }
  void Show(framework::AdReward r, framework::AdPlacement p) override {
    Note("Show(" + r.RewardId + "," + p.location + ")");
  }
};

class FakeMrec : public framework::IMrecAdapter, public CallLog {
 public:
  explicit FakeMrec(Log& log) : CallLog{log, {}} {}
  bool ready = true;
  bool IsReady() const override { return ready; }
  void Show(framework::AdPlacement p) override { Note("Show(" + p.location + ")"); }
  void Hide() override { Note("Hide()"); }
  void Load() override { NoteLoad("Load()"); }
  void SetPosition(int x, int y) override {
    Note("SetPosition(" + std::to_string(x) + "," + std::to_string(y) + ")");
  }
};

// Built on first use and kept until the program ends, so the returned reference stays valid in
// events raised later. Listeners log it as "p/NoAdToShow/no fill".
inline const framework::AdError& NoFill() {
  static const framework::AdError error(framework::AdPlacement("p"), framework::AdErrorCode::NoAdToShow,
                                        "no fill");
  return error;
}

}  // namespace ads_test
