/*
 * Turns a sound file into a clip of float samples. The whole file is read into memory, then its
 * lower-cased extension picks between synthesising a JSON recipe and decoding a wave file. A
 * failure comes back as null with a message that starts with the file's path. The asset kind
 * registered here uses the same loader, and clips can also be built in code straight from samples.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/audio/synth.h"
#include "platform/audio/wav.h"

namespace cd {

namespace {

// Sound files are small; anything far bigger is not one of ours and is refused before reading.
constexpr std::uintmax_t kMaxClipFileBytes = 64u << 20;

// The size is checked before the file is opened, so an oversized one is never loaded. A file of
// exactly 64 << 20 = 67108864 bytes still passes.
bool readWhole(const std::filesystem::path& file, std::vector<uint8_t>& out, std::string& error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = file.string() + ": cannot read the file (" + ec.message() + ")";
    return false;
  }
  if (size > kMaxClipFileBytes) {
    error = file.string() + ": the file is " + std::to_string(size) + " bytes, more than a sound may be";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot open the file";
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

void registerAudioClipAssetKind() {
  AssetDB::registerKind(AssetKind{
      AudioClip::kAssetKind, "audio", {".json", ".wav"},
      [](const std::filesystem::path& file, std::string& error) -> std::unique_ptr<AssetBase> {
        return loadAudioClip(file, error);
      },
      nullptr});
}

// Full scale is 32768, one more than an int16_t can hold: 1.0 gives 32768 and is clamped to 32767,
// while -1.0 gives -32768 exactly.
std::vector<int16_t> AudioClip::toInt16() const {
  std::vector<int16_t> out;
  out.reserve(samples.size());
  // The same scale as decoding, so that a clip survives a trip through a wave file.
  for (float s : samples) out.push_back(static_cast<int16_t>(std::clamp(std::lround(s * 32768.0f), -32768L, 32767L)));
  return out;
}

std::unique_ptr<AudioClip> AudioClip::fromSamples(std::string name, int sampleRate, std::vector<float> samples) {
  auto clip = std::make_unique<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->samples = std::move(samples);
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::silent(std::string name, double seconds, int sampleRate) {
  // Rounded to the nearest sample: 0.5 s at 22050 Hz gives 11025. A negative time gives an empty
  // clip.
  auto count = static_cast<size_t>(std::llround(std::max(0.0, seconds) * sampleRate));
  return fromSamples(std::move(name), sampleRate, std::vector<float>(count, 0.0f));
}

std::unique_ptr<AudioClip> loadAudioClip(const std::filesystem::path& file, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readWhole(file, bytes, error)) return nullptr;
  auto ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  std::unique_ptr<AudioClip> clip;
  if (ext == ".json") {
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value, tested
    // next.
    auto doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) {
      error = file.string() + ": not valid JSON";
      return nullptr;
    }
    SynthRecipe recipe;
    if (!parseRecipe(doc, recipe, error)) {
      error = file.string() + ": " + error;
      return nullptr;
    }
    clip = std::make_unique<AudioClip>();
    clip->sampleRate = recipe.sampleRate;
    clip->loop = recipe.loop;
    clip->samples = synthesize(recipe);
  } else if (ext == ".wav") {
    clip = decodeWav(bytes, error);
    if (!clip) {
      error = file.string() + ": " + error;
      return nullptr;
    }
  } else {
    error = file.string() + ": sounds are .json recipes or .wav files";
    return nullptr;
  }
  // Set here for both kinds of file, since neither a recipe nor the decoder is relied on for the
  // name.
  clip->name = file.stem().string();
  clip->file = file;
  return clip;
}

}  // namespace cd
