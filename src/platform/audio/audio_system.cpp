/*
 * Holds the list of sounding voices and times them by the engine's real-time clock, so they run
 * out on time even with no back end. Each request to play becomes a Voice, which start() numbers,
 * stores, hands to the back end and announces to the observers. At the end of a frame the voices
 * are moved on, finished ones are dropped, those whose source went away are cut, and the gains are
 * sent again.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"

namespace cd {

const char* kindName(SoundEvent::Kind kind) {
  switch (kind) {
    case SoundEvent::Play: return "play";
    case SoundEvent::OneShot: return "oneShot";
    case SoundEvent::Stop: return "stop";
    case SoundEvent::AtPoint: return "atPoint";
  }
  return "?";
}

nlohmann::json toJson(const SoundEvent& e) {
  return {{"kind", kindName(e.kind)},
          {"clip", e.clip},
          {"source", e.source},
          {"volume", e.volume},
          {"position", {e.position.x, e.position.y, e.position.z}},
          {"loop", e.loop},
          {"mute", e.mute},
          {"pitch", e.pitch},
          {"spatialBlend", e.spatialBlend},
          {"voice", e.voice},
          {"frame", e.frame},
          {"time", e.time}};
}

// A straight line between the two distances: with 1 and 5, a distance of 2 gives 1 - 1/4 = 0.75.
// When both are equal, one of the early returns catches the distance before the division by zero.
float distanceAttenuation(float distance, float minDistance, float maxDistance) {
  if (distance <= minDistance) return 1;
  if (distance >= maxDistance) return 0;
  return 1 - (distance - minDistance) / (maxDistance - minDistance);
}

// ---- observers and back end ----------------------------------------------------------------

int AudioSystem::addObserver(Observer observer) {
  observers_.emplace_back(nextObserver_, std::move(observer));
  return nextObserver_++;
}

void AudioSystem::removeObserver(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void AudioSystem::emit(const SoundEvent& event) {
  // A copy, so that an observer may add or remove observers while it is told.
  auto observers = observers_;
  // An observer removed during this round is still told of this event; one added hears only later
  // ones.
  for (auto& [id, observer] : observers) observer(event);
}

// A new back end is handed the voices already going. Passing null is allowed: voices are still
// timed and announced.
void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = std::move(backend);
  if (backend_)
    for (const Voice& v : voices_) backend_->play(v, gainOf(v));
}

void AudioSystem::setMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

double AudioSystem::now() const { return engine_.time().realtimeSinceStartup; }

// ---- starting and stopping ---------------------------------------------------------------

SoundEvent AudioSystem::sourceEvent(SoundEvent::Kind kind, const AudioSource& source, const AudioClip& clip,
                                    float volume) const {
  SoundEvent e;
  e.kind = kind;
  e.clip = clip.name;
  e.source = source.object().path();
  e.volume = volume;
  e.position = source.transform().position();
  // One-shots are reported as not looping even when their source loops.
  e.loop = kind == SoundEvent::Play && source.loop;
  e.mute = source.mute;
  e.pitch = source.pitch;
  e.spatialBlend = source.spatialBlend;
  return e;
}

// Observers are told last, once the voice is in the list, so one that stops the source at once
// finds it there. The voice is a local copy, so its id can still be returned after an observer has
// changed the list.
VoiceId AudioSystem::start(Voice voice, SoundEvent event) {
  voice.id = nextVoice_++;
  voice.lastTick = now();
  event.voice = voice.id;
  event.frame = engine_.time().frameCount;
  event.time = now();
  voices_.push_back(voice);
  if (backend_) backend_->play(voice, gainOf(voice));
  emit(event);
  return voice.id;
}

// If the source has gone, its path stays empty and the volume is the voice's own, without the
// source's factor.
SoundEvent AudioSystem::stopEvent(const Voice& v) const {
  SoundEvent e;
  e.kind = SoundEvent::Stop;
  e.clip = v.clip ? v.clip->name : "";
  e.volume = v.volume;
  if (AudioSource* s = v.source.get()) {
    e.source = s->object().path();
    e.volume *= s->volume;
  }
  e.position = positionOf(v);
  e.pitch = v.pitch;
  e.voice = v.id;
  e.frame = engine_.time().frameCount;
  e.time = now();
  return e;
}

void AudioSystem::play(AudioSource& source) {
  const AudioClip* clip = source.clip.get();
  if (!clip) return;
  // Playing again starts over: the old voice is cut without a stop of its own.
  auto old = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.kind == SoundEvent::Play && v.source.get() == &source;
  });
  if (old != voices_.end()) {
    // Saved first, because erasing invalidates the iterator.
    VoiceId id = old->id;
    voices_.erase(old);
    if (backend_) backend_->stop(id);
  }
  Voice v;
  v.kind = SoundEvent::Play;
  v.clip = clip;
  v.source = &source;
  // Pitch is fixed for this voice from here on, while volume is not copied: gainOf() reads it from
  // the source each time.
  v.pitch = source.pitch;
  v.loop = source.loop;
  source.isPlaying = true;
  start(v, sourceEvent(SoundEvent::Play, source, *clip, source.volume));
}

// Adds a voice without touching the others, so one-shots overlap. The voice holds only the scale,
// and the event reports the product: a source at 0.8 with a scale of 0.5 gives 0.4.
void AudioSystem::playOneShot(AudioSource& source, const AudioClip& clip, float volume) {
  Voice v;
  v.kind = SoundEvent::OneShot;
  v.clip = &clip;
  v.source = &source;
  v.volume = volume;
  v.pitch = source.pitch;
  start(v, sourceEvent(SoundEvent::OneShot, source, clip, source.volume * volume));
}

VoiceId AudioSystem::playAtPoint(const AudioClip& clip, Vec3 position, float volume, float spatialBlend, float pitch,
                                 float minDistance, float maxDistance) {
  // With no source set, gainOf() and positionOf() fall back on the values stored in the voice.
  Voice v;
  v.kind = SoundEvent::AtPoint;
  v.clip = &clip;
  v.volume = volume;
  v.pitch = pitch;
  v.position = position;
  v.spatialBlend = spatialBlend;
  v.minDistance = minDistance;
  v.maxDistance = maxDistance;
  SoundEvent e;
  e.kind = SoundEvent::AtPoint;
  e.clip = clip.name;
  e.volume = volume;
  e.position = position;
  e.pitch = pitch;
  e.spatialBlend = spatialBlend;
  return start(v, e);
}

void AudioSystem::stop(AudioSource& source) {
  source.isPlaying = false;
  std::vector<Voice> stopped;
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.source.get() != &source) return false;
    stopped.push_back(v);
    return true;
  });
  // Told only after the erase has finished, since an observer may start or stop sounds and so
  // change voices_.
  cut(stopped);
}

void AudioSystem::cut(const std::vector<Voice>& voices) {
  for (const Voice& v : voices) {
    if (backend_) backend_->stop(v.id);
    emit(stopEvent(v));
  }
}

void AudioSystem::setPaused(AudioSource& source, bool paused) {
  double t = now();
  for (Voice& v : voices_) {
    if (v.source.get() != &source || v.paused == paused) continue;
    // Banks the clip time run since the last tick: 0.5 s at pitch 2 adds 1 s. On resuming nothing
    // is added and only lastTick moves, so the pause itself does not count.
    if (paused) v.elapsed += (t - v.lastTick) * std::max(0.0f, v.pitch);
    v.lastTick = t;
    v.paused = paused;
    if (v.kind == SoundEvent::Play) source.isPlaying = !paused;
    if (backend_) backend_->setPaused(v.id, paused);
  }
}

// ---- listeners and loudness ----------------------------------------------------------------

void AudioSystem::addListener(AudioListener& listener) {
  // Adding a listener twice leaves it listed once, moved to the end, where listener() looks first.
  removeListener(listener);
  listeners_.emplace_back(&listener);
}

void AudioSystem::removeListener(AudioListener& listener) {
  std::erase_if(listeners_, [&](const Ref<AudioListener>& l) { return l.get() == &listener || !l; });
}

// The latest listener still alive wins; when it goes, the one added before it takes over.
AudioListener* AudioSystem::listener() const {
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if (AudioListener* l = it->get()) return l;
  return nullptr;
}

Vec3 AudioSystem::positionOf(const Voice& v) const {
  if (AudioSource* s = v.source.get()) return s->transform().position();
  return v.position;
}

float AudioSystem::gainOf(const Voice& v) const {
  float gain = v.volume;
  float blend = v.spatialBlend, nearest = v.minDistance, farthest = v.maxDistance;
  if (AudioSource* s = v.source.get()) {
    if (s->mute) return 0;
    gain *= s->volume;
    blend = s->spatialBlend;
    nearest = s->minDistance;
    farthest = s->maxDistance;
  }
  blend = std::clamp(blend, 0.0f, 1.0f);
  // Stays 1 when there is no listener, so distance then has no effect.
  float fall = 1;
  if (AudioListener* l = listener())
    fall = distanceAttenuation(Vec3::distance(l->transform().position(), positionOf(v)), nearest, farthest);
  // Blend mixes full loudness with the faded one: a blend of 0.5 and a fall of 0.4 give 0.5 + 0.2
  // = 0.7.
  return std::clamp(masterVolume_ * gain * (1 - blend + blend * fall), 0.0f, 1.0f);
}

// ---- the frame -----------------------------------------------------------------------------

void AudioSystem::onEndFrame(Engine&) {
  double t = now();
  std::vector<Voice> gone;  // allocates only on a frame that cuts a sound
  // The voices that go on are kept in place and in order: most frames keep them all, and such a
  // frame allocates nothing.
  size_t kept = 0;
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    AudioSource* s = v.source.get();
    // A sound on an object that went away or was switched off goes with it.
    if (v.kind != SoundEvent::AtPoint && (!s || !s->isActiveAndEnabled())) {
      if (s && v.kind == SoundEvent::Play) s->isPlaying = false;
      gone.push_back(v);
      continue;
    }
    // A negative pitch counts as 0, so such a voice stands still in its clip.
    if (!v.paused) v.elapsed += (t - v.lastTick) * std::max(0.0f, v.pitch);
    v.lastTick = t;
    // Read from the source each frame, so clearing loop lets the current round play out and end.
    bool loop = v.kind == SoundEvent::Play && s ? s->loop : v.loop;
    double length = v.clip->length();
    if (v.elapsed >= length) {
      if (!loop) {
        if (s && v.kind == SoundEvent::Play) s->isPlaying = false;
        // A voice that runs out is dropped without a stop event or a call to the back end, unlike
        // one that is cut.
        continue;
      }
      // Keeps the overshoot: 2.3 s into a 2 s clip goes on from 0.3 s. An empty clip restarts at
      // 0, as fmod by zero would give NaN.
      v.elapsed = length > 0 ? std::fmod(v.elapsed, length) : 0;
    }
    if (kept != i) voices_[kept] = std::move(v);
    ++kept;
  }
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(kept), voices_.end());
  // Waits until the list is closed up, because an observer may add voices.
  cut(gone);
  if (backend_)
    for (const Voice& v : voices_) backend_->setGain(v.id, gainOf(v));
}

// Sounds at a point have no object to end them, so they are cut here; voices with a source are
// left to onEndFrame().
void AudioSystem::onSceneUnloaded(Engine&, Scene&) {
  std::vector<Voice> stopped;
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.kind != SoundEvent::AtPoint) return false;
    stopped.push_back(v);
    return true;
  });
  cut(stopped);
}

// ---- recorder ------------------------------------------------------------------------------

SoundRecorder::SoundRecorder(AudioSystem& system)
    : system_(system), id_(system.addObserver([this](const SoundEvent& e) { events.push_back(e); })) {}

// The observer captured this recorder's address, so it must go too; the system has to outlive the
// recorder.
SoundRecorder::~SoundRecorder() { system_.removeObserver(id_); }

}  // namespace cd
