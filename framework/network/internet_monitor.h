#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/events/event.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/tasks/routine.h"

namespace framework {

enum class InternetState : int { Unknown = -1, Available = 0, Unavailable = 1 };
const char* ToString(InternetState state);

// Whether the device reaches the internet, told through OnNetworkStateChanged.
class IInternetMonitor {
 public:
  virtual ~IInternetMonitor() = default;

  // Raised with the state the first time it is known and on every change.
  engine::Event<InternetState> OnNetworkStateChanged;

  virtual bool IsMonitoring() const = 0;
  virtual void StartMonitor() = 0;
};

// Probes a public address at a fixed interval (game time) with a fixed request timeout.
// Lives on its own persistent object, "InternetMonitor"; New replaces any earlier monitor.
class UnityInternetMonitor : public engine::Behaviour, public IInternetMonitor {
 public:
  static constexpr const char* kObjectName = "InternetMonitor";

  // Both in seconds. Stops and destroys the monitor an earlier New made; the new one is idle
  // with state Unknown.
  static UnityInternetMonitor* New(std::uint16_t pingInterval, std::uint16_t pingTimeout);

  bool IsMonitoring() const override { return isMonitoring_; }
  // Starts probing (the first probe goes out at once) unless it already runs.
  void StartMonitor() override;
  virtual InternetState CurrentInternetState() const { return currentInternetState_; }
  // Keeps the current state, so after a restart only a change is raised.
  virtual void StopMonitor();

  // The monitor the last New made; null once destroyed.
  static UnityInternetMonitor* instance() { return instance_.get(); }
  static const engine::WaitForSeconds& waitForSecs() { return waitForSecs_; }
  static int timeout() { return timeout_; }
  static int currentDomainIndex() { return currentDomainIndex_; }
  // The addresses probed in turn.
  static const std::vector<std::string>& PingDomains();

  static void ResetStatics();

 protected:
  // The object going inactive stops its routines; the flag must say so, or StartMonitor would
  // never start a new one.
  void OnDisable() override;

 private:
  engine::Routine MonitorRoutine();
  void Raise(InternetState state);

  bool isMonitoring_ = false;
  InternetState currentInternetState_ = InternetState::Unknown;
  engine::RoutineHandle monitorCor;

  static engine::Ref<UnityInternetMonitor> instance_;
  static engine::WaitForSeconds waitForSecs_;
  static int timeout_;
  static int currentDomainIndex_;
};

}  // namespace framework
