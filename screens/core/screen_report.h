#pragma once

#include <memory>
#include <string>

namespace framework {
class BaseViewPresenter;
}

namespace screens {

// What the player sees of the screens, told through game::PlayerView at the end of each frame in
// the order things changed: "<Class> shown" and "<Class> hidden" for the watched presenters (a
// show and a hide within one frame tell nothing), "<Class> <id> shown" and "... hidden" for modal
// dialogs. A shown screen with pressable controls (on the screen, taking input, on top) goes on
// with ": " and the controls, comma separated: the object's name, " on" or " off" for a toggle,
// the text it shows in double quotes, and its centre " (x, y)" in whole screen pixels from the
// bottom-left corner. While anything of a view is still tweening (a scroll list gliding to rest or
// dragged by a finger too) the line waits; when what a shown screen offers changes later, its line
// is told again.
class ScreenReport {
 public:
  // Tells from now on, each frame until the next reset (watching a presenter starts it too).
  static void Start();
  // Watches the presenter for as long as it lives; `name` is its class as the player reads it.
  static void Watch(const std::shared_ptr<framework::BaseViewPresenter>& presenter, std::string name);
  // The line a shown presenter would have now ("<Class> shown" alone without pressable controls);
  // empty while its views are still tweening.
  static std::string LineOf(const framework::BaseViewPresenter& presenter, const std::string& name);
  // Tells what changed since the last call; the frame's end calls it.
  static void Flush();
  static void Reset();
};

}  // namespace screens
