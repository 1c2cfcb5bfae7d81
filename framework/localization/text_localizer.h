#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "engine/ui/graphic.h"
#include "framework/localization/localization_service.h"
#include "framework/localization/string_modifiers.h"

namespace framework {

// What both self-localising text components share: the text shown is the service's text for `id`,
// passed through the string processor, refreshed on every language change while registered.
class BaseTextLocalizer : public engine::Behaviour, public ILocalizable {
 public:
  // Content fields.
  engine::Ref<engine::Text> textComponent;
  std::string id;
  StringProcessor _stringProcessor;

  // The text the component shows now.
  std::string Text() const;

  void OnLocalizing(Language language) override;
  // The editor's hook for a freshly added component: the text component on the same object, and its
  // current text as the id.
  void Reset();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void RegisterWith(ILocalizationService* service);

 private:
  ILocalizationService* registeredWith_ = nullptr;
};

// Registers when started; a missing service is reported and the text left as it is.
class TextLocalizer : public BaseTextLocalizer {
 protected:
  void Start() override;
};

// Registers once the service locator holds a localisation service, checking once per frame from start.
class TextMeshLocalizer : public BaseTextLocalizer {
 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task<> RegisterWhenReady(engine::CancellationToken token);
  engine::CancellationTokenSource waiting_;
};

}  // namespace framework
