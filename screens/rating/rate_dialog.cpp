/*
 * Runs a star-rating dialog on top of game::RateDialog. Awake starts a delayed fade for the Later
 * button, while Show wires the buttons and clears the choice. A star press goes through
 * RateApplication, which stores the count in ratedApp, and Submit reports that count through
 * AcceptRating. Later, Submit and RateFake all end in Hide, which sets the rated flag and despawns
 * the object.
 */
#include "screens/rating/rate_dialog.h"

#include <algorithm>
#include <string>

#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/storage/player_prefs.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "platform/device/device.h"

namespace screens {

ENGINE_REGISTER(RateDialog)
    .Base<game::RateDialog>()
    .Fields(ENGINE_FIELDS(starButton, submitBut, laterBut, tmTittle, noText))
    .Method("RateApplication", &RateDialog::RateApplication)
    .Method("AcceptRating", &RateDialog::AcceptRating)
    .Method("RateMarket", &RateDialog::RateMarket)
    .Method("RateFake", &RateDialog::RateFake);

void RateDialog::Awake() {
  game::RateDialog::Awake();
  StartCoroutine(FadeInLater());
}

// Later takes input only once its label has faded in, about 3 s after the dialog was made.
engine::Routine RateDialog::FadeInLater() {
  co_yield engine::WaitForSeconds{2.f};
  if (engine::Text* label = noText.get()) {
    engine::Color color = label->color();
    color.a = 0.f;
    label->SetColor(color);
    while (label->color().a < 1.f) {
      co_yield nullptr;
      color = label->color();
      // Alpha grows by the frame time, so at 0.25 s a frame it takes four frames from 0 to 1. The
      // cap makes it land on exactly 1, which ends the loop.
      color.a = std::min(1.f, color.a + engine::Time::deltaTime());
      label->SetColor(color);
    }
  }
  // Reached without a label too, in which case Later opens right after the 2 s wait.
  if (engine::Button* later = laterBut.get()) later->SetInteractable(true);
}

void RateDialog::Show() {
  game::RateDialog::Show();
  // The listeners hold a Ref and look it up on each press, so a press after the dialog is gone
  // does nothing.
  engine::Ref<RateDialog> self = this;
  if (engine::Button* submit = submitBut.get()) {
    submit->SetInteractable(false);
    submit->onClick.AddListener([self] {
      if (RateDialog* d = self.get()) d->AcceptRating();
    });
  }
  if (engine::Button* later = laterBut.get())
    later->onClick.AddListener([self] {
      if (RateDialog* d = self.get()) d->Hide();
    });
  ratedApp = 0;
  RateApplication(0);
  if (engine::Button* submit = submitBut.get()) submit->SetInteractable(false);
  if (engine::Text* title = tmTittle.get())
    title->SetText("How would you rate " + platform::Device::ProductName() + "?");
  for (size_t i = 0; i < starButton.size(); ++i)
    if (engine::Button* star = starButton[i].get()) {
      // Copied into the listener by value: the star at index 0 reports 1, the one at index 4
      // reports 5.
      const int stars = static_cast<int>(i) + 1;
      star->onClick.AddListener([self, stars] {
        if (RateDialog* d = self.get()) d->RateApplication(stars);
      });
    }
}

void RateDialog::Hide() {
  // Read before the base call, which may change the flag. A repeated Hide stops below and does not
  // despawn twice.
  const bool first = !isHiding;
  game::RateDialog::Hide();
  if (!first) return;
  engine::PlayerPrefs::SetInt(kRatedKey, 1);
  Despawn();
}

void RateDialog::RateApplication(int rate) {
  ratedApp = rate;
  if (engine::Button* submit = submitBut.get()) submit->SetInteractable(rate > 0);
  // All stars are emptied before the first ones are filled, so going from 5 to 2 leaves just two
  // filled. A rate above the number of stars fills them all, but ratedApp keeps the value as
  // given.
  for (const auto& star : starButton)
    if (engine::Button* s = star.get())
      for (const auto& child : s->transform()->children()) child->SetActive(false);
  for (int i = 0; i < rate && i < static_cast<int>(starButton.size()); ++i)
    if (engine::Button* s = starButton[static_cast<size_t>(i)].get())
      for (const auto& child : s->transform()->children()) child->SetActive(true);
}

void RateDialog::AcceptRating() {
  OnRated.Invoke(ratedApp);
  Hide();
  // ratedApp is still read after Hide, so Despawn must leave this object and its count intact
  // until the call returns. A rating of 3 ends here; 4 goes on to the store.
  if (ratedApp >= 4) {
    framework::Messenger::Broadcast(framework::MessageNames::Rate);
    RateMarket();
  }
}

void RateDialog::RateMarket() {
  platform::Device::OpenURL(std::string(kMarketLink) + platform::Device::Identifier());
  engine::PlayerPrefs::SetInt(kRatedKey, 1);
}

void RateDialog::RateFake() { Hide(); }

}  // namespace screens
