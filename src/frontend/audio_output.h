#pragma once
// The mixer's voices through SDL2_mixer. Every voice gets a channel of its own, so one-shots
// overlap freely and the music keeps its loop while effects come and go; the channels grow when
// a busy scene needs more. Each clip is turned into a wave file in memory once and decoded by
// SDL_mixer into the device's format. SDL_mixer cannot change pitch: a voice plays at its clip's
// speed whatever its pitch says.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"

struct Mix_Chunk;

namespace cd {

class SdlAudioOutput : public AudioBackend {
 public:
  // Opens the default audio device (SDL's audio subsystem comes up with it). Null, with the
  // reason, when there is no device to open.
  static std::unique_ptr<SdlAudioOutput> open(std::string& error);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  void play(const Voice& voice, float gain) override;
  void stop(VoiceId voice) override;
  void setPaused(VoiceId voice, bool paused) override;
  void setGain(VoiceId voice, float gain) override;

  // The channel a voice sounds on, or -1 once it has ended or was never played.
  int channelOf(VoiceId voice) const;
  int channelsPlaying() const;
  size_t clipsLoaded() const { return chunks_.size(); }

 private:
  SdlAudioOutput() = default;
  struct Loaded {
    Mix_Chunk* chunk = nullptr;
    std::string name;     // with the sample count, tells a clip from a later one at the same address
    size_t samples = 0;
  };
  Mix_Chunk* chunkFor(const AudioClip& clip);
  int freeChannel();

  std::map<const AudioClip*, Loaded> chunks_;
  std::vector<VoiceId> channelVoice_;  // the voice last started on each channel
};

}  // namespace cd
