#pragma once

#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/events/subscription.h"
#include "engine/ui/selectable.h"
#include "framework/presentation/base_view.h"
#include "framework/presentation/base_view_presenter.h"

namespace screens {

// The whole text as a 32-bit decimal integer; nothing when any of it is not one.
std::optional<int> ParseLevelOrder(const std::string& text);

// A debug panel: a number field and a load button.
class CheatLevelView : public framework::BaseView {
 public:
  // Content fields.
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::Button> loadBtn;

  engine::Event<int> OnClickLoadLevel;

  void Initialize() override;

 private:
  void OnLoadClick();
};

// Starts the typed level through the level session's "playlv".
class CheatLevelPresenter : public framework::BaseViewPresenter {
 public:
  static constexpr const char* kName = "CheatLevelPresenter";
  using BaseViewPresenter::BaseViewPresenter;

  CheatLevelView* View() const { return cheatLevelView.get(); }
  void LoadLevelHandler(int levelOrder);

 protected:
  void AddViews() override;
  void AddChildren() override {}

 private:
  engine::Ref<CheatLevelView> cheatLevelView;
  engine::Subscription load_;
};

}  // namespace screens
