#pragma once
// The mixer. Every play and stop in the game passes through here: it keeps the sounding voices,
// times them in real time (sound does not slow down with the time scale), keeps
// AudioSource::isPlaying true or false accordingly, reports each event to its observers, and
// hands the voices to a back end when one is attached. Headless there is none: the mixer only
// keeps time and records.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine_system.h"

namespace cd {

struct SoundEvent {
  enum Kind { Play, OneShot, Stop, AtPoint };
  Kind kind = Play;
  std::string clip;
  std::string source;  // the object's path; empty for sounds at a point
  float volume = 1;    // what was asked for: the source's volume, times the one-shot's scale
  Vec3 position{};     // where it sounds, in the world
  bool loop = false;
  bool mute = false;
  float pitch = 1;
  float spatialBlend = 0;
  uint64_t voice = 0;  // the same number on a voice's play and its stop
  uint64_t frame = 0;
  double time = 0;     // real seconds since start
};

// "play", "oneShot", "stop", "atPoint".
const char* kindName(SoundEvent::Kind kind);
nlohmann::json toJson(const SoundEvent& event);

using VoiceId = uint64_t;

struct Voice {
  VoiceId id = 0;
  SoundEvent::Kind kind = SoundEvent::Play;  // Play, OneShot or AtPoint
  const AudioClip* clip = nullptr;
  Ref<AudioSource> source;  // empty for sounds at a point
  float volume = 1;         // at a point: the volume; on a source: the one-shot's scale (1 for Play)
  float pitch = 1;
  // Sounds at a point carry their own placement; voices on a source follow the source.
  Vec3 position{};
  float spatialBlend = 0, minDistance = 1, maxDistance = 500;
  bool loop = false;
  bool paused = false;
  double elapsed = 0;    // seconds into the clip
  double lastTick = 0;   // real time the voice was last advanced
};

// Makes the sound (the window front end). Gains already include volume, mute, the master volume
// and distance from the listener. Voices that run out end on their own: stop is called only for
// voices cut short.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void play(const Voice& voice, float gain) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void setPaused(VoiceId voice, bool paused) {}
  // Once a frame for every voice still sounding, since sources and the listener move.
  virtual void setGain(VoiceId voice, float gain) {}
};

// Linear fall-off: 1 up to minDistance, 0 from maxDistance on.
float distanceAttenuation(float distance, float minDistance, float maxDistance);

class AudioSystem : public EngineSystem {
 public:
  using Observer = std::function<void(const SoundEvent&)>;

  explicit AudioSystem(Engine& engine) : engine_(engine) {}

  // Observers see every event, in order, as it happens. Returns an id for removeObserver.
  int addObserver(Observer observer);
  void removeObserver(int id);
  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend* backend() const { return backend_.get(); }
  void setMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }

  // Sources and playClipAtPoint come here.
  void play(AudioSource& source);
  void stop(AudioSource& source);
  void setPaused(AudioSource& source, bool paused);
  void playOneShot(AudioSource& source, const AudioClip& clip, float volume);
  VoiceId playAtPoint(const AudioClip& clip, Vec3 position, float volume, float spatialBlend, float pitch,
                      float minDistance, float maxDistance);

  // The ears: the listener enabled last wins. Without one, everything is heard at full volume.
  void addListener(AudioListener& listener);
  void removeListener(AudioListener& listener);
  AudioListener* listener() const;

  const std::vector<Voice>& voices() const { return voices_; }
  Vec3 positionOf(const Voice& voice) const;
  float gainOf(const Voice& voice) const;

  void onEndFrame(Engine& engine) override;
  // Sounds at a point belong to the world they were played in and end with it.
  void onSceneUnloaded(Engine& engine, Scene& scene) override;

 private:
  VoiceId start(Voice voice, SoundEvent event);
  void emit(const SoundEvent& event);
  SoundEvent stopEvent(const Voice& voice) const;
  void cut(const std::vector<Voice>& voices);
  SoundEvent sourceEvent(SoundEvent::Kind kind, const AudioSource& source, const AudioClip& clip, float volume) const;
  double now() const;

  Engine& engine_;
  std::vector<Voice> voices_;
  std::vector<std::pair<int, Observer>> observers_;
  std::vector<Ref<AudioListener>> listeners_;
  std::unique_ptr<AudioBackend> backend_;
  float masterVolume_ = 1;
  VoiceId nextVoice_ = 1;
  int nextObserver_ = 1;
};

// Keeps every event while it lives (tests, the driver's trace). Must not outlive the engine.
class SoundRecorder {
 public:
  explicit SoundRecorder(AudioSystem& system);
  ~SoundRecorder();
  SoundRecorder(const SoundRecorder&) = delete;
  SoundRecorder& operator=(const SoundRecorder&) = delete;
  std::vector<SoundEvent> events;

 private:
  AudioSystem& system_;
  int id_;
};

}  // namespace cd
