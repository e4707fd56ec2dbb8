/*
 * Registers the audio clip asset kind, the mixer system and the two audio components with the
 * engine; the mixer itself comes from a factory that receives the engine.
 */
#include "platform/register_types.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

namespace cd {

void registerAudioTypes() {
  registerAudioClipAssetKind();
  registerEngineSystem({SystemOrder::Audio, "audio", [](Engine& e) { return std::make_unique<AudioSystem>(e); }});
  registerComponent<AudioSource>("AudioSource");
  registerComponent<AudioListener>("AudioListener");
}

}  // namespace cd
