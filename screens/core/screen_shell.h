#pragma once

#include <memory>
#include <string>

#include "engine/log/log.h"
#include "framework/presentation/base_view_presenter.h"
#include "screens/core/screen_report.h"

namespace screens {

// A screen presenter before its views: it shows and hides as every presenter does and the player
// is told its name alone. Each screen's class derives from it and plays its role for the game
// scene as the null screens do, until the screen gets its view.
class ScreenShell : public framework::BaseViewPresenter {
 public:
  ScreenShell(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform, std::string name)
      : BaseViewPresenter(scenePresenter, transform), name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 protected:
  void AddViews() override {}
  void AddChildren() override {}

 private:
  std::string name_;
};

// Makes a screen presenter P (constructed from the arguments after its scene presenter and root)
// and has the player told what it shows.
template <typename P, typename... A>
std::shared_ptr<P> MakeScreen(framework::BaseScenePresenter* scenePresenter, engine::Transform* root,
                              A&&... args) {
  auto presenter = std::make_shared<P>(scenePresenter, root, std::forward<A>(args)...);
  engine::Log::Info(std::string("[Screens] ") + P::kName + " created");
  ScreenReport::Watch(presenter, P::kName);
  return presenter;
}

}  // namespace screens
