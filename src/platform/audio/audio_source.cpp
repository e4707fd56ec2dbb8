/*
 * The scene's side of sound: the components check that a request makes sense, log a warning if
 * not, and pass it to the AudioSystem, which holds the voices and times them. Being enabled or
 * disabled drives them too: a source may start its clip on enable and stops on disable, while a
 * listener joins and leaves the mixer's list.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"

namespace cd {

namespace {
// Looked up afresh on each call and null when no engine is current, so callers test it before use.
AudioSystem* mixer() {
  Engine* e = Engine::currentOrNull();
  return e ? e->system<AudioSystem>() : nullptr;
}
}  // namespace

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .field("spatialBlend", &AudioSource::spatialBlend)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .field("isPlaying", &AudioSource::isPlaying)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("Pause", &AudioSource::Pause)
      .op("UnPause", &AudioSource::UnPause)
      .op("PlayOneShot", &AudioSource::PlayOneShot);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::warning("AudioSource on " + object().path() + " cannot play while it is disabled");
    return;
  }
  if (!clip) {
    Log::warning("AudioSource on " + object().path() + " has no clip to play");
    return;
  }
  if (auto* m = mixer()) m->play(*this);
}

void AudioSource::Stop() {
  if (auto* m = mixer()) m->stop(*this);
  // Clears the flag even when there is no mixer to do so.
  isPlaying = false;
}

// isPlaying is left to the mixer, which changes it only if a clip voice really goes from running
// to paused or back.
void AudioSource::Pause() {
  if (auto* m = mixer()) m->setPaused(*this, true);
}

void AudioSource::UnPause() {
  if (auto* m = mixer()) m->setPaused(*this, false);
}

void AudioSource::PlayOneShot(Asset<AudioClip> oneShot, float scale) { playOneShot(oneShot.get(), scale); }

void AudioSource::playOneShot(const AudioClip* oneShot, float scale) {
  if (!oneShot) {
    Log::warning("AudioSource on " + object().path() + " was asked for a one-shot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::warning("AudioSource on " + object().path() + " cannot play while it is disabled");
    return;
  }
  // Only the scale is passed; the mixer applies the source's own volume itself.
  if (auto* m = mixer()) m->playOneShot(*this, *oneShot, scale);
}

// A source copied from a playing one, or written with isPlaying set, has no voice yet.
void AudioSource::onCreate() { isPlaying = false; }

void AudioSource::onEnable() {
  // The clip is tested here so that a source without one stays quiet instead of logging Play's
  // warning at each enable.
  if (playOnAwake && clip) Play();
}

void AudioSource::onDisable() { Stop(); }

void AudioListener::onEnable() {
  if (auto* m = mixer()) m->addListener(*this);
}

void AudioListener::onDisable() {
  if (auto* m = mixer()) m->removeListener(*this);
}

void playClipAtPoint(const AudioClip* clip, Vec3 position, float volume, float spatialBlend, float pitch,
                     float minDistance, float maxDistance) {
  if (!clip) {
    Log::warning("playClipAtPoint was given no clip");
    return;
  }
  if (auto* m = mixer()) m->playAtPoint(*clip, position, volume, spatialBlend, pitch, minDistance, maxDistance);
}

}  // namespace cd
