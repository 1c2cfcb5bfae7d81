/*
 * Lets a tester type a level number and start that level. The view parses the field on a click and
 * raises its event, and the presenter turns that into a PlayLevel broadcast, so neither loads a
 * level itself.
 */
#include "screens/cheat/cheat_level.h"

#include <charconv>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"

namespace screens {

ENGINE_REGISTER(CheatLevelView).Base<framework::BaseView>().Fields(ENGINE_FIELDS(inputField, loadBtn));

std::optional<int> ParseLevelOrder(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // The parse must reach the end: "12" gives 12, while "12a", " 12" and the out-of-range
  // "5000000000" give nothing.
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

void CheatLevelView::Initialize() {
  BaseView::Initialize();
  if (engine::Button* button = loadBtn.get()) button->onClick.AddListener([this] { OnLoadClick(); });
}

void CheatLevelView::OnLoadClick() {
  engine::InputField* field = inputField.get();
  if (field == nullptr) return;
  const std::optional<int> order = ParseLevelOrder(field->text());
  // Invalid text is ignored silently, and the field keeps it.
  if (order && !OnClickLoadLevel.IsEmpty()) OnClickLoadLevel.Invoke(*order);
}

void CheatLevelPresenter::AddViews() {
  cheatLevelView = AddView<CheatLevelView>("default", true);
  // The subscription is kept in a member because the handler captures `this`.
  if (CheatLevelView* view = cheatLevelView.get())
    load_ = view->OnClickLoadLevel.Subscribe([this](int levelOrder) { LoadLevelHandler(levelOrder); });
}

void CheatLevelPresenter::LoadLevelHandler(int levelOrder) {
  framework::Messenger::Broadcast(framework::MessageNames::PlayLevel, levelOrder);
}

}  // namespace screens
