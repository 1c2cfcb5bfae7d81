#pragma once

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

  // 0 when absent.
  int SessionCount() const override;
  // Writes the preference and flushes the preferences at once.
  void SetSessionCount(int count);
  bool IsFirstSession() const override { return SessionCount() == 1; }
  void RecordSession() override { SetSessionCount(SessionCount() + 1); }
};

}  // namespace game
