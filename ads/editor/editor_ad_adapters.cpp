/*
 * Answers ad calls with success events raised before the call returns, so listeners must be
 * attached before Load or Show. EditorAdaptersAccess owns the two shared objects, and a reset hook
 * in the services stage swaps in new ones.
 */
#include "ads/editor/editor_ad_adapters.h"

#include "engine/runtime/runtime.h"

namespace ads {

// The adapters' constructors are private and befriend this struct, hence plain new instead of
// make_shared.
struct EditorAdaptersAccess {
  static std::shared_ptr<EditorInterstitialAdapter>& Interstitial() {
    static std::shared_ptr<EditorInterstitialAdapter> instance(new EditorInterstitialAdapter());
    return instance;
  }
  static std::shared_ptr<FreeRewardVideoAdapter>& RewardVideo() {
    static std::shared_ptr<FreeRewardVideoAdapter> instance(new FreeRewardVideoAdapter());
    return instance;
  }
  static void Reset() {
    // The static pointer itself is reassigned: a reference obtained from Instance() sees the new
    // adapter, while a copied shared_ptr keeps the old one and its listeners.
    Interstitial().reset(new EditorInterstitialAdapter());
    RewardVideo().reset(new FreeRewardVideoAdapter());
  }
};

namespace {

// The initialiser runs for its side effect, registering the reset hook; the bool is only something
// to initialise.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { EditorAdaptersAccess::Reset(); });
  return true;
}();

}  // namespace

const std::shared_ptr<EditorInterstitialAdapter>& EditorInterstitialAdapter::Instance() {
  (void)kReset;
  return EditorAdaptersAccess::Interstitial();
}

void EditorInterstitialAdapter::Load() { OnLoadSucceeded.Invoke(); }

void EditorInterstitialAdapter::Show(framework::AdPlacement placement) {
  OnShowSucceeded.Invoke(placement);
  OnClicked.Invoke(placement);
  OnClosed.Invoke(placement);
}

const std::shared_ptr<FreeRewardVideoAdapter>& FreeRewardVideoAdapter::Instance() {
  (void)kReset;
  return EditorAdaptersAccess::RewardVideo();
}

void FreeRewardVideoAdapter::Load() { OnLoadSucceeded.Invoke(); }

void FreeRewardVideoAdapter::Show(framework::AdReward rewardData, framework::AdPlacement) {
  // The reward comes after the close, so a listener that stops waiting at OnVideoClosed would miss
  // it.
  OnVideoOpened.Invoke(rewardData);
  OnVideoClosed.Invoke(rewardData);
  OnRewarded.Invoke(rewardData);
}

}  // namespace ads
