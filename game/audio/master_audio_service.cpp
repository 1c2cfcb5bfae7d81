/*
 * Forwards each service call to the static AudioManager and keeps no state, so volumes read back
 * come from the bus itself.
 */
#include "game/audio/master_audio_service.h"

#include "engine/audio/audio_manager.h"

namespace game {

using engine::AudioManager;

float MasterAudioService::SoundVol() const { return AudioManager::BusVolume(AudioManager::kSfxBus); }
float MasterAudioService::MusicVol() const { return AudioManager::BusVolume(AudioManager::kMusicBus); }
// Sounds start at volume 1, which leaves the loudness set through this service to the bus.
void MasterAudioService::PlaySound(const std::string& soundName) { AudioManager::Play(soundName, 1.f); }
// Stopping goes by group name, not by a single playing instance.
void MasterAudioService::StopSound(const std::string& soundName) { AudioManager::StopAll(soundName); }
void MasterAudioService::SetSoundVol(float vol) { AudioManager::SetBusVolume(AudioManager::kSfxBus, vol); }
void MasterAudioService::SetMusicVol(float vol) { AudioManager::SetBusVolume(AudioManager::kMusicBus, vol); }
bool MasterAudioService::IsSoundPlaying(const std::string& soundName) {
  return AudioManager::IsPlaying(soundName);
}

}  // namespace game
