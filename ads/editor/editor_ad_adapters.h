#pragma once

#include <memory>

#include "framework/ads/ad_adapters.h"

namespace ads {

// The ads of runs inside the content editor, where no ad SDK exists: always ready, and every call
// answers at once, inside the call, so whatever waits for an ad goes on. They never report a
// failure or an impression and touch no SDK. One shared instance each; the world reset replaces it,
// so listeners of one run never hear the next.

class EditorInterstitialAdapter final : public framework::IInterstitialAdapter {
 public:
  static const std::shared_ptr<EditorInterstitialAdapter>& Instance();

  bool IsReady() const override { return true; }
  // Raises OnLoadSucceeded.
  void Load() override;
  // Raises OnShowSucceeded, OnClicked, OnClosed, in that order, with the placement.
  void Show(framework::AdPlacement placement) override;

 private:
  friend struct EditorAdaptersAccess;
  EditorInterstitialAdapter() = default;
};

class FreeRewardVideoAdapter final : public framework::IRewardVideoAdapter {
 public:
  static const std::shared_ptr<FreeRewardVideoAdapter>& Instance();

  bool IsReady() const override { return true; }
  // Raises OnLoadSucceeded.
  void Load() override;
  // Raises OnVideoOpened, OnVideoClosed, OnRewarded, in that order, with the reward; the placement
  // is not used.
  void Show(framework::AdReward rewardData, framework::AdPlacement placement) override;

 private:
  friend struct EditorAdaptersAccess;
  FreeRewardVideoAdapter() = default;
};

}  // namespace ads
