#pragma once
// Sound on scene objects. An AudioSource plays its clip (music, a looping engine hum) and any
// number of overlapping one-shots (shots, clicks); an AudioListener is the ears, usually on the
// player's camera. Everything goes through the AudioSystem, which times the voices in real time,
// tells observers (the automation driver) and drives the back end that makes the sound.
#include "platform/audio/audio_clip.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace cd {

class AudioSource : public Component {
 public:
  Asset<AudioClip> clip;
  bool loop = false;
  float volume = 1;  // 0..1
  float pitch = 1;
  bool playOnAwake = false;  // plays whenever the source becomes enabled
  bool mute = false;         // keeps playing, silently
  float spatialBlend = 0;    // 0: heard the same everywhere; 1: fades with distance from the listener
  float minDistance = 1;     // full volume up to here
  float maxDistance = 500;   // silent from here on
  // Kept by the mixer: true from Play until the clip has run out (never, when looping), a Stop or
  // a Pause. One-shots leave it alone.
  bool isPlaying = false;

  // Starts the clip from the beginning (again, if it was already playing).
  void Play();
  // Stops the clip and every one-shot still sounding on this source.
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(Asset<AudioClip> clip, float volume);
  void playOneShot(const AudioClip* clip, float volume = 1);

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  static void reflect(TypeBuilder<AudioSource>& t);
};

class AudioListener : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
};

// A sound at a place in the world, owned by no object (an explosion, a pickup that vanishes).
void playClipAtPoint(const AudioClip* clip, Vec3 position, float volume = 1, float spatialBlend = 1, float pitch = 1,
                     float minDistance = 1, float maxDistance = 500);

}  // namespace cd
