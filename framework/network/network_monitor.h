#pragma once

#include "engine/events/event.h"
#include "engine/scene/component.h"
#include "engine/tasks/routine.h"
#include "framework/services/service.h"

namespace framework {

// Internet connectivity as a yes or no.
class INetworkMonitor : public IService {
 public:
  engine::Event<bool> OnConnectionStatusChange;
  virtual bool ConnectedToInternet() const = 0;
};

// An older connectivity check: after each frame's end, a GET to a public site, then a wait of
// checkInterval seconds of game time. Kept for content that places it; the game does not use it.
class NetworkMonitor : public engine::Behaviour, public INetworkMonitor {
 public:
  static constexpr const char* kProbeUrl = "http://www.google.com";
  // The probe must end even when the site never answers.
  static constexpr int kRequestTimeout = 10;

  float checkInterval = 60.f;

  bool ConnectedToInternet() const override { return connected; }
  // Restarts the check when it runs.
  void StartMonitorInternet();
  void StopMonitorInternet();

 private:
  // Acts only on a change: logs it and raises OnConnectionStatusChange.
  void SetConnectedToInternet(bool value);
  engine::Routine MonitorRoutine();

  bool connected = false;
  engine::RoutineHandle monitorCor;
};

}  // namespace framework
