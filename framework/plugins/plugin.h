#pragma once

#include <memory>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/tasks/task.h"

namespace framework {

// A unit of optional behaviour: installed, begun, ended and uninstalled, each step asynchronous.
class IPlugin {
 public:
  virtual ~IPlugin() = default;
  virtual engine::Task<> Install() = 0;
  virtual engine::Task<> Uninstall() = 0;
  virtual engine::Task<> Begin() = 0;
  virtual engine::Task<> End() = 0;
};

// A plugin that is a component on a scene object.
class MonoPlugin : public engine::Behaviour, public IPlugin {};

// Gathers the plugins on its object and below it when created, and drives the four steps over
// them strictly one after another, always in the gathered order.
class MonoPluginInstaller : public engine::Behaviour {
 public:
  void Awake() override;

  engine::Task<> Install();
  engine::Task<> Uninstall();
  engine::Task<> Begin();
  engine::Task<> End();

  // The gathered plugins whose objects still exist.
  std::vector<IPlugin*> modules() const;

 protected:
  // Plugins on active objects of the subtree, in hierarchy order.
  void CollectModules();

 private:
  struct Module {
    std::weak_ptr<engine::Object> owner;
    IPlugin* plugin;
  };
  engine::Task<> Walk(engine::Task<> (IPlugin::*step)());
  // Held weakly (a plugin on the installer's own object would otherwise own itself); a walk holds
  // every plugin strongly from its start, so an uninstall begun while the scene is torn down
  // still reaches each of them.
  std::vector<Module> modules_;
};

// Installs its plugins when created; uninstalls them when destroyed unless persistent.
class PluginAutoInstaller : public MonoPluginInstaller {
 public:
  bool persistent = false;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace framework
