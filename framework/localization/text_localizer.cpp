/*
 * Keeps a text component showing the localised text for an id. Registration with the localisation
 * service happens in Start, either at once or after a wait for the service; OnLocalizing then
 * fetches the text, runs it through the string processor and sets it. The service holds a raw
 * pointer to the component, so OnDestroy has to undo the registration.
 */
#include "framework/localization/text_localizer.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "framework/services/service_locator.h"

namespace framework {

std::string BaseTextLocalizer::Text() const {
  engine::Text* text = textComponent.get();
  return text == nullptr ? std::string() : text->text();
}

void BaseTextLocalizer::OnLocalizing(Language) {
  ILocalizationService* service = ServiceLocator::GetService<ILocalizationService>();
  // The locator's service comes first; the one registered with serves only while the locator holds
  // none.
  if (service == nullptr) service = registeredWith_;
  if (service == nullptr) return;
  const std::string text = _stringProcessor.Process(service->GetLocalizedString(id));
  if (engine::Text* target = textComponent.get()) target->SetText(text);
}

void BaseTextLocalizer::Reset() {
  textComponent = GetComponent<engine::Text>();
  if (textComponent) id = textComponent->text();
}

void BaseTextLocalizer::Awake() {
  // A component placed without its text component shows through the one on its object.
  if (!textComponent) textComponent = GetComponent<engine::Text>();
}

void BaseTextLocalizer::RegisterWith(ILocalizationService* service) {
  // Stored before Register, so an OnLocalizing arriving during that call already has its fallback.
  registeredWith_ = service;
  service->Register(this);
}

void BaseTextLocalizer::OnDestroy() {
  // Only a service still in the locator is known to be alive.
  ILocalizationService* service = ServiceLocator::GetService<ILocalizationService>();
  if (registeredWith_ != nullptr && service == registeredWith_) service->Unregister(this);
  registeredWith_ = nullptr;
}

void TextLocalizer::Start() {
  ILocalizationService* service = ServiceLocator::GetService<ILocalizationService>();
  if (service == nullptr) {
    engine::Log::Warning("[TextLocalizer] No localization service for '" + id + "' on " +
                         gameObject()->name());
    // There is no later attempt, and registeredWith_ stays null, so OnDestroy has nothing to
    // unregister.
    return;
  }
  RegisterWith(service);
}

void TextMeshLocalizer::Start() { RegisterWhenReady(waiting_.Token()).Forget(); }

engine::Task<> TextMeshLocalizer::RegisterWhenReady(engine::CancellationToken token) {
  co_await engine::Tasks::WaitUntil(
      [] { return ServiceLocator::GetService<ILocalizationService>() != nullptr; }, token);
  // Destruction can come while the coroutine is suspended; registering then would give the service
  // a pointer to a dead component.
  if (IsDestroyed()) co_return;
  RegisterWith(ServiceLocator::GetService<ILocalizationService>());
}

void TextMeshLocalizer::OnDestroy() {
  // Cancelled before the base unregisters, so that a pending wait does not go on to register
  // afterwards.
  waiting_.Cancel();
  BaseTextLocalizer::OnDestroy();
}

ENGINE_REGISTER(BaseTextLocalizer)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(textComponent, id, _stringProcessor));
ENGINE_REGISTER(TextLocalizer).Base<BaseTextLocalizer>();
ENGINE_REGISTER(TextMeshLocalizer).Base<BaseTextLocalizer>();

}  // namespace framework
