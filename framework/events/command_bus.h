/*
 * Routes a command object to the handler registered for its static type and returns the handler's
 * work as a task. The templates in the bus interface turn types into std::type_index keys and call
 * three type-erased virtuals, so a concrete bus only has to store and find untyped handlers.
 * Execute then recovers the typed handler and passes it to a coroutine that keeps it alive until
 * its work ends.
 */
#pragma once

#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "engine/core/type_info.h"
#include "engine/tasks/task.h"
#include "framework/events/exceptions.h"

namespace framework {

class ICommand {
 public:
  virtual ~ICommand() = default;
};

// Untyped base that lets one map hold handlers of different commands. Its virtual destructor makes
// it polymorphic, which the typeid and dynamic_cast on handlers depend on.
class ICommandHandler {
 public:
  virtual ~ICommandHandler() = default;
};

template <typename TCommand>
class ICommandHandlerOf : public ICommandHandler {
 public:
  virtual engine::Task<> Handle(TCommand command) = 0;
};

class ICommandBus {
 public:
  virtual ~ICommandBus() = default;
  // TCommand is not deduced from a shared_ptr to a derived handler class; such a caller names it
  // explicitly.
  template <typename TCommand>
  void RegisterHandler(std::shared_ptr<ICommandHandlerOf<TCommand>> handler) {
    RegisterErased(typeid(TCommand), std::static_pointer_cast<ICommandHandler>(handler));
  }
  // The type argument is the handler's class, not the command type.
  template <typename THandler>
  void RemoveHandler() {
    RemoveErased(typeid(THandler), engine::TypeRegistry::Demangle(typeid(THandler).name()));
  }
  template <typename TCommand>
  engine::Task<> Execute(TCommand command) {
    // The key is the static type: a command passed through a base reference is looked up, and
    // copied, as the base.
    std::shared_ptr<ICommandHandler> handler = Find(typeid(TCommand));
    if (!handler) {
      // Execute is no coroutine, so both failures are handed back as failed tasks and not thrown
      // at the call.
      return engine::Task<>::FromException(
          NotSupportedException("[Command Bus] Command type is not support: " +
                                engine::TypeRegistry::Demangle(typeid(TCommand).name())));
    }
    auto* typed = dynamic_cast<ICommandHandlerOf<TCommand>*>(handler.get());
    if (typed == nullptr) {
      auto& h = *handler;
      return engine::Task<>::FromException(InvalidCastException(
          "Cannot cast handler from " + engine::TypeRegistry::Demangle(typeid(h).name()) + " to " +
          engine::TypeRegistry::Demangle(typeid(ICommandHandlerOf<TCommand>).name())));
    }
    return Run(handler, typed, std::move(command));
  }

 protected:
  virtual void RegisterErased(std::type_index command, std::shared_ptr<ICommandHandler> handler) = 0;
  virtual void RemoveErased(std::type_index handlerType, const std::string& handlerName) = 0;
  virtual std::shared_ptr<ICommandHandler> Find(std::type_index command) = 0;

 private:
  // `keep` is a by-value parameter, so it lives in the coroutine frame and holds the handler even
  // if it is removed from the bus during the await.
  template <typename TCommand>
  static engine::Task<> Run(std::shared_ptr<ICommandHandler> keep, ICommandHandlerOf<TCommand>* handler,
                            TCommand command) {
    co_await handler->Handle(std::move(command));
    (void)keep;
  }
};

// One handler per command type.
class CommandBus : public ICommandBus {
 public:
  CommandBus() {
    handlers_.reserve(5);
    handlerTypeLookup_.reserve(5);
  }

 protected:
  void RegisterErased(std::type_index command, std::shared_ptr<ICommandHandler> handler) override;
  void RemoveErased(std::type_index handlerType, const std::string& handlerName) override;
  std::shared_ptr<ICommandHandler> Find(std::type_index command) override;

 private:
  std::unordered_map<std::type_index, std::shared_ptr<ICommandHandler>> handlers_;
  std::unordered_map<std::type_index, std::type_index> handlerTypeLookup_;
};

}  // namespace framework
