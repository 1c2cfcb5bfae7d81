#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/events/event.h"
#include "platform/core/sdk.h"

namespace platform {

// The scripted-outcome core shared by the ad SDK stand-ins. An ad request (a load, a bid) is answered
// by the next outcome scripted for its key (an ad unit or slot id), else for its format, else by a
// draw from the fill rate. Answers come on a later frame, after the outcome's latency in unscaled
// virtual time, never inside the call that asked.

// The answer to one ad request.
struct AdOutcome {
  enum class Kind { Fill, Fail, Never };

  Kind kind = Kind::Fill;
  int latencyMs = 0;
  // Fill: what the ad information reports. An empty format text means the SDK's own text for
  // the format; the placement is echoed from the show by the SDK.
  std::string network;
  double revenue = 0.0;
  std::string formatText;
  // Fill, for SDKs that report them: the id of the ad source that served (empty: one made from the
  // network) and the currency of the paid value (empty: "USD").
  std::string sourceId;
  std::string currency;
  // Fail: the SDK's error code and message; for SDKs that report them, the error's domain (empty:
  // the SDK's own) and the text of its underlying cause (empty: none).
  int errorCode = 0;
  std::string message;
  std::string domain;
  std::string cause;

  static AdOutcome Fill(int latencyMs = 0, std::string network = "SimNetwork", double revenue = 0.0015) {
    AdOutcome o;
    o.kind = Kind::Fill;
    o.latencyMs = latencyMs;
    o.network = std::move(network);
    o.revenue = revenue;
    return o;
  }
  static AdOutcome Fail(int errorCode, int latencyMs = 0, std::string message = "scripted failure") {
    AdOutcome o;
    o.kind = Kind::Fail;
    o.latencyMs = latencyMs;
    o.errorCode = errorCode;
    o.message = std::move(message);
    return o;
  }
  static AdOutcome Never() {
    AdOutcome o;
    o.kind = Kind::Never;
    return o;
  }

  bool IsFill() const { return kind == Kind::Fill; }
};

// How one full-screen show goes once the SDK accepts it: on screen for `durationMs` (then hidden),
// clicked or not; or a display failure with an error code.
struct AdShowOutcome {
  bool fails = false;
  int errorCode = 0;
  std::string message;
  int durationMs = 2000;
  bool clicked = false;

  static AdShowOutcome Shown(int durationMs = 2000, bool clicked = false) {
    AdShowOutcome o;
    o.durationMs = durationMs;
    o.clicked = clicked;
    return o;
  }
  static AdShowOutcome Fail(int errorCode, std::string message = "scripted display failure") {
    AdShowOutcome o;
    o.fails = true;
    o.errorCode = errorCode;
    o.message = std::move(message);
    return o;
  }
};

// What an unscripted request gets: a fill with probability `fillRate` (drawn from the seeded
// generator), else a no-fill failure.
struct AdDefaults {
  int latencyMs = 300;
  double fillRate = 1.0;
  std::string network = "SimNetwork";
  double revenue = 0.0015;
  int noFillCode = 204;
  std::string noFillMessage = "No fill";
  uint64_t seed = 1;
};

class ScriptedAds {
 public:
  explicit ScriptedAds(AdDefaults defaults = {});

  // Queues an outcome for a key: an ad unit or slot id, or a format name of the SDK.
  void Push(const std::string& key, AdOutcome outcome);
  void PushShow(const std::string& key, AdShowOutcome outcome);
  // Overrides the default fill rate for a key (0 to 1).
  void SetFillRate(const std::string& key, double fillRate);
  // While on, requests of the key (with nothing queued) are never answered.
  void SetNeverAnswer(const std::string& key, bool never);
  // Restarts the generator of the fill-rate draws.
  void SetSeed(uint64_t seed);
  AdDefaults& Defaults() { return defaults_; }

  // The answer of the next request of `unit` in `format`: the unit's queue, then the format's,
  // then a never-answer mode (unit, then format), then a draw from the fill rate.
  AdOutcome Next(const std::string& unit, const std::string& format);
  AdShowOutcome NextShow(const std::string& unit, const std::string& format);

  // Runs `answer` with the outcome after its latency (at least one frame later, in the update-tasks
  // phase); drops it for a never-answering outcome.
  static void Deliver(const AdOutcome& outcome, std::function<void(const AdOutcome&)> answer);

  // Back to the defaults given at construction: queues, modes, rates and the generator.
  void Reset();

 private:
  struct Key {
    std::deque<AdOutcome> outcomes;
    std::deque<AdShowOutcome> shows;
    std::optional<double> fillRate;
    bool never = false;
  };

  double Draw();

  AdDefaults initial_;
  AdDefaults defaults_;
  std::map<std::string, Key> keys_;
  uint64_t state_ = 0;
};

// A callback of an ad SDK: an event heard by every registered handler, in registration order.
// Each registration is written to the SDK's recorder as "AddHandler" {"event"}, so tests can see
// which callbacks an adapter hooks and in which order.
template <typename... Args>
class SdkEvent {
 public:
  SdkEvent(std::string name, Recorder* recorder) : name_(std::move(name)), recorder_(recorder) {}
  SdkEvent(const SdkEvent&) = delete;
  SdkEvent& operator=(const SdkEvent&) = delete;

  template <typename... P>
  engine::Subscription Subscribe(P&&... listener) {
    if (recorder_ != nullptr) recorder_->Record("AddHandler", {{"event", name_}});
    return event_.Subscribe(std::forward<P>(listener)...);
  }

  void Invoke(Args... args) const { event_.Invoke(args...); }
  std::size_t Count() const { return event_.Count(); }
  void Clear() { event_.Clear(); }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  Recorder* recorder_;
  engine::Event<Args...> event_;
};

}  // namespace platform
