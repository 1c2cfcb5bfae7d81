#pragma once

#include "framework/events/async_message_bus.h"
#include "framework/services/service.h"
#include "game/progress/game_data.h"

namespace game {

// What plugins placed in the scene read of the game context. The context component implements it,
// so a plugin's content field can name the context object without knowing its class.
class IGameContextServices {
 public:
  virtual ~IGameContextServices() = default;
  // Null until the context has created them.
  virtual framework::IAsyncSubscriber* EventSubscriber() const = 0;
  virtual framework::IAsyncPublisher* EventPublisher() const = 0;
  virtual framework::IAudioService* AudioService() const = 0;
  virtual game::GameData* GameData() const = 0;
};

}  // namespace game
