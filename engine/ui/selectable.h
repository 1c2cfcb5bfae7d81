#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/events/scene_event.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

// An interface control that can be switched off for interaction.
class Selectable : public Behaviour {
 public:
  bool interactable() const { return interactableField; }
  void SetInteractable(bool i) { interactableField = i; }
  // Interactable, and no enabled canvas group above forbids interaction.
  bool IsInteractable() const;
  // Takes input now: active, enabled, interactable, and not under a group that forbids
  // interaction or lets raycasts through.
  bool AcceptsInput() const;
  Graphic* targetGraphic() const { return targetGraphicField.get(); }

  // Content fields.
  bool interactableField = true;    // "interactable"
  Ref<Graphic> targetGraphicField;  // "targetGraphic"
};

// A control that raises onClick when clicked.
class Button : public Selectable, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData& eventData) override;
  // What a click does; false when the button did not take it (see AcceptsInput).
  bool Press();

  SceneEvent onClick;
};

class Toggle;

// Keeps at most one of its toggles on.
class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Turns the others off (notifying) after t was turned on.
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);

 private:
  std::vector<Ref<Toggle>> toggles_;
};

// An on/off control. onValueChanged is raised only when the value really changes.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool isOn() const { return isOnField; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  ToggleGroup* group() const { return groupField.get(); }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& eventData) override;
  // A click: flips the value (a toggle that is on in a group without switch-off stays on).
  bool Press();

  // Content fields.
  bool isOnField = false;       // "isOn"
  Ref<ToggleGroup> groupField;  // "group"
  Ref<Graphic> graphic;         // shown while on
  SceneEventOf<bool> onValueChanged;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Set(bool value, bool notify);
  void ShowGraphic();
};

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// A value between minValue and maxValue (whole numbers optionally).
class Slider : public Selectable {
 public:
  float value() const { return ClampValue(valueField); }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  float minValue() const { return minValueField; }
  void SetMinValue(float v);
  float maxValue() const { return maxValueField; }
  void SetMaxValue(float v);

  // Content fields.
  float minValueField = 0.f;  // "minValue"
  float maxValueField = 1.f;  // "maxValue"
  bool wholeNumbers = false;
  float valueField = 0.f;  // "value"
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SceneEventOf<float> onValueChanged;

 private:
  float ClampValue(float v) const;
  void Set(float v, bool notify);
};

// An editable text. onValueChanged follows each change, onEndEdit the end of editing.
class InputField : public Selectable, public IPointerClickHandler {
 public:
  const std::string& text() const { return textField; }
  // Cut to characterLimit (when above 0); raises onValueChanged when the text changes.
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends editing: onEndEdit with the text.
  void DeactivateInputField();
  // Typing, for tests and the input layer: appends while focused and not read-only.
  void AppendText(const std::string& typed);

  void OnPointerClick(PointerEventData& eventData) override;

  // Content fields.
  std::string textField;  // "text"
  int characterLimit = 0;
  bool readOnly = false;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  SceneEventOf<std::string> onValueChanged;
  SceneEventOf<std::string> onEndEdit;

 private:
  void Set(const std::string& t, bool notify);
  bool focused_ = false;
};

}  // namespace engine
