/*
 * Turns a JSON sound recipe into mono samples in two stages: parseRecipe checks the document and
 * fills a SynthRecipe, then synthesize renders it. The parsing functions share one Checker and
 * stop at the first problem, which becomes the error text. Rendering adds each layer, or each note
 * of a layer, into a single buffer, then applies the recipe's volume and clamps. It does not check
 * ranges again, so it relies on limits that parsing has enforced.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include <nlohmann/json.hpp>

namespace cd {

namespace {

using Json = nlohmann::json;

constexpr double kMaxLength = 60;  // seconds; longer sounds belong in wave files
constexpr float kMaxFreq = 20000;

// Writes into the caller's error string and keeps only the first failure. fail returns false so
// that a parser can report and leave in one statement.
struct Checker {
  std::string& error;
  bool failed = false;
  bool fail(const std::string& where, const std::string& what) {
    if (!failed) error = where + ": " + what;
    failed = true;
    return false;
  }
  // Refusing unknown keys means a misspelt one is reported instead of quietly leaving a default in
  // place.
  bool keys(const Json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
    std::set<std::string> ok(allowed.begin(), allowed.end());
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (!ok.count(it.key())) return fail(where.empty() ? it.key() : where + "." + it.key(), "unknown key");
    return true;
  }
  // Reads an optional number in [lo, hi] into out.
  template <class T>
  bool number(const Json& obj, const char* key, const std::string& where, double lo, double hi, T& out) {
    auto it = obj.find(key);
    // A missing key counts as success and leaves out untouched, so the struct's default stands.
    // Keys that are required need their own contains test.
    if (it == obj.end()) return true;
    std::string at = where.empty() ? key : where + "." + key;
    if (!it->is_number()) return fail(at, "expected a number");
    double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
      return fail(at, std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    // The range check has to come before this cast, which could otherwise overflow the target
    // type. Integer targets lose the fraction: a sampleRate of 22050.7 becomes 22050.
    out = static_cast<T>(v);
    return true;
  }
};

bool parseWave(const Json& j, const std::string& at, Checker& c, Wave& out) {
  static const std::pair<const char*, Wave> kWaves[] = {
      {"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw}, {"triangle", Wave::Triangle},
      {"noise", Wave::Noise}};
  if (!j.is_string()) return c.fail(at, "expected one of sine, square, saw, triangle, noise");
  for (auto& [name, wave] : kWaves)
    if (j.get<std::string>() == name) {
      out = wave;
      return true;
    }
  return c.fail(at, "\"" + j.get<std::string>() + "\" is not one of sine, square, saw, triangle, noise");
}

// Lays the entries end to end, with t as the running start time; a rest advances t without adding
// a note. With step 0.25, ["C4", "E4:2", "-", 392] gives C4 at 0 for 0.25 s, E4 at 0.25 for 0.5 s,
// silence from 0.75, and 392 Hz at 1.0.
bool parseNotes(const Json& notes, double step, const std::string& at, Checker& c, std::vector<SynthNote>& out) {
  if (!notes.is_array() || notes.empty()) return c.fail(at, "expected a list of notes");
  double t = 0;
  for (size_t i = 0; i < notes.size(); ++i) {
    std::string here = at + "[" + std::to_string(i) + "]";
    const Json& n = notes[i];
    float freq = 0;
    int steps = 1;
    if (n.is_null()) {
    } else if (n.is_number()) {
      freq = n.get<float>();
      if (!(freq > 0 && freq <= kMaxFreq)) return c.fail(here, "a frequency is above 0 and at most 20000 Hz");
    } else if (n.is_string()) {
      std::string s = n.get<std::string>();
      if (auto colon = s.find(':'); colon != std::string::npos) {
        std::string count = s.substr(colon + 1);
        s.resize(colon);
        // Checking for one or two digits first means stoi cannot throw. Counts run from 1 to 99;
        // "E4:0" is refused by the comparison with 1.
        if (count.empty() || count.size() > 2 || !std::all_of(count.begin(), count.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) ||
            (steps = std::stoi(count)) < 1)
          return c.fail(here, "\":" + count + "\" is not a number of steps");
      }
      // A dash leaves freq at 0, which marks a rest, and it may carry a count too: "-:3" rests for
      // three steps.
      if (s != "-" && (freq = noteFrequency(s)) == 0) return c.fail(here, "\"" + s + "\" is not a note (like C4, F#3, Bb5)");
    } else {
      return c.fail(here, "a note is a name like \"C4\", a frequency, or null for a rest");
    }
    if (freq > 0) out.push_back(SynthNote{t, step * steps, freq});
    t += step * steps;
  }
  return true;
}

bool parseLayer(const Json& j, const std::string& at, Checker& c, SynthLayer& layer) {
  if (!j.is_object()) return c.fail(at, "a layer is an object");
  if (!c.keys(j, at, {"wave", "freq", "freqEnd", "volume", "attack", "decay", "sustain", "release", "start",
                      "duration", "notes", "step"}))
    return false;
  auto wave = j.find("wave");
  if (wave == j.end()) return c.fail(at + ".wave", "missing");
  if (!parseWave(*wave, at + ".wave", c, layer.wave)) return false;
  bool ok = c.number(j, "freq", at, 0, kMaxFreq, layer.freq) && c.number(j, "freqEnd", at, 0, kMaxFreq, layer.freqEnd) &&
            c.number(j, "volume", at, 0, 1, layer.volume) && c.number(j, "attack", at, 0, kMaxLength, layer.attack) &&
            c.number(j, "decay", at, 0, kMaxLength, layer.decay) && c.number(j, "sustain", at, 0, 1, layer.sustain) &&
            c.number(j, "release", at, 0, kMaxLength, layer.release) &&
            c.number(j, "start", at, 0, kMaxLength, layer.start) && c.number(j, "duration", at, 0, kMaxLength, layer.duration);
  if (!ok) return false;
  // An explicit 0 must be refused here, because synthesize reads a duration that is not above 0 as
  // "to the end of the clip".
  if (j.contains("duration") && layer.duration <= 0) return c.fail(at + ".duration", "must be above 0");
  if (auto notes = j.find("notes"); notes != j.end()) {
    double step = 0;
    if (!j.contains("step")) return c.fail(at + ".step", "a layer with notes needs the length of one step");
    if (!c.number(j, "step", at, 0, kMaxLength, step)) return false;
    if (step <= 0) return c.fail(at + ".step", "must be above 0");
    if (j.contains("freq") || j.contains("freqEnd") || j.contains("duration"))
      return c.fail(at, "a layer has either notes or freq/freqEnd/duration");
    return parseNotes(*notes, step, at + ".notes", c, layer.notes);
  }
  if (j.contains("step")) return c.fail(at + ".step", "only a layer with notes has a step");
  // Noise may leave freq at 0, which renderTone takes as a new random value for every sample.
  if (layer.wave != Wave::Noise && !(layer.freq > 0)) return c.fail(at + ".freq", "a tone needs a frequency above 0");
  return true;
}

// The loudness of a note at time t of its duration: rise, fall to the sustain level, fade out.
double envelope(const SynthLayer& l, double t, double duration) {
  // With attack 0.1, decay 0.2 and sustain 0.5, time 0.2 is halfway through the decay: d is 0.5
  // and the level 0.75. Without a decay the level stays at 1 after the attack and sustain has no
  // effect.
  double level = 1;
  if (l.attack > 0 && t < l.attack) {
    level = t / l.attack;
  } else if (l.decay > 0) {
    double d = (t - l.attack) / l.decay;
    level = d >= 1 ? l.sustain : 1 - (1 - l.sustain) * d;
  }
  // The release is counted back from the end and multiplies the level, so in a short note it can
  // overlap the attack or decay and still fade towards 0.
  double left = duration - t;
  if (l.release > 0 && left < l.release) level *= std::max(0.0, left / l.release);
  return level;
}

// A xorshift generator scaled to about -1..1. The state must not start at 0, since the shifts
// would keep it there for good.
struct Noise {
  uint32_t state;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

void renderTone(const SynthLayer& l, double start, double duration, float f0, float f1, int rate, Noise& noise,
                std::vector<float>& out) {
  auto first = static_cast<size_t>(std::llround(start * rate));
  if (first >= out.size()) return;
  // A tone that runs past the end of the buffer is cut there, without its fade-out, because the
  // envelope still uses the full duration.
  auto count = std::min(static_cast<size_t>(std::llround(duration * rate)), out.size() - first);
  double phase = 0;
  // Noise holds this value until the phase is about to wrap. A freq of 2205 at rate 22050 moves
  // the phase by 0.1 a sample, so the value changes about every tenth sample.
  float held = noise.next();
  for (size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / rate;
    // The sweep is linear in hertz: from 880 to 440 it passes 660 halfway through.
    double f = f1 > 0 ? f0 + (f1 - f0) * (t / duration) : f0;
    double v = 0;
    switch (l.wave) {
      case Wave::Sine: v = std::sin(2 * std::numbers::pi * phase); break;
      case Wave::Square: v = phase < 0.5 ? 1 : -1; break;
      case Wave::Saw: v = 2 * phase - 1; break;
      case Wave::Triangle: v = 4 * std::abs(phase - 0.5) - 1; break;
      case Wave::Noise:
        // Without a rate every sample is fresh noise; with one the noise steps, which sounds darker.
        if (f <= 0 || phase + f / rate >= 1) held = noise.next();
        v = held;
        break;
    }
    // Phase is accumulated step by step, not computed from t, so the wave stays continuous while a
    // sweep changes f. Dropping the whole part keeps it in [0, 1), as the wave shapes above
    // expect.
    phase += f / rate;
    phase -= std::floor(phase);
    out[first + i] += static_cast<float>(v * l.volume * envelope(l, t, duration));
  }
}

}  // namespace

// Converts the name to a MIDI note number, then to equal temperament around A4: "A4" gives 12 * 5
// + 9 = 69, hence 440 Hz. The letter may be in either case, but a flat is a lower-case b.
// Accidentals may cross the octave, so "Cb4" is 59, the same as "B3".
float noteFrequency(std::string_view name) {
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name.size() > 4) return 0;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return 0;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  // Exactly one octave digit must remain. The length test comes first, so a name such as "C#" is
  // refused before name[i] is read beyond its end.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return 0;
  int midi = 12 * (name[i] - '0' + 1) + semitone;
  return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

// On failure out may already hold some of the values read, so use it only when this returns true.
bool parseRecipe(const nlohmann::json& doc, SynthRecipe& out, std::string& error) {
  Checker c{error};
  if (!doc.is_object()) return c.fail("recipe", "a sound recipe is one JSON object");
  if (!c.keys(doc, "", {"length", "sampleRate", "volume", "loop", "seed", "layers"})) return false;
  if (!doc.contains("length")) return c.fail("length", "missing (seconds)");
  if (!c.number(doc, "length", "", 0, kMaxLength, out.length)) return false;
  if (out.length <= 0) return c.fail("length", "must be above 0");
  if (!c.number(doc, "sampleRate", "", 8000, 48000, out.sampleRate) || !c.number(doc, "volume", "", 0, 1, out.volume) ||
      !c.number(doc, "seed", "", 0, 4294967295.0, out.seed))
    return false;
  if (auto loop = doc.find("loop"); loop != doc.end()) {
    if (!loop->is_boolean()) return c.fail("loop", "expected true or false");
    out.loop = loop->get<bool>();
  }
  auto layers = doc.find("layers");
  if (layers == doc.end() || !layers->is_array() || layers->empty()) return c.fail("layers", "expected a list of layers");
  out.layers.clear();
  for (size_t i = 0; i < layers->size(); ++i) {
    SynthLayer layer;
    if (!parseLayer((*layers)[i], "layers[" + std::to_string(i) + "]", c, layer)) return false;
    out.layers.push_back(std::move(layer));
  }
  return true;
}

std::vector<float> synthesize(const SynthRecipe& recipe) {
  int rate = recipe.sampleRate;
  std::vector<float> out(static_cast<size_t>(std::llround(recipe.length * rate)), 0.0f);
  for (size_t i = 0; i < recipe.layers.size(); ++i) {
    const SynthLayer& l = recipe.layers[i];
    // Every layer has its own noise stream, so adding a layer never changes the others.
    Noise noise{(recipe.seed + 1u) * 2654435761u + static_cast<uint32_t>(i) * 40503u + 1u};
    if (noise.state == 0) noise.state = 1;
    if (!l.notes.empty()) {
      // The 0 passed for f1 switches the sweep off. Notes of a layer continue the same noise
      // stream instead of restarting it.
      for (const SynthNote& n : l.notes) renderTone(l, l.start + n.start, n.duration, n.freq, 0, rate, noise, out);
    } else {
      // With length 0.5 and start 0.2 an open-ended layer lasts 0.3 s. One that starts at or after
      // the clip's end gets no positive duration and is skipped.
      double duration = l.duration > 0 ? l.duration : recipe.length - l.start;
      if (duration > 0) renderTone(l, l.start, duration, l.freq, l.freqEnd, rate, noise, out);
    }
  }
  // Clamping waits until the layers are summed and scaled: two peaks of 0.8 add up to 1.6, which a
  // volume of 0.5 brings back to 0.8 without clipping.
  for (float& s : out) s = std::clamp(s * recipe.volume, -1.0f, 1.0f);
  return out;
}

}  // namespace cd
