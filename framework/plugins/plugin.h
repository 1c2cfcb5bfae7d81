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

  const std::vector<std::shared_ptr<IPlugin>>& modules() const { return modules_; }

 protected:
  // Plugins on active objects of the subtree, in hierarchy order; held strongly so that an
  // uninstall started while the scene is torn down still reaches every plugin.
  void CollectModules();

 private:
  engine::Task<> Walk(engine::Task<> (IPlugin::*step)());
  std::vector<std::shared_ptr<IPlugin>> modules_;
};

// Installs its plugins when created; uninstalls them when destroyed unless persistent.
class PluginAutoInstaller : public MonoPluginInstaller {
 public:
  bool persistent = false;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace framework
