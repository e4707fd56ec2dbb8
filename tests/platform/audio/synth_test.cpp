/*
 * Checks the synthesizer that turns JSON recipes into samples, from parsing to the finished sound.
 * Rendered audio is judged by two measurements, peak level and cycle count over a range of
 * samples, so the tests need no stored reference sound. The recipes in the asset folder are loaded
 * through AssetDB and held to their own stated length, while small inline recipes probe pitch,
 * envelopes, notes, mixing and noise. Rejected recipes are checked by the message they produce.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/audio/synth.h"
#include "platform/engine/assets.h"

namespace cd {
namespace {

using ::testing::HasSubstr;

// Largest absolute sample in [from, to). The end is cut to the buffer's size, so the default
// covers everything, and an empty range gives 0.
float peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  float p = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

// Sign changes from negative to positive: one per cycle of a tone.
int cycles(const std::vector<float>& s, size_t from, size_t to) {
  // Starts one past from because each sample is compared with the one before it. Unlike peak, this
  // doesn't cut the range, so to must not exceed the size. A tone that starts at zero has no
  // crossing for its first cycle, one reason the checks allow some slack.
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n;
}

std::vector<float> render(const char* json) {
  SynthRecipe r;
  std::string error;
  // EXPECT, because the ASSERT macros can't be used in a function that returns a value.
  EXPECT_TRUE(parseRecipe(nlohmann::json::parse(json), r, error)) << error;
  return synthesize(r);
}

TEST(AudioSynth, EveryShippedRecipeIsAudibleAndAsLongAsItSays) {
  AssetDB db(COMMANDO_SOURCE_ASSETS);
  auto names = db.names(AudioClip::kAssetKind);
  for (const char* needed : {"MenuMusic", "GameMusic", "ButtonClick", "PlayButtonClick", "Reward", "CashCount",
                             "CheckPoint", "GameOver", "LevelComplete", "Gunshot", "Reload", "Footstep"})
    EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    std::string error;
    // A failed lookup and an asset of another type both come out as null, so the one ASSERT below
    // covers both.
    auto* clip = dynamic_cast<AudioClip*>(db.find(AudioClip::kAssetKind, name, error));
    ASSERT_NE(clip, nullptr) << error;
    // Reads the recipe again as plain JSON, so the expected length doesn't pass through the parser
    // under test. The length may differ by up to one sample, since a clip holds a whole number of
    // them.
    std::ifstream in(clip->file);
    double length = nlohmann::json::parse(in).at("length").get<double>();
    EXPECT_NEAR(clip->length(), length, 1.0 / clip->sampleRate);
    EXPECT_GT(peak(clip->samples), 0.05f);
    EXPECT_LE(peak(clip->samples), 1.0f);
    // The same recipe renders the same samples every time.
    auto again = loadAudioClip(clip->file, error);
    ASSERT_NE(again, nullptr) << error;
    // Compared exactly, without tolerance: noise and rounding must come out the same on each
    // render.
    EXPECT_EQ(again->samples, clip->samples);
  }
  std::string error;
  auto* music = dynamic_cast<AudioClip*>(db.find(AudioClip::kAssetKind, "MenuMusic", error));
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->loop);
  EXPECT_GE(music->length(), 3.0);
}

TEST(AudioSynth, TonesSweepsAndEnvelopes) {
  // A plain tone: the right pitch and loudness.
  auto tone = render(R"({"length": 1, "sampleRate": 8000,
                         "layers": [{"wave": "sine", "freq": 440, "volume": 0.5}]})");
  ASSERT_EQ(tone.size(), 8000u);
  EXPECT_NEAR(cycles(tone, 0, tone.size()), 440, 2);
  EXPECT_NEAR(peak(tone), 0.5f, 0.01f);

  // A sweep runs from freq to freqEnd.
  auto sweep = render(R"({"length": 1, "sampleRate": 16000,
                          "layers": [{"wave": "square", "freq": 1000, "freqEnd": 200}]})");
  // The pitch falls evenly by 800 Hz over the second. Halfway through the first tenth it is 1000 -
  // 800 * 0.05 = 960 Hz, which over 0.1 seconds makes 96 cycles. The last tenth centres on 240 Hz
  // and makes 24.
  EXPECT_NEAR(cycles(sweep, 0, 1600), 96, 6);          // about 960 Hz in the first tenth
  EXPECT_NEAR(cycles(sweep, 14400, 16000), 24, 6);     // about 240 Hz in the last

  // Attack rises, decay falls to the sustain level.
  auto env = render(R"({"length": 1, "sampleRate": 8000, "layers": [{"wave": "square", "freq": 100,
                        "attack": 0.1, "decay": 0.2, "sustain": 0.25, "release": 0}]})");
  // A square wave sits at full swing, so its peak reads the envelope directly. Attack lasts 800
  // samples, putting the level near 0.25 at sample 200 and near 1 around 800. Decay takes another
  // 1600, so from 4000 on only the sustain level is left.
  EXPECT_LT(peak(env, 0, 200), 0.35f);
  EXPECT_NEAR(peak(env, 700, 900), 1.0f, 0.05f);
  EXPECT_NEAR(peak(env, 4000, 8000), 0.25f, 0.01f);

  // Notes play one after another; rests and time after the last note are silent.
  auto tune = render(R"({"length": 1, "sampleRate": 8000,
                         "layers": [{"wave": "triangle", "notes": ["A4", "-", "A5:2"], "step": 0.2}]})");
  // A step of 0.2 seconds is 1600 samples, and A4 at 440 Hz fits 88 cycles into it.
  EXPECT_NEAR(cycles(tune, 0, 1600), 88, 2);
  // The rest spans samples 1600 to 3200; the check stays 100 samples clear of the notes on both
  // sides.
  EXPECT_EQ(peak(tune, 1700, 3100), 0.0f);
  // ":2" holds A5 for two steps, samples 3200 to 6400: 880 Hz * 0.4 seconds = 352 cycles.
  EXPECT_NEAR(cycles(tune, 3200, 6400), 352, 3);
  EXPECT_EQ(peak(tune, 6500, 8000), 0.0f);

  // Layers mix, and the mix never leaves -1..1.
  auto loud = render(R"({"length": 0.1, "layers": [{"wave": "saw", "freq": 100}, {"wave": "saw", "freq": 100},
                         {"wave": "noise"}]})");
  // Two identical saws add up to well over 1, so the mix has to meet the limit exactly, not just
  // stay under it.
  EXPECT_EQ(peak(loud), 1.0f);

  // Noise is repeatable and follows the seed.
  const char* noise = R"({"length": 0.1, "seed": %d, "layers": [{"wave": "noise"}]})";
  // The recipe serves as a printf format with one %d for the seed, so any other percent sign in it
  // would need doubling.
  char a[200], b[200];
  std::snprintf(a, sizeof a, noise, 1);
  std::snprintf(b, sizeof b, noise, 2);
  EXPECT_EQ(render(a), render(a));
  EXPECT_NE(render(a), render(b));
  EXPECT_GT(peak(render(a)), 0.5f);
}

TEST(AudioSynth, NoteNames) {
  struct Case {
    const char* name;
    float hz;
  } cases[] = {{"A4", 440}, {"C4", 261.63f}, {"A#4", 466.16f}, {"Bb4", 466.16f}, {"c5", 523.25f},
               {"B0", 30.87f}, {"H4", 0}, {"A", 0}, {"A9", 0}, {"A#", 0}, {"A4x", 0}, {"", 0}};
  // A frequency of 0 means the name was refused. Sharps and flats meet on the same pitch (A#4 and
  // Bb4), and letter case doesn't matter. A9 is well formed but still gives 0. Pitches follow
  // equal temperament: C4 is nine semitones below A4, 440 * 2^(-9/12) = 261.63.
  for (const auto& c : cases) EXPECT_NEAR(noteFrequency(c.name), c.hz, 0.01f) << c.name;
}

// Messages lead with the path to the faulty key, list positions counted from zero, as in
// "layers[1].frq". Misspellings such as "lenght", "sin" and "frq" are the point of their rows and
// must stay.
TEST(AudioSynth, BadRecipesSayWhatIsWrong) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"([1, 2])", "one JSON object"},
      {R"({"layers": [{"wave": "sine", "freq": 1}]})", "length: missing"},
      {R"({"length": -1, "layers": [{"wave": "sine", "freq": 1}]})", "length: -1"},
      {R"({"length": 0, "layers": [{"wave": "sine", "freq": 1}]})", "length: must be above 0"},
      {R"({"length": 1000, "layers": [{"wave": "sine", "freq": 1}]})", "length: 1000"},
      {R"({"length": "1", "layers": [{"wave": "sine", "freq": 1}]})", "length: expected a number"},
      {R"({"length": 1, "lenght": 2, "layers": [{"wave": "sine", "freq": 1}]})", "lenght: unknown key"},
      {R"({"length": 1})", "layers: expected a list"},
      {R"({"length": 1, "layers": []})", "layers: expected a list"},
      {R"({"length": 1, "loop": 1, "layers": [{"wave": "sine", "freq": 1}]})", "loop: expected true or false"},
      {R"({"length": 1, "sampleRate": 100, "layers": [{"wave": "sine", "freq": 1}]})", "sampleRate: 100"},
      {R"({"length": 1, "layers": [7]})", "layers[0]: a layer is an object"},
      {R"({"length": 1, "layers": [{"freq": 1}]})", "layers[0].wave: missing"},
      {R"({"length": 1, "layers": [{"wave": "sin", "freq": 1}]})", "layers[0].wave: \"sin\" is not one of"},
      {R"({"length": 1, "layers": [{"wave": "sine", "freq": 1}, {"wave": "sine", "frq": 1}]})",
       "layers[1].frq: unknown key"},
      {R"({"length": 1, "layers": [{"wave": "sine"}]})", "layers[0].freq: a tone needs a frequency"},
      {R"({"length": 1, "layers": [{"wave": "sine", "freq": 1, "volume": 2}]})", "layers[0].volume: 2"},
      {R"({"length": 1, "layers": [{"wave": "sine", "freq": 1, "duration": 0}]})", "layers[0].duration: must be"},
      {R"({"length": 1, "layers": [{"wave": "sine", "notes": ["C4"]}]})", "layers[0].step: a layer with notes"},
      {R"({"length": 1, "layers": [{"wave": "sine", "notes": ["C4", "Q4"], "step": 0.1}]})",
       "layers[0].notes[1]: \"Q4\" is not a note"},
      {R"({"length": 1, "layers": [{"wave": "sine", "notes": ["C4:x"], "step": 0.1}]})",
       "layers[0].notes[0]: \":x\" is not a number of steps"},
      {R"({"length": 1, "layers": [{"wave": "sine", "notes": [true], "step": 0.1}]})", "layers[0].notes[0]: a note is"},
      {R"({"length": 1, "layers": [{"wave": "sine", "notes": ["C4"], "step": 0.1, "freq": 3}]})", "either notes or"},
      {R"({"length": 1, "layers": [{"wave": "sine", "freq": 3, "step": 0.1}]})", "layers[0].step: only a layer"},
  };
  for (const auto& c : cases) {
    // A new recipe and error string for each row, so a message left by one can't satisfy the next.
    // The rows are all valid JSON, since parse would throw on bad syntax before parseRecipe ran.
    SynthRecipe r;
    std::string error;
    EXPECT_FALSE(parseRecipe(nlohmann::json::parse(c.json), r, error)) << c.json;
    EXPECT_THAT(error, HasSubstr(c.message)) << c.json;
  }
}

}  // namespace
}  // namespace cd
