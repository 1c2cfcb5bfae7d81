#include "game/context/game_session.h"

#include "engine/storage/player_prefs.h"

namespace game {

int GameSession::SessionCount() const { return engine::PlayerPrefs::GetInt(kSessionCountKey, 0); }

void GameSession::SetSessionCount(int count) {
  engine::PlayerPrefs::SetInt(kSessionCountKey, count);
  engine::PlayerPrefs::Save();
}

}  // namespace game
