#pragma once
// A sound: mono samples at a sample rate. Clips come from small synthesis recipes (.json) or from
// 16-bit PCM wave files (.wav) in the asset folder "audio"; both become the same samples, so the
// headless core and the window front end hear exactly the same thing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets.h"

namespace cd {

class AudioClip : public AssetBase {
 public:
  static constexpr const char* kAssetKind = "audio";

  int sampleRate = 22050;
  std::vector<float> samples;  // mono, -1..1
  // The recipe was written to repeat seamlessly (music beds). Sources decide whether they loop.
  bool loop = false;

  double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
  std::vector<int16_t> toInt16() const;

  // A clip made in code (tests, generated effects).
  static std::unique_ptr<AudioClip> fromSamples(std::string name, int sampleRate, std::vector<float> samples);
  // A clip of silence lasting the given time; the mixer only needs the length.
  static std::unique_ptr<AudioClip> silent(std::string name, double seconds, int sampleRate = 22050);
};

// Loads a clip file by its extension. On failure returns null; error names the file and the fault.
std::unique_ptr<AudioClip> loadAudioClip(const std::filesystem::path& file, std::string& error);

// The audio clip asset kind (sounds under audio/); called from the folder's register_types.cpp.
void registerAudioClipAssetKind();

}  // namespace cd
