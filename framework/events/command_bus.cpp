/*
 * Stores handlers under their command type, with a second map from handler class back to command
 * type so that removal can go by class alone.
 */
#include "framework/events/command_bus.h"

namespace framework {

void CommandBus::RegisterErased(std::type_index command, std::shared_ptr<ICommandHandler> handler) {
  auto& h = *handler;
  // Taken before the move below empties `handler`; typeid on the reference gives the object's
  // dynamic class, the key RemoveHandler looks up.
  std::type_index handlerType = typeid(h);
  handlers_[command] = std::move(handler);
  handlerTypeLookup_.insert_or_assign(handlerType, command);
}

void CommandBus::RemoveErased(std::type_index handlerType, const std::string& handlerName) {
  auto it = handlerTypeLookup_.find(handlerType);
  if (it == handlerTypeLookup_.end())
    throw ArgumentException("Cannot remove command handler. Handler type was not found " + handlerName);
  handlers_.erase(it->second);
  // Goes last, because `it` supplies the command key for the erase above.
  handlerTypeLookup_.erase(it);
}

std::shared_ptr<ICommandHandler> CommandBus::Find(std::type_index command) {
  auto it = handlers_.find(command);
  return it == handlers_.end() ? nullptr : it->second;
}

}  // namespace framework
