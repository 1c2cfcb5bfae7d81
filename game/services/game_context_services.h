#pragma once

#include "framework/events/async_message_bus.h"
#include "framework/services/service.h"
#include "game/progress/game_data.h"

namespace game {

class CurrencyRepository;
class ILevelRepository;

// What plugins placed in the scene and the save strategies read of the game context. The context
// implements it, so they can hold the context without knowing its class.
class IGameContextServices {
 public:
  virtual ~IGameContextServices() = default;
  // Each is null until the context has created it.
  virtual framework::IAsyncSubscriber* EventSubscriber() const = 0;
  virtual framework::IAsyncPublisher* EventPublisher() const = 0;
  virtual framework::IAudioService* AudioService() const = 0;
  virtual framework::IVibrationService* VibrationService() const = 0;
  virtual game::GameData* GameData() const = 0;
  virtual game::CurrencyRepository* CurrencyRepository() const = 0;
  virtual game::ILevelRepository* LevelRepository() const = 0;
};

}  // namespace game
