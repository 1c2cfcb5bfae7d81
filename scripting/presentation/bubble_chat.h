#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// Types a localised text into a speech bubble, one character per typing delay of scaled time
// (so typing stops while the game is paused). The bubble is neither shown nor hidden.
class BubbleChat : public VisualAction {
 public:
  static constexpr int typingCharacterDelay = 30;  // milliseconds

  engine::Ref<engine::Text> chatText;
  std::string dialogId;

  // The text split as it is typed: one entry per 16-bit text unit. A character outside the basic
  // plane takes two units; it is typed whole with the first and the second adds nothing, so the
  // text stays valid while the timing counts both units.
  static std::vector<std::string> TypingUnits(const std::string& utf8);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
