#pragma once

#include <memory>

#include "game/context/boot_services.h"

namespace analytics {

// What the game's boot asks of the analytics library: the tracker over the analytics SDK and the
// action-sequence recorder. The game's composition installs it.
class GameAnalyticsFactory final : public game::IAnalyticsFactory {
 public:
  std::shared_ptr<game::IAnalyticTracker> CreateTracker() override;
  // A recorder component on an object of its own in the active scene, which goes with the scene;
  // the pointer keeps its memory alive after that, so a late call reaches a cleared recorder.
  std::shared_ptr<game::ISequenceActionLogger> CreateSequenceActionLogger() override;
};

}  // namespace analytics
