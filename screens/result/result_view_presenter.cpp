/*
 * Turns two broadcast messages into an icon pop and a sound. AddViews places the view and keeps a
 * pointer to it, OnShow subscribes to the messages, and the two handlers forward each one to the
 * view and the audio service.
 */
#include "screens/result/result_view_presenter.h"

#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "screens/core/screen_views.h"
#include "screens/result/result_view.h"

namespace screens {

namespace names = framework::MessageNames;

ResultViewPresenter::ResultViewPresenter(framework::BaseScenePresenter* scenePresenter,
                                         engine::Transform* transform, framework::IAudioService* audioService)
    : ScreenShell(scenePresenter, transform, kName), audioService_(audioService) {}

void ResultViewPresenter::AddViews() {
  // When the view cannot be placed, view_ stays null and the handlers below still play their
  // sounds.
  if (PlaceView(Transform(), kViewAddress, ScreenLayer::Overlay) == nullptr) return;
  view_ = AddView<ResultView>("default", true);
}

void ResultViewPresenter::OnShow() {
  ScreenShell::OnShow();
  // Subscribed through the while-shown scope, so there is no matching removal in this class.
  whileShown().Listen(names::ShowCorrectIcon, this, &ResultViewPresenter::ShowCorrectIcon);
  whileShown().Listen(names::ShowWrongIcon, this, &ResultViewPresenter::ShowWrongIcon);
}

void ResultViewPresenter::ShowCorrectIcon() {
  if (view_ != nullptr) view_->ShowCorrectIcon();
  // The view and the audio service are checked apart, so either one can be absent without
  // silencing the other.
  if (audioService_ != nullptr) audioService_->PlaySound("Correct");
}

void ResultViewPresenter::ShowWrongIcon() {
  if (view_ != nullptr) view_->ShowWrongIcon();
  if (audioService_ != nullptr) audioService_->PlaySound("Wrong");
}

}  // namespace screens
