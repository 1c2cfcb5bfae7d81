#pragma once

#include "engine/events/event.h"
#include "framework/dialogs/modal_dialogs.h"

namespace game {

// The rating dialog (dialog id Rate) as the game scene sees it: the dialog table names this class,
// and the screens' dialog derived from it raises OnRated with the stars the player submitted.
class RateDialog : public framework::SimpleAnimModalDialog {
 public:
  engine::Event<int> OnRated;

  void Rate(int stars) { OnRated.Invoke(stars); }
};

}  // namespace game
