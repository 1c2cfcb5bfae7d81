/*
 * Shows claimed offline rewards in two views. RewardedPlayGapView listens for the claim message
 * while enabled and puts the number it carries into its popup. TestPlayGapView works the other
 * way: its buttons ask the offline-ads service directly, either to list the rewards or to claim
 * them.
 */
#include "screens/offline/play_gap_views.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/context/boot_services.h"

namespace screens {

ENGINE_REGISTER(RewardedPlayGapView)
    .Base<framework::BaseView>()
    .Fields(ENGINE_FIELDS(numberTxt, root))
    .Method("OnRewarded", &RewardedPlayGapView::OnRewarded)
    .Method("OnClose", &RewardedPlayGapView::OnClose)
    .Method("TestEffect", &RewardedPlayGapView::TestEffect);
ENGINE_REGISTER(TestPlayGapView)
    .Base<framework::BaseView>()
    .Fields(ENGINE_FIELDS(text, showObj))
    .Method("OnCheckClick", &TestPlayGapView::OnCheckClick)
    .Method("OnShowClick", &TestPlayGapView::OnShowClick);

namespace {

// The ids "a" and "b" give "a,b"; a missing list and an empty one both give an empty string.
std::string Join(const std::optional<std::vector<std::string>>& ids) {
  std::string joined;
  if (!ids) return joined;
  for (size_t i = 0; i < ids->size(); ++i) {
    if (i > 0) joined += ",";
    joined += (*ids)[i];
  }
  return joined;
}

}  // namespace

void RewardedPlayGapView::OnEnable() {
  framework::Messenger::AddListener(framework::MessageNames::ClaimRewardPlaygap, this,
                                    &RewardedPlayGapView::OnRewarded);
}

void RewardedPlayGapView::OnDisable() {
  // The message name, object and method must stay the same as in OnEnable, so that this removes
  // the listener added there.
  framework::Messenger::RemoveListener(framework::MessageNames::ClaimRewardPlaygap, this,
                                       &RewardedPlayGapView::OnRewarded);
}

void RewardedPlayGapView::OnRewarded(int numberReward) {
  if (engine::GameObject* popup = root.get()) popup->SetActive(true);
  // The number is replaced, not added up: a claim of 2 followed by one of 3 reads "+3".
  if (engine::Text* number = numberTxt.get()) number->SetText("+" + std::to_string(numberReward));
}

void RewardedPlayGapView::OnClose() {
  // Turns off the root alone; the message listener is removed in OnDisable.
  if (engine::GameObject* popup = root.get()) popup->SetActive(false);
}

void TestPlayGapView::OnCheckClick() {
  isShow = !isShow;
  if (engine::GameObject* panel = showObj.get()) panel->SetActive(isShow);
  // The service is asked on each click, including the one that closes the panel, so the text is
  // rewritten both times.
  game::IOfflineAds::Rewards rewards = game::BootServices::OfflineAds().CheckRewards();
  if (engine::Text* label = text.get())
    label->SetText("Claimed " + Join(rewards.claimed) + " Unclaimed " + Join(rewards.unclaimed));
}

void TestPlayGapView::OnShowClick() { game::BootServices::OfflineAds().ClaimRewards(); }

}  // namespace screens
