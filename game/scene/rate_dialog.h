#pragma once

#include "engine/events/event.h"
#include "framework/dialogs/modal_dialogs.h"

namespace game {

// The rating dialog (dialog id Rate) as the game scene sees it: the screens give it its view and
// raise OnRated with the stars the player submitted.
class RateDialog : public framework::BaseModalDialog {
 public:
  engine::Event<int> OnRated;

  void Rate(int stars) { OnRated.Invoke(stars); }
};

}  // namespace game
