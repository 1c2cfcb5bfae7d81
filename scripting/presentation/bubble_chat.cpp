#include "scripting/presentation/bubble_chat.h"

#include "engine/core/type_registry.h"
#include "engine/tasks/tasks.h"
#include "framework/localization/localization_service.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(BubbleChat).Base<VisualAction>().Fields(ENGINE_FIELDS(chatText, dialogId));

namespace {

// The byte length of the UTF-8 sequence starting at `lead`, 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::vector<std::string> BubbleChat::TypingUnits(const std::string& utf8) {
  std::vector<std::string> units;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t length = SequenceLength(static_cast<unsigned char>(utf8[i]));
    bool whole = length != 0 && i + length <= utf8.size();
    for (size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    // A broken sequence is typed byte by byte, as one unit each, rather than dropped.
    if (!whole) length = 1;
    units.push_back(utf8.substr(i, length));
    if (whole && length == 4) units.emplace_back();
    i += length;
  }
  return units;
}

engine::Task<> BubbleChat::OnExecuting(engine::CancellationToken token) {
  Require(chatText, *this);
  const std::string text = framework::LocalizeExtensions::Localize(dialogId);
  const std::vector<std::string> units = TypingUnits(text);
  Require(chatText, *this).SetText("");
  for (const std::string& unit : units) {
    engine::Text& bubble = Require(chatText, *this);
    bubble.SetText(bubble.text() + unit);
    co_await engine::Tasks::Delay(typingCharacterDelay, engine::DelayType::Scaled, token);
  }
}

}  // namespace scripting
