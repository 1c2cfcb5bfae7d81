#pragma once

#include <memory>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/tasks/task.h"

namespace framework {

class IModule {
 public:
  virtual ~IModule() = default;
  virtual engine::Task<> Install() = 0;
  virtual engine::Task<> Uninstall() = 0;
};

class IModuleInstaller {
 public:
  virtual ~IModuleInstaller() = default;
  virtual bool IsInstallingCompleted() const = 0;
  virtual engine::Task<> Install() = 0;
  virtual engine::Task<> Uninstall() = 0;
};

// Collects the modules on its object and on the active objects below it when created, and
// installs or uninstalls them strictly one after another, in that order. A failing module ends
// the walk with its failure; the later ones are not reached.
class MonoModuleInstaller : public engine::Behaviour, public IModuleInstaller {
 public:
  // Set once every module has installed; never cleared.
  bool IsInstallingCompleted() const override { return isInstallingCompleted_; }
  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;

  void Awake() override;

  // The collected modules whose objects still exist.
  std::vector<IModule*> modules() const;

 private:
  struct Module {
    std::weak_ptr<engine::Object> owner;
    IModule* module;
  };
  // Holds every module strongly for the whole walk, so one destroyed on the way is still safe.
  std::vector<std::shared_ptr<IModule>> Hold() const;

  // Held weakly: a module on the installer's own object would otherwise own itself.
  std::vector<Module> modules_;
  bool isInstallingCompleted_ = false;
};

// Starts installing its modules when created, without waiting.
class AutoModuleInstaller : public MonoModuleInstaller {
 public:
  void Awake() override;
};

// Base of module components; a deriving class is collected only when it also implements
// IModule.
class MonoModule : public engine::Behaviour {
 public:
  virtual engine::Task<> Install() = 0;
  virtual engine::Task<> Uninstall() = 0;
};

}  // namespace framework
