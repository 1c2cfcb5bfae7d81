#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// Gives the source the clip and starts it; nothing waits for the clip. Without a source it
// silently plays nothing.
class PlayAudio : public VisualAction {
 public:
  engine::AssetRef<engine::AudioClip> audioClip;
  engine::Ref<engine::AudioSource> audioSource;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Plays the sound group when it is named and Play is set; otherwise stops it.
class PlayAudioByAudioMaster : public VisualAction {
 public:
  std::string nameMusic;
  bool Play = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Ends at once; levels carry it, but it does not vibrate the device.
class Vibrate : public VisualAction {
 public:
  int milliseconds = 100;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
