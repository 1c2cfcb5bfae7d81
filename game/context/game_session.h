#pragma once

#include <algorithm>

namespace game {

// The launch counter, kept in the preference "session_count".
class IGameSession {
 public:
  virtual ~IGameSession() = default;
  virtual int SessionCount() const = 0;
  virtual bool IsFirstSession() const = 0;
  virtual void RecordSession() = 0;
};

class GameSession final : public IGameSession {
 public:
  static constexpr const char* kSessionCountKey = "session_count";
  static constexpr int kMaxSessionCount = 1'000'000'000;

  // 0 when absent; a stored count out of [0, kMaxSessionCount] reads as the nearest bound.
  int SessionCount() const override;
  // Writes the preference and flushes the preferences at once.
  void SetSessionCount(int count);
  bool IsFirstSession() const override { return SessionCount() == 1; }
  // Stops at kMaxSessionCount.
  void RecordSession() override { SetSessionCount(std::min(SessionCount(), kMaxSessionCount - 1) + 1); }
};

}  // namespace game
