/*
 * Stands in for the game's start-up around a single level. Awake readies the sheets, fills the
 * service locator and finds the level player; Start then launches the run and keeps its task. A
 * missing asset, dialog manager or level player is logged and the rest of the set-up goes on.
 */
#include "game/autoplay/level_auto_play.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "framework/localization/localization_service.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"
#include "game/autoplay/null_services.h"

namespace game {

ENGINE_REGISTER(LevelAutoPlay)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(gameSheetData, localizeAsset, dialogManager));

void LevelAutoPlay::Awake() {
  using framework::ServiceLocator;
  if (gameSheetData) gameSheetData->Init(this, nullptr);
  // Must come before the localisation service is built below, because that service is constructed
  // over this asset's data.
  if (localizeAsset) localizeAsset->Init(this, nullptr);

  ServiceLocator::Register<framework::IPoolService>(std::make_shared<framework::InternalPoolService>());
  if (localizeAsset)
    ServiceLocator::Register<framework::ILocalizationService>(
        std::make_shared<framework::LocalizationService>(*localizeAsset));
  else
    engine::Log::Error("LevelAutoPlay on \"" + name() + "\": no localizeAsset, so no localisation service");
  if (framework::DialogManager* dialogs = dialogManager.get()) {
    // Nothing else readies the dialogs in a scene of its own.
    if (!dialogs->IsInitialized()) dialogs->Initialize();
    ServiceLocator::Register<framework::DialogManager>(dialogs);
  } else {
    engine::Log::Error("LevelAutoPlay on \"" + name() + "\": no dialogManager, so no dialogs");
  }
  if (!audioService) audioService = std::make_shared<NullAudioService>();
  if (!vibrationService) vibrationService = std::make_shared<NullVibrationService>();
  ServiceLocator::Register<framework::IAudioService>(audioService);
  ServiceLocator::Register<framework::IVibrationService>(vibrationService);

  levelRoot = engine::GameObject::FindObjectOfType<LevelPlayer>();
  if (!levelRoot)
    engine::Log::Error("LevelAutoPlay on \"" + name() + "\": the scene has no LevelPlayer to play");
}

void LevelAutoPlay::Start() {
  if (!levelRoot) return;
  // The task is stored before it is let go, so the component still owns it and Run() can point to
  // it.
  run_ = PlayLevel();
  // Failures are reported as unobserved; Run() still tells how the run ended.
  run_->Forget();
}

// Wraps Play() in a task of the type that run_ holds, so the end of the level, or its failure,
// becomes the end of that task.
engine::Task<> LevelAutoPlay::PlayLevel() { co_await levelRoot->Play(); }

}  // namespace game
