#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/tasks/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/scene/rate_dialog.h"

namespace screens {

// Asks the player for one to five stars. Four or more open the game's store page; either way the
// game counts itself as rated. Each showing is a fresh object, handed back to the pool on hide.
class RateDialog final : public game::RateDialog {
 public:
  static constexpr const char* kRatedKey = "isAppRated";
  static constexpr const char* kMarketLink = "market://details?id=";

  void Awake() override;
  void Show() override;
  void Hide() override;

  // The chosen star count: Submit takes input exactly when it is above 0; the first `rate` stars
  // show filled.
  void RateApplication(int rate);
  void AcceptRating();
  // Opens the store page of this application and counts the game as rated.
  void RateMarket();
  void RateFake();

  int RatedApp() const { return ratedApp; }

  // Content fields.
  std::vector<engine::Ref<engine::Button>> starButton;
  engine::Ref<engine::Button> submitBut;
  engine::Ref<engine::Button> laterBut;
  engine::Ref<engine::Text> tmTittle;  // optional
  engine::Ref<engine::Text> noText;

 private:
  engine::Routine FadeInLater();

  int ratedApp = 0;
};

}  // namespace screens
