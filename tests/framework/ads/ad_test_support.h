/*
 * Turns ad events into readable log lines for the ad tests. ListenAll subscribes to an adapter's
 * events through Listen, which formats the arguments with the Text overloads and appends one line
 * per raise. A test then compares the log with the lines it expects.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/events/event.h"
#include "framework/ads/ad_adapters.h"

namespace ads_test {

using Log = std::vector<std::string>;

// The Text overloads must stay above Listen: their argument types live in another namespace, so a
// later overload in this one would not be found when Listen is instantiated.
inline std::string Text(const framework::AdPlacement& p) { return p.location; }
// The prefix keeps a reward apart from a placement with the same text.
inline std::string Text(const framework::AdReward& r) { return "reward:" + r.RewardId; }
inline std::string Text(const framework::AdError& e) {
  return e.Placement.location + "/" + framework::ToString(e.ErrorCode) + "/" + e.Message;
}
inline std::string Text(const framework::ImpressionData& d) { return d.ToString(); }

// Appends "Name(arg,arg)" to the log on every raise.
template <typename... A>
void Listen(engine::Event<A...>& event, std::string name, Log& log) {
  // The name is copied but the log is captured by reference, so the log must live as long as the
  // event can be raised.
  event.Add([&log, name](A... args) {
    // Arguments are appended left to right, with a comma before all but the first: lose and an
    // error give OnShowFailed(lose,win/NoInternet/offline). Without arguments the fold does
    // nothing and the line is OnLoadSucceeded().
    std::string line = name + "(";
    bool first = true;
    ((line += (first ? "" : ",") + Text(args), first = false), ...);
    (void)first;
    log.push_back(line + ")");
  });
}

inline void ListenAll(framework::IBannerAdapter& a, Log& log) {
  Listen(a.OnLoadFailed, "OnLoadFailed", log);
  Listen(a.OnLoadSucceeded, "OnLoadSucceeded", log);
  Listen(a.OnImpressionSuccess, "OnImpressionSuccess", log);
  Listen(a.OnClicked, "OnClicked", log);
  Listen(a.OnExpanded, "OnExpanded", log);
  Listen(a.OnCollapsed, "OnCollapsed", log);
}

inline void ListenAll(framework::IInterstitialAdapter& a, Log& log) {
  Listen(a.OnLoadSucceeded, "OnLoadSucceeded", log);
  Listen(a.OnLoadFailed, "OnLoadFailed", log);
  Listen(a.OnShowFailed, "OnShowFailed", log);
  Listen(a.OnShowSucceeded, "OnShowSucceeded", log);
  Listen(a.OnClicked, "OnClicked", log);
  Listen(a.OnClosed, "OnClosed", log);
  Listen(a.OnImpressionSuccess, "OnImpressionSuccess", log);
}

inline void ListenAll(framework::IRewardVideoAdapter& a, Log& log) {
  Listen(a.OnLoadSucceeded, "OnLoadSucceeded", log);
  Listen(a.OnLoadFailed, "OnLoadFailed", log);
  Listen(a.OnShowFailed, "OnShowFailed", log);
  Listen(a.OnVideoOpened, "OnVideoOpened", log);
  Listen(a.OnVideoClosed, "OnVideoClosed", log);
  Listen(a.OnVideoClicked, "OnVideoClicked", log);
  Listen(a.OnRewarded, "OnRewarded", log);
  Listen(a.OnImpressionSuccess, "OnImpressionSuccess", log);
}

inline void ListenAll(framework::IMrecAdapter& a, Log& log) {
  Listen(a.OnLoadSucceeded, "OnLoadSucceeded", log);
  Listen(a.OnLoadFailed, "OnLoadFailed", log);
  Listen(a.OnDismissed, "OnDismissed", log);
  Listen(a.OnClicked, "OnClicked", log);
  Listen(a.OnExpanded, "OnExpanded", log);
  Listen(a.OnImpressionSuccess, "OnImpressionSuccess", log);
}

inline void ListenAll(framework::ICollapsible& a, Log& log) { Listen(a.OnLoadSuccess, "OnLoadSuccess", log); }

}  // namespace ads_test
