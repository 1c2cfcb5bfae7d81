#pragma once

#include <memory>

#include "engine/scene/component.h"
#include "framework/events/async_message_bus.h"
#include "game/audio/master_audio_service.h"
#include "game/catalogue/level_repository.h"
#include "game/services/game_context_services.h"
#include "game/currency/currency.h"
#include "game/progress/game_data.h"
#include "game/vibration/native_vibration.h"

namespace game_test {

// The game context as plugins and save strategies see it, over the real services: a bus, the
// audio service over the audio manager, the vibration gate, the game's two currencies and a level
// list that the test sets.
class FakeGameContext : public engine::Behaviour, public game::IGameContextServices {
 public:
  mutable framework::AsyncMessageBus bus;
  mutable game::MasterAudioService audio;
  mutable game::NativeVibration vibration;
  std::shared_ptr<game::GameData> data = game::GameData::New();
  std::shared_ptr<game::CurrencyRepository> currencies = game::CreateGameCurrencies();
  std::shared_ptr<game::ILevelRepository> levels;
  bool hasAudio = true;

  framework::IAsyncSubscriber* EventSubscriber() const override { return &bus; }
  framework::IAsyncPublisher* EventPublisher() const override { return &bus; }
  framework::IAudioService* AudioService() const override { return hasAudio ? &audio : nullptr; }
  framework::IVibrationService* VibrationService() const override { return &vibration; }
  game::GameData* GameData() const override { return data.get(); }
  game::CurrencyRepository* CurrencyRepository() const override { return currencies.get(); }
  game::ILevelRepository* LevelRepository() const override { return levels.get(); }

  float Hints() const { return currencies->GetCurrency(game::CurrencyType::Hint)->TotalAmountFloat(); }
};

}  // namespace game_test
