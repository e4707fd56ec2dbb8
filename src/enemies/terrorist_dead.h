#pragma once
// A body left behind: it cries out once and is gone after a while.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

class TerroristDead : public cd::Component {
 public:
  cd::Ref<cd::AudioSource> Audios;
  float deadTime = 3;
  std::vector<cd::Asset<cd::AudioClip>> DeadSounds;

  void onStart() override;

  static void reflect(cd::TypeBuilder<TerroristDead>& t);
};

// Removes its object a while after it first appears (shells, smoke, flashes).
class destroyedTimer : public cd::Component {
 public:
  float _timeToDestroy = 2;

  void onStart() override;

  static void reflect(cd::TypeBuilder<destroyedTimer>& t);
};
