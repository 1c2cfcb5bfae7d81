#pragma once

#include "engine/core/ref.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "framework/presentation/base_view.h"

namespace screens {

// The popup telling the player how many offline rewards were just claimed. It lives in the scene
// as authored and hears the claims only while it is enabled.
class RewardedPlayGapView : public framework::BaseView {
 public:
  // Content fields.
  engine::Ref<engine::Text> numberTxt;
  engine::Ref<engine::GameObject> root;  // the whole popup

  void OnEnable() override;
  void OnDisable() override;

  // Shows the popup with "+n"; a second claim while it is open only rewrites the number.
  void OnRewarded(int numberReward);
  void OnClose();
  // For trying the popup out by hand.
  void TestEffect() { OnRewarded(2); }
};

// A test panel listing the offline-ads service's claimed and unclaimed rewards.
class TestPlayGapView : public framework::BaseView {
 public:
  // Content fields.
  engine::Ref<engine::Text> text;
  engine::Ref<engine::GameObject> showObj;

  bool isShow = false;

  // Flips the panel and writes "Claimed a,b Unclaimed c"; a missing list reads as empty.
  void OnCheckClick();
  // Opens the service's claim screen.
  void OnShowClick();
};

}  // namespace screens
