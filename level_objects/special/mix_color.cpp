/*
 * Keeps one paint colour, changes it through a fixed table as paint is added, and shows the scene
 * object that belongs to it. Added paint goes through Mix into currentColor, and
 * UpdateCurrentColor then brings the objects in line. PickColor reads the mixer only when called,
 * so its own row of objects does not follow later changes.
 */
#include "level_objects/special/mix_color.h"

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"

namespace level_objects::SpecificLevel {

ENGINE_REGISTER(MixColor)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(objectColor, currentColor))
    .Method("AddRedColor", &MixColor::AddRedColor)
    .Method("AddYellowColor", &MixColor::AddYellowColor)
    .Method("AddBlueColor", &MixColor::AddBlueColor)
    .Method("SetNoneColor", &MixColor::SetNoneColor)
    .Method("UpdateCurrentColor", &MixColor::UpdateCurrentColor);
ENGINE_REGISTER(PickColor)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(pickColor, coVe))
    .Method("PickColorFrom", &PickColor::PickColorFrom);

namespace {

// Hides every entry, then shows entries[index]; a list too short for the colours is named instead
// of read past its end.
void ShowOnly(const engine::Component& owner, const std::vector<engine::Ref<engine::GameObject>>& entries,
              size_t needed, const char* field, int index) {
  // Returns before anything is hidden, so with a short list the objects keep the state they had.
  if (entries.size() < needed) {
    engine::Log::Error(owner.GetType().name() + " on \"" + owner.name() + "\": " + field + " has " +
                       std::to_string(entries.size()) + " entries, " + std::to_string(needed) + " needed");
    return;
  }
  // Hiding comes first so that an object listed under two colours still ends up visible when
  // either is chosen.
  for (const engine::Ref<engine::GameObject>& entry : entries)
    if (engine::GameObject* go = entry.get()) go->SetActive(false);
  if (index < 0) return;
  if (engine::GameObject* shown = entries[static_cast<size_t>(index)].get()) shown->SetActive(true);
}

}  // namespace

MixColor::ColorType MixColor::Mix(ColorType current, ColorType added) {
  if (added == current) return current;
  using C = ColorType;
  // The three paints end in Black in any order: Red + Yellow gives Orange, then Blue gives Black;
  // Yellow + Blue gives Green, then Red gives Black. A paint already in the mix changes nothing,
  // so Orange + Red stays Orange, and Black absorbs whatever is added.
  switch (current) {
    case C::None:
      return added;
    case C::Red:
      return added == C::Yellow ? C::Orange : added == C::Blue ? C::Purple : current;
    case C::Yellow:
      return added == C::Red ? C::Orange : added == C::Blue ? C::Green : current;
    case C::Blue:
      return added == C::Red ? C::Purple : added == C::Yellow ? C::Green : current;
    case C::Green:
      return added == C::Red ? C::Black : current;
    case C::Orange:
      return added == C::Blue ? C::Black : current;
    case C::Purple:
      return added == C::Yellow ? C::Black : current;
    case C::Black:
      return current;
  }
  return current;
}

const char* MixColor::NameOf(ColorType color) {
  static const char* const kNames[] = {"None", "Red", "Green", "Blue", "Orange", "Yellow", "Purple", "Black"};
  const int i = static_cast<int>(color);
  return i >= 0 && i <= kColorCount ? kNames[i] : "?";
}

void MixColor::AddColor(ColorType color) { currentColor = Mix(currentColor, color); }

void MixColor::AddAndUpdateColor(ColorType color) {
  AddColor(color);
  engine::Log::Info(NameOf(currentColor));
  UpdateCurrentColor();
}

void MixColor::SetNoneColor() {
  currentColor = ColorType::None;
  UpdateCurrentColor();
}

void MixColor::UpdateCurrentColor() {
  // None gives c = 0 and so index -1, which hides all; Purple (6) gives index 5.
  const int c = static_cast<int>(currentColor);
  // A value outside the enumeration (content can set any number) shows nothing.
  ShowOnly(*this, objectColor, kColorCount, "objectColor", c >= 1 && c <= kColorCount ? c - 1 : -1);
}

void PickColor::PickColorFrom() {
  const MixColor* mixer = pickColor.get();
  if (mixer == nullptr) {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": no pickColor to read");
    return;
  }
  // Here the colour itself is the index: None shows coVe[0], Purple coVe[6].
  const int c = static_cast<int>(mixer->GetCurrentColor());
  ShowOnly(*this, coVe, kEntryCount, "coVe", c >= 0 && c < kEntryCount ? c : -1);
}

}  // namespace level_objects::SpecificLevel
