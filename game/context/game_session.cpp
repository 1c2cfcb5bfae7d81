/*
 * Keeps the launch count in the engine's player preferences, bounding what it reads and flushing
 * each write to storage before returning.
 */
#include "game/context/game_session.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/storage/player_prefs.h"

namespace game {

int GameSession::SessionCount() const {
  const int stored = engine::PlayerPrefs::GetInt(kSessionCountKey, 0);
  // A stored -5 reads as 0 and 2,000,000,000 as 1,000,000,000; the preference itself keeps the bad
  // value until the next SetSessionCount.
  if (stored >= 0 && stored <= kMaxSessionCount) return stored;
  // Counting on from it would overflow (or count from below zero).
  const int bounded = stored < 0 ? 0 : kMaxSessionCount;
  engine::Log::Error(fmt::format("{}: field '{}' holds {}, out of range [0, {}]; it is read as {}",
                                 engine::PlayerPrefs::FilePath().string(), kSessionCountKey, stored,
                                 kMaxSessionCount, bounded));
  return bounded;
}

void GameSession::SetSessionCount(int count) {
  engine::PlayerPrefs::SetInt(kSessionCountKey, count);
  engine::PlayerPrefs::Save();
}

}  // namespace game
