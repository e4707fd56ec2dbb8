#include "frontend/audio_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav.h"
#include "platform/services/log.h"

namespace cd {

namespace {
constexpr int kFirstChannels = 32;

int volumeOf(float gain) {
  if (!std::isfinite(gain)) return 0;
  return std::clamp(int(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}
}  // namespace

namespace {
// Whether there is anything to play to: a sound card, a sound server, or a driver asked for by
// name. Without one, SDL's probing only fills the terminal with the sound library's complaints.
bool soundCanExist() {
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime) return false;
  std::filesystem::path dir(runtime);
  return std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec);
}
}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(std::string& error) {
  if (!soundCanExist()) {
    error = "no sound card or sound server";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Small buffers keep a shot in time with its muzzle flash.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL_mixer marks a paused channel with the millisecond count at the pause, and SDL starts
  // counting when its first subsystem comes up: a pause in that first millisecond would be taken
  // for no pause at all. Waiting out that millisecond once here costs nothing afterwards.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
  out->channelVoice_.assign(size_t(Mix_AllocateChannels(kFirstChannels)), 0);
  return out;
}

SdlAudioOutput::~SdlAudioOutput() {
  Mix_HaltChannel(-1);
  for (auto& [clip, loaded] : chunks_) Mix_FreeChunk(loaded.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::chunkFor(const AudioClip& clip) {
  auto it = chunks_.find(&clip);
  if (it != chunks_.end()) {
    if (it->second.name == clip.name && it->second.samples == clip.samples.size()) return it->second.chunk;
    // The clip we knew is gone and another took its place.
    Mix_FreeChunk(it->second.chunk);
    chunks_.erase(it);
  }
  std::vector<uint8_t> wav = encodeWav(clip);
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
  if (!chunk) {
    Log::warning("Sound " + clip.name + " cannot be played: " + Mix_GetError());
    return nullptr;
  }
  chunks_[&clip] = {chunk, clip.name, clip.samples.size()};
  return chunk;
}

int SdlAudioOutput::freeChannel() {
  for (size_t i = 0; i < channelVoice_.size(); ++i)
    if (!Mix_Playing(int(i)) && !Mix_Paused(int(i))) return int(i);
  int before = int(channelVoice_.size());
  channelVoice_.resize(size_t(Mix_AllocateChannels(before * 2)), 0);
  return int(channelVoice_.size()) > before ? before : -1;
}

void SdlAudioOutput::play(const Voice& voice, float gain) {
  if (!voice.clip || voice.clip->samples.empty()) return;
  Mix_Chunk* chunk = chunkFor(*voice.clip);
  if (!chunk) return;
  int channel = freeChannel();
  if (channel < 0) return;
  channelVoice_[size_t(channel)] = voice.id;
  Mix_Volume(channel, volumeOf(gain));
  if (Mix_PlayChannel(channel, chunk, voice.loop ? -1 : 0) < 0) {
    channelVoice_[size_t(channel)] = 0;
    return;
  }
  if (voice.paused) Mix_Pause(channel);
}

int SdlAudioOutput::channelOf(VoiceId voice) const {
  if (voice == 0) return -1;
  for (size_t i = 0; i < channelVoice_.size(); ++i)
    if (channelVoice_[i] == voice && (Mix_Playing(int(i)) || Mix_Paused(int(i)))) return int(i);
  return -1;
}

int SdlAudioOutput::channelsPlaying() const { return Mix_Playing(-1); }

void SdlAudioOutput::stop(VoiceId voice) {
  if (int c = channelOf(voice); c >= 0) {
    Mix_HaltChannel(c);
    channelVoice_[size_t(c)] = 0;
  }
}

void SdlAudioOutput::setPaused(VoiceId voice, bool paused) {
  if (int c = channelOf(voice); c >= 0) paused ? Mix_Pause(c) : Mix_Resume(c);
}

void SdlAudioOutput::setGain(VoiceId voice, float gain) {
  if (int c = channelOf(voice); c >= 0) Mix_Volume(c, volumeOf(gain));
}

}  // namespace cd
