#pragma once
// Sound recipes: a few layers of simple waves with an envelope, rendered to samples when the clip
// loads. Rendering depends on nothing but the recipe, so a recipe always sounds the same.
//
//   {"length": 0.15, "sampleRate": 22050, "volume": 1, "loop": false, "seed": 1,
//    "layers": [{"wave": "sine", "freq": 880, "freqEnd": 440, "volume": 0.5,
//                "attack": 0.01, "decay": 0.1, "sustain": 0, "release": 0.005,
//                "start": 0, "duration": 0.15}]}
//
// A layer may play a tune instead of one tone: "notes": ["C4", "E4:2", "-", 392] with "step": 0.25
// plays each entry for one step ("E4:2" for two, "-" or null rests); the envelope applies per note.
// "freqEnd" sweeps a tone towards that frequency; for noise "freq" is how often it changes.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace cd {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct SynthNote {
  double start = 0;  // seconds from the layer's start
  double duration = 0;
  float freq = 0;
};

struct SynthLayer {
  Wave wave = Wave::Sine;
  float freq = 0;
  float freqEnd = 0;  // 0: no sweep
  float volume = 1;
  double attack = 0.005, decay = 0, sustain = 0, release = 0.005;
  double start = 0;
  double duration = -1;  // below 0: to the end of the clip
  std::vector<SynthNote> notes;  // when set, these replace freq and duration
};

struct SynthRecipe {
  double length = 0;
  int sampleRate = 22050;
  float volume = 1;
  bool loop = false;
  uint32_t seed = 1;
  std::vector<SynthLayer> layers;
};

// Checks every key and value; error says which one is wrong ("layers[1].wave: ...").
bool parseRecipe(const nlohmann::json& doc, SynthRecipe& out, std::string& error);
std::vector<float> synthesize(const SynthRecipe& recipe);

// "A4" = 440 Hz, "C#5", "Bb3"; 0 when the name is not a note.
float noteFrequency(std::string_view name);

}  // namespace cd
