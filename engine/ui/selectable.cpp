/*
 * Implements the controls a pointer or code can operate. Clicks pass through AcceptsInput first,
 * while the setters skip that test and work on a switched-off control too. Toggle, Slider and
 * InputField each funnel their setters into a private Set, which stores the value and raises the
 * change event only when asked to notify and the value differs. A toggle turned on also has its
 * group turn the others off, which re-enters Set on each of those.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

ENGINE_REGISTER(Selectable)
    .Base<Behaviour>()
    .Field("interactable", &Selectable::interactableField)
    .Field("targetGraphic", &Selectable::targetGraphicField)
    .Method("SetInteractable", &Selectable::SetInteractable);
ENGINE_REGISTER(Button).Base<Selectable>().Fields(ENGINE_FIELDS(onClick));
ENGINE_REGISTER(ToggleGroup).Base<Behaviour>().Fields(ENGINE_FIELDS(allowSwitchOff));
ENGINE_REGISTER(Toggle)
    .Base<Selectable>()
    .Field("isOn", &Toggle::isOnField)
    .Field("group", &Toggle::groupField)
    .Fields(ENGINE_FIELDS(graphic, onValueChanged))
    .Method("SetIsOn", &Toggle::SetIsOn)
    .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
ENGINE_REGISTER(Slider)
    .Base<Selectable>()
    .Field("minValue", &Slider::minValueField)
    .Field("maxValue", &Slider::maxValueField)
    .Fields(ENGINE_FIELDS(wholeNumbers))
    .Field("value", &Slider::valueField)
    .Fields(ENGINE_FIELDS(direction, fillRect, handleRect, onValueChanged))
    .Method("SetValue", &Slider::SetValue);
ENGINE_REGISTER(InputField)
    .Base<Selectable>()
    .Field("text", &InputField::textField)
    .Fields(ENGINE_FIELDS(characterLimit, readOnly, textComponent, placeholder, onValueChanged, onEndEdit))
    .Method("SetText", &InputField::SetText);
bool Selectable::IsInteractable() const {
  return interactableField && CanvasGroup::AllowsInteraction(gameObject());
}

// Press can be called without any pointer, so the raycast rule is tested here as well instead of
// being left to hit testing.
bool Selectable::AcceptsInput() const {
  return !IsDestroyPending() && isActiveAndEnabled() && IsInteractable() &&
         CanvasGroup::AllowsRaycasts(gameObject());
}

void Button::OnPointerClick(PointerEventData& eventData) {
  (void)eventData;
  Press();
}

bool Button::Press() {
  if (!AcceptsInput()) return false;
  onClick.Invoke();
  return true;
}

void ToggleGroup::RegisterToggle(Toggle* t) {
  if (!t) return;
  // Both SetGroup and OnEnable register, so a repeat must be ignored. A toggle listed twice would
  // count as two in ActiveToggles and could then be switched off although it is the last one on.
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  // Entries whose toggle is gone are dropped along the way.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return r.get() == nullptr || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
  // A copy: turning a toggle off may run listeners that change the group.
  std::vector<Ref<Toggle>> all = toggles_;
  for (auto& r : all) {
    Toggle* other = r.get();
    if (!other || other == t) continue;
    // The caller's choice is passed on, so a silent switch-on also turns the others off silently.
    if (sendCallback)
      other->SetIsOn(false);
    else
      other->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return r && r->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (r && r->isOn()) out.push_back(r.get());
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff;
  // Lifted for the length of the loop, because Toggle::Set would otherwise refuse to turn off the
  // last toggle on.
  allowSwitchOff = true;
  std::vector<Ref<Toggle>> all = toggles_;
  for (auto& r : all)
    if (Toggle* t = r.get()) {
      if (sendCallback)
        t->SetIsOn(false);
      else
        t->SetIsOnWithoutNotify(false);
    }
  allowSwitchOff = old;
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = groupField.get()) old->UnregisterToggle(this);
  groupField = g;
  // A disabled toggle only remembers its group and joins it in OnEnable. Registration comes before
  // the notification so that the group already counts this toggle when the others ask whether they
  // may turn off.
  if (g && isActiveAndEnabled()) {
    g->RegisterToggle(this);
    if (isOnField) g->NotifyToggleOn(this);
  }
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) {
    // Only the alpha changes; the graphic keeps its tint.
    Color c = g->color();
    c.a = isOnField ? 1.f : 0.f;
    g->SetColor(c);
  }
}

// The group's rules bind a toggle only while it is active and enabled. Listeners of the toggles
// being turned off run before this toggle's own onValueChanged.
void Toggle::Set(bool value, bool notify) {
  if (value == isOnField) return;
  ToggleGroup* g = groupField.get();
  // The last toggle on in a group that forbids switching off stays on.
  if (!value && g && !g->allowSwitchOff && isActiveAndEnabled() && g->ActiveToggles().size() <= 1 &&
      isOnField)
    return;
  // Must be stored before the group is told. With A on and B being turned on, the group then
  // counts two active toggles and lets A go off; stored later, it would count one and A would
  // refuse.
  isOnField = value;
  ShowGraphic();
  if (value && g && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
  if (notify) onValueChanged.Invoke(value);
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::OnPointerClick(PointerEventData& eventData) {
  (void)eventData;
  Press();
}

// True means the click was taken, not that the value changed: the last toggle on in a group
// without switch-off returns true and stays on.
bool Toggle::Press() {
  if (!AcceptsInput()) return false;
  SetIsOn(!isOnField);
  return true;
}

void Toggle::OnEnable() {
  if (ToggleGroup* g = groupField.get()) g->RegisterToggle(this);
  ShowGraphic();
}

void Toggle::OnDisable() {
  // The value is kept, but while disabled the toggle neither counts as on in the group nor is
  // turned off by it.
  if (ToggleGroup* g = groupField.get()) g->UnregisterToggle(this);
}

float Slider::ClampValue(float v) const {
  // The limits are sorted first, so a minimum above the maximum still gives a valid range.
  float lo = std::min(minValueField, maxValueField), hi = std::max(minValueField, maxValueField);
  v = Mathf::Clamp(v, lo, hi);
  // With limits 0 and 10, 7.6 becomes 8, and a half rounds away from zero, so 2.5 becomes 3.
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float nv = ClampValue(v);
  // Read through value(), which clamps: a stored 15 under a maximum of 10 counts as 10, so setting
  // 10 raises nothing.
  float old = value();
  valueField = nv;
  if (notify && nv != old) onValueChanged.Invoke(nv);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // Equal limits leave no span to measure the value against.
  if (minValueField == maxValueField) return 0.f;
  return Mathf::InverseLerp(minValueField, maxValueField, value());
}

// Goes through SetValue, so rounding and the event apply: 0.44 on a whole-number slider from 0 to
// 10 sets 4.
void Slider::SetNormalizedValue(float n) { SetValue(Mathf::Lerp(minValueField, maxValueField, n)); }

void Slider::SetMinValue(float v) {
  // The new limit is stored first because Set clamps against it. The clamped value replaces the
  // stored one, so widening the limits again does not bring the earlier value back.
  minValueField = v;
  Set(valueField, true);
}

void Slider::SetMaxValue(float v) {
  maxValueField = v;
  Set(valueField, true);
}

void InputField::Set(const std::string& t, bool notify) {
  std::string nt = t;
  // The limit counts bytes of the string, and 0 or less means no limit.
  if (characterLimit > 0 && nt.size() > static_cast<size_t>(characterLimit))
    nt.resize(static_cast<size_t>(characterLimit));
  // Compared after the cut, so typing into a full field changes nothing and raises nothing.
  if (nt == textField) return;
  textField = nt;
  // The shown text is updated even for a silent change, and before the event, so listeners find
  // both in step.
  if (Text* tc = textComponent.get()) tc->SetText(textField);
  if (notify) onValueChanged.Invoke(textField);
}

void InputField::SetText(const std::string& t) { Set(t, true); }
void InputField::SetTextWithoutNotify(const std::string& t) { Set(t, false); }

void InputField::ActivateInputField() {
  if (AcceptsInput()) focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that deactivates the field again does not raise
  // onEndEdit twice.
  focused_ = false;
  onEndEdit.Invoke(textField);
}

void InputField::AppendText(const std::string& typed) {
  if (!focused_ || readOnly) return;
  // With a limit of 5, "abc" plus "defg" is stored as "abcde".
  Set(textField + typed, true);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  (void)eventData;
  ActivateInputField();
}

}  // namespace engine
