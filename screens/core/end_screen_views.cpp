/*
 * Wires buttons to a view's events, fades a background in and switches a button on or off.
 * BindButton ties its listener to the view's lifetime, so the event it raises must live as long as
 * the view.
 */
#include "screens/core/end_screen_views.h"

#include <string>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"

namespace screens {

void BindButton(engine::Behaviour& view, const engine::Ref<engine::Button>& button, engine::Event<>& event) {
  engine::Button* b = button.get();
  if (b == nullptr) {
    engine::Log::Error("A button is not set on the view " + view.gameObject()->name());
    return;
  }
  engine::ListenerToken token = b->onClick.AddListener([&event] { event.Invoke(); });
  engine::Ref<engine::Button> held = button;
  // The listener refers to the event by address, so it has to leave a button that outlives the
  // view.
  view.untilDestroyed().OnEnd([held, token] {
    if (engine::Button* still = held.get()) still->onClick.RemoveListener(token);
  });
}

void FadeInBackground(const engine::Ref<engine::Image>& bgFade, float alpha, float seconds) {
  engine::Image* image = bgFade.get();
  if (image == nullptr) return;
  engine::Color c = image->color();
  // Zeroed first, so the fade starts clear whatever alpha the image had.
  c.a = 0.f;
  image->SetColor(c);
  engine::Tweens::Fade(image, alpha, seconds).SetEase(engine::Ease::Linear);
}

void SetButtonActive(const engine::Ref<engine::Button>& button, bool active) {
  if (engine::Button* b = button.get()) b->gameObject()->SetActive(active);
}

}  // namespace screens
