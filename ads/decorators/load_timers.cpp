/*
 * Each override hands the load to its base decorator and then broadcasts one StartTimer message,
 * which is the same for all four formats and carries no argument to tell them apart.
 */
#include "ads/decorators/load_timers.h"

#include <utility>

#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"

namespace ads {

namespace {
void StartTimer() { framework::Messenger::Broadcast(framework::MessageNames::StartTimer); }
}  // namespace

void LogBannerStartLoadingTime::Load(framework::AdPlacement placement, framework::BannerSize size,
                                     framework::BannerPosition position) {
  BannerDecorator::Load(std::move(placement), size, position);
  // A load that reports its result inside the base call does so before this broadcast.
  StartTimer();
}

void LogInterstitialStartLoadingTime::Load() {
  InterstitialDecorator::Load();
  StartTimer();
}

void LogMrecStartLoadingTime::Load() {
  MrecDecorator::Load();
  StartTimer();
}

void LogRewardStartLoadingTime::Load() {
  RewardVideoDecorator::Load();
  StartTimer();
}

}  // namespace ads
